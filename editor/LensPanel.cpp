/*
 * Builds a scrolling strip of effect icons and offers helpers that add sliders, captions and
 * buttons to the panel. buildStrip() comes first: it creates the scroll layer and the icons that
 * the position and marking methods work on. A tap on an icon goes to onSelect(), a tap above the
 * band to onCancel(). The strip's position is stored by a timer and by the touch handlers, so the
 * last one survives however the strip was moved.
 */
#include "editor/LensPanel.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Director.h"
#include "platform/engine/Menu.h"
#include "platform/engine/MenuItem.h"
#include "platform/engine/Sprite.h"
#include "platform/services/DeviceProfile.h"

namespace {

constexpr const char* kCatchAllFile = "squareMask.png";
constexpr const char* kBandFile = "panelColorGrey.png";
// Adds the picture, weighted by its alpha, to what lies behind, so black or transparent parts
// leave the background as it is.
constexpr engine::BlendFunc kLightBlend{GL_SRC_ALPHA, GL_ONE};

std::string upper(std::string s) {
    // The unsigned char matters: std::toupper is undefined for negative values, which bytes above
    // 127 can be as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return s;
}

} // namespace

LensPanel::~LensPanel() = default;

bool LensPanel::isPhone() const { return services::DeviceProfile::current().idiom == services::DeviceIdiom::Phone; }

float LensPanel::currentPositionX() const {
    engine::Node* layer = scroller_.scrollLayer();
    return layer ? static_cast<float>(layer->position().x) : 0.0f;
}

void LensPanel::buildStrip(const std::vector<TZEffect>& entries) {
    engine::Director& director = engine::Director::sharedDirector();
    win_ = director.winSize();
    c_ = director.contentScaleFactor();
    setTouchEnabled(true);
    const float W = static_cast<float>(win_.width), H = static_cast<float>(win_.height);

    // A tap above the band closes the panel.
    if (auto catchAll = engine::MenuItemImage::create(kCatchAllFile, kCatchAllFile, [this](engine::MenuItem&) {
            onCancel();
        })) {
        if (const engine::SpritePtr& image = catchAll->normalImage()) {
            const Size s = image->contentSize();
            if (s.width > 0 && s.height > 0) {
                // Twice the window times the content scale: with W 320, an image 8 wide and c 2,
                // the scale is 160. An image without a size is not scaled, since that would divide
                // by zero.
                catchAll->setScaleX(static_cast<float>(2 * W / s.width * c_));
                catchAll->setScaleY(static_cast<float>(2 * H / s.height * c_));
            }
        }
        catchAll->setOpacity(2);
        catchAll->setAnchorPoint({0.5, 0});
        auto menu = engine::Menu::create({catchAll});
        menu->setAnchorPoint({0.5, 0});
        // The bottom edge lies at the band's top, so the nearly invisible item covers only what is
        // above the band.
        menu->setPosition({W / 2, kBandTop});
        addChild(menu, 0);
    }
    if (engine::SpritePtr band = engine::Sprite::create(kBandFile)) {
        const Size s = band->contentSize();
        if (s.width > 0 && s.height > 0) {
            band->setScaleX(static_cast<float>(2 * W / s.width * c_));
            band->setScaleY(static_cast<float>(kBandTop / s.height));
        }
        band->setAnchorPoint({0.5, 0});
        band->setPosition({W / 2, 0});
        addChild(band, 1);
    }

    scrollLayer_ = engine::Layer::create();
    scrollLayer_->setPosition({0, 0});
    addChild(scrollLayer_, 2);
    scroller_.setScrollLayer(scrollLayer_);
    scroller_.setTouchBand({0, kBandBottom, W, kBandTop - kBandBottom});
    scroller_.setPaddingRight(0);
    scroller_.setEnabled(true);
    // Where the strip is, coasting or not, is where it opens next time.
    schedule(kStoreKey, [this](float) { storePosition(); }, StripScroller::kTickInterval);

    std::vector<engine::MenuItemPtr> items;
    // Empty unless a shared_ptr already owns the panel, so buildStrip() must not be called from a
    // constructor.
    std::weak_ptr<void> self = weak_from_this();
    float lastHeight = 0;
    for (const TZEffect& entry : entries) {
        // Hidden entries get no icon, so an index into icons_ is not an index into entries; the
        // effect ID kept as the tag ties the two together.
        if (!entry.visible) continue;
        LensTextureIconPtr icon = LensTextureIcon::itemFromNormalImage(
            entry.iconPath, kGlowFile, upper(entry.name), entry.effectID, self,
            [this](LensTextureIcon& chosen) { onSelect(chosen); });
        if (!icon) continue;
        // Drawn width plus gap, the distance to the next icon: 120 wide at scale 0.5 takes 60 plus
        // kIconPadding. The gap must be the one given to alignItemsHorizontally().
        icon->setCaptionPitch(icon->contentSize().width * icon->scaleX() + kIconPadding);
        icons_.push_back(icon);
        items.push_back(icon);
        // The last icon's height stands for the whole row. With no icons it stays 0 and the menu
        // sits at kBandTop.
        lastHeight = static_cast<float>(icon->contentSize().height);
    }
    iconMenu_ = ScrollMenu::create(items);
    iconMenu_->alignItemsHorizontally(kIconPadding);
    scroller_.setLensMenuWidth(iconMenu_->totalWidth() + kIconPadding);
    // Placed at half the strip's width, so that the row is centred on the scroll width set just
    // before.
    iconMenu_->setPosition({scroller_.lensMenuWidth() / 2.0, kBandTop - 0.375 * c_ * lastHeight});
    scrollLayer_->addChild(iconMenu_, 3);
}

