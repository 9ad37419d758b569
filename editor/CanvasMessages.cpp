/*
 * Puts three passing visuals on the canvas: a text message, a loading picture and a start-up
 * picture. Both pictures go through one helper that centres and fits them, and are found again by
 * tag when they are to go. The message is held only by a weak pointer, so the canvas's child list
 * decides how long it lives. The message and the start-up picture end themselves through actions
 * whose last step calls back through the canvas, while the loading picture stays until
 * hideLoadingScreen is called.
 */
#include "editor/CanvasMessages.h"

#include <algorithm>

#include "editor/CanvasHub.h"
#include "editor/DeviceConfiguration.h"
#include "editor/MainLayer.h"
#include "platform/engine/Action.h"
#include "platform/engine/Sprite.h"
#include "platform/foundation/Log.h"

namespace {

// A picture's scale that makes it fill the window: the larger side ratio.
float fillScale(const engine::Sprite& sprite, Size win) {
    const Size s = sprite.contentSize();
    // The negated tests also catch NaN; a picture without area keeps scale 1 instead of dividing
    // by zero.
    if (!(s.width > 0) || !(s.height > 0)) return 1.0f;
    // The larger ratio leaves no uncovered edge and lets the other side overhang: 100 x 200 in a
    // 300 x 400 window gives max(3, 2) = 3, so 300 x 600.
    return static_cast<float>(std::max(win.width / s.width, win.height / s.height));
}

} // namespace

engine::SpritePtr CanvasMessages::addWindowPicture(const char* fileName, int z, int tag, const char* what) {
    engine::SpritePtr picture = engine::Sprite::create(fileName);
    if (!picture) {
        ORV_LOG("MainLayer: no %s %s", what, fileName);
        return nullptr;
    }
    const Size win = canvas_.winSize();
    picture->setPosition({win.width / 2, win.height / 2});
    picture->setScale(fillScale(*picture, win));
    canvas_.addChild(picture, z, tag);
    return picture;
}

void CanvasMessages::displayMessage(const std::string& text) {
    // The old label can still be alive but already off the canvas, so it is removed only while
    // this canvas is its parent.
    if (engine::LabelPtr previous = alertMessage(); previous && previous->parent() == &canvas_)
        canvas_.removeChild(previous, true);
    alertMessage_.reset();
    MainLayer::purgeTextures();

    const Size win = canvas_.winSize();
    CanvasHub* hub = CanvasHub::current();
    const std::string font = hub ? hub->getDefaultFont() : std::string("Avenir Light");
    engine::LabelPtr label = engine::Label::labelWithString(text, font, 14);
    label->setPosition({win.width * 0.5, win.height * 0.9});
    label->setScale(1.1f);
    label->setOpacity(0);
    canvas_.addChild(label, MainLayer::kMessageZ);
    alertMessage_ = label;

    // Held weakly: the canvas owns the label and the label's action owns the callback, so a strong
    // pointer would close a cycle and could keep the canvas alive.
    std::weak_ptr<engine::Node> self = canvas_.weak_from_this();
    // The spawn lasts as long as its longer part, so the label goes after about 0.5 + 2.0 + 0.7 =
    // 3.2 seconds.
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.1f, 1.0f), engine::FadeTo::create(0.5f, 127)),
        engine::DelayTime::create(2.0f), engine::FadeTo::create(0.7f, 0),
        engine::CallFuncN::create([self](engine::Node* node) {
            if (auto layer = std::static_pointer_cast<MainLayer>(self.lock())) layer->removeLabel(node);
        })));
}

void CanvasMessages::removeLabel(engine::Node* label) {
    if (label && label->parent() == &canvas_) canvas_.removeChild(label, true);
}

void CanvasMessages::addLoadingCover() {
    addWindowPicture(MainLayer::kLoadingCoverName, MainLayer::kLoadingCoverZ, MainLayer::kLoadingCoverTag,
                     "loading cover");
}

void CanvasMessages::hideLoadingScreen() {
    if (canvas_.getChildByTag(MainLayer::kLoadingCoverTag)) canvas_.removeChildByTag(MainLayer::kLoadingCoverTag, true);
}

void CanvasMessages::showStartupOverlay() {
    if (!DeviceConfiguration::isPhoneIdiom()) return;
    CanvasHub* hub = CanvasHub::current();
    if (hub && hub->ratingUseCount() > 4) return;
    if (startupOverlayShown_) return;
    // Set before the picture is loaded, so a missing file also uses up the one showing; the
    // returns above leave it unset, and a later call can still show the overlay.
    startupOverlayShown_ = true;

    engine::SpritePtr overlay = addWindowPicture(MainLayer::kStartupOverlayName, MainLayer::kStartupOverlayZ,
                                                 MainLayer::kStartupOverlayTag, "start-up overlay");
    if (!overlay) return;
    overlay->setBlendFunc(engine::kBlendAdditive);

    std::weak_ptr<engine::Node> self = canvas_.weak_from_this();
    overlay->runAction(engine::Sequence::create(engine::FadeTo::create(5.0f, 0), engine::CallFunc::create([self] {
        if (auto layer = std::static_pointer_cast<MainLayer>(self.lock())) layer->hideStartupOverlay();
    })));
}

void CanvasMessages::hideStartupOverlay() {
    if (canvas_.getChildByTag(MainLayer::kStartupOverlayTag))
        canvas_.removeChildByTag(MainLayer::kStartupOverlayTag, true);
}