void LensPanel::clearSelection() {
    for (const LensTextureIconPtr& icon : icons_) icon->setToggleOn(false);
}

// An ID that no icon carries clears all marks, and icons sharing a tag light up together.
void LensPanel::markIcon(int64_t id) {
    for (const LensTextureIconPtr& icon : icons_) icon->setToggleOn(icon->tag() == id);
}

std::vector<int> LensPanel::markedIcons() const {
    // Tags come in strip order; the list is empty when nothing is marked and may hold several.
    std::vector<int> tags;
    for (const LensTextureIconPtr& icon : icons_)
        if (icon->toggleOn()) tags.push_back(icon->tag());
    return tags;
}

void LensPanel::onCancel() {
    if (interfaceLayer_) interfaceLayer_->closePanel();
}

void LensPanel::touchesMoved(const engine::TouchSet& touches) {
    scroller_.touchesMoved(touches);
    // After the scroller has handled the touch, so that the new position is stored and not the one
    // before it.
    storePosition();
}

void LensPanel::touchesEnded(const engine::TouchSet& touches) {
    scroller_.touchesEnded(touches);
    storePosition();
}

std::shared_ptr<GzControlSlider> LensPanel::makeSlider(float lo, float hi, Point position, float scale,
                                                      std::function<void(GzControlSlider&)> action) {
    auto slider = GzControlSlider::sliderWithBackgroundFile(GzControlSlider::kTrackFile, GzControlSlider::kProgressFile,
                                                            GzControlSlider::kThumbFile);
    // Callers get null when the slider cannot be made, and nothing is added to the panel.
    if (!slider) return nullptr;
    slider->setMinimumValue(lo);
    slider->setMaximumValue(hi);
    slider->setPosition(position);
    slider->setScale(scale);
    if (const engine::LabelPtr& label = slider->valueLabel()) label->setRotation(0);
    // The panel is given as a weak target because it owns the slider as a child. The sender is
    // this slider, so the downcast in the action holds.
    slider->addTargetWithActionForControlEvents(
        weak_from_this(), [act = std::move(action)](engine::Control& sender) {
            act(static_cast<GzControlSlider&>(sender));
        },
        engine::ControlEventValueChanged);
    // Above the band at z 1 and the strip at z 2.
    addChild(slider, 4);
    return slider;
}

engine::LabelPtr LensPanel::makeCaption(const std::string& text, Point anchor, Point position) {
    engine::LabelPtr label = engine::Label::labelWithString(text, kCaptionFont, 10);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    addChild(label, 4);
    return label;
}

engine::MenuItemPtr LensPanel::addButton(const std::string& normal, const std::string& pressed, float scale,
                                         Point anchor, Point position, std::function<void()> action) {
    // `action` must not be empty: calling an empty std::function throws at the tap, not here.
    auto item = engine::MenuItemImage::create(normal, pressed, [act = std::move(action)](engine::MenuItem&) { act(); });
    if (!item) return nullptr;
    item->setScale(scale);
    item->setAnchorPoint(anchor);
    // Either image may be absent, so each is tested before its blend is set.
    for (const engine::SpritePtr& image : {item->normalImage(), item->selectedImage()})
        if (image) image->setBlendFunc(kLightBlend);
    auto menu = engine::Menu::create({item});
    // The position goes to the menu, not the item, so the returned item's own position is relative
    // to it.
    menu->setPosition(position);
    addChild(menu, 4);
    return item;
}
