/*
 * Draws an effect layer over a picture without a window and hands back the pixels. open() makes
 * the GL context, sets up the engine's shared objects and loads the effect catalogue;
 * setBackdrop() fits the picture and makes a render target of its size; buildEffect() lays a
 * freshly seeded layer over it; render() moves the light, draws the canvas and reads the target.
 * They are called in that order, because the layer takes its size from photoSize_ and render()
 * needs the target. Director, file lookup, texture cache and catalogue are process-wide, so a
 * process should hold one stage at a time. The two painters at the end make dark backdrops from
 * fixed seeds.
 */
#include "resources/generators/icons/FlareStage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "editor/DirectorAdaptations.h"
#include "effects/Element.h"
#include "effects/TZEffectFactory.h"
#include "effects/TZEffectLayer.h"
#include "effects/TZImage.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/gl/Context.h"
#include "platform/gl/Framebuffer.h"
#include "platform/services/DeviceProfile.h"
#include "resources/generators/kit/Raster.h"

namespace flarestage {

namespace {

namespace fs = std::filesystem;

// The default phone: 375 x 667 points at scale 2.
constexpr double kWindowPixelsW = 750, kWindowPixelsH = 1334;
// The layer's z lies above the picture's, so the flare is drawn over it whichever of the two was
// added first.
constexpr int kSlotZ = 100, kSlotTag = 1000, kPhotoZ = 1;

// The folders are captured by value, so the resolver does not depend on the caller's strings. The
// lists folder is tried first and wins when both hold the file; nullopt means neither does.
TZEffectFactory::ResourceResolver resolverFor(const std::string& listsDir, const std::string& bundleDir) {
    return [listsDir, bundleDir](const std::string& name, const std::string& type) -> std::optional<std::string> {
        const std::string file = type.empty() ? name : name + "." + type;
        for (const std::string& dir : {listsDir, bundleDir}) {
            // Joined to an empty folder, the name would be looked up in the working directory
            // instead.
            if (dir.empty()) continue;
            fs::path path = fs::path(dir) / file;
            std::error_code ec;
            if (fs::is_regular_file(path, ec)) return path.string();
        }
        return std::nullopt;
    };
}

// Adding a half makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp comes
// before the cast because converting an out-of-range float to a byte is undefined.
uint8_t to8(float v) { return uint8_t(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

// Light in 0..1 to sRGB-ish bytes with a triangular dither of one step, so
// that slow dark gradients do not band.
void putPixel(gfx::Image& image, int x, int y, gen::Rgb c, uint32_t seed) {
    uint8_t* p = image.pixel(x, y);
    const float ch[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        // The channel index goes into the hash, so red, green and blue get separate noise and the
        // dither is not plain grey grain.
        const uint32_t h = gen::hash3(uint32_t(x), uint32_t(y), seed * 3u + uint32_t(i));
        const float d = (float(h & 0xffff) + float(h >> 16)) / 65535.0f - 1.0f;   // -1..1, triangular
        // The dither is added after the gamma curve, where one step is 1/255 at every brightness.
        // Light of 0.006 becomes about 0.098, or byte 25 before dither. The max keeps pow from
        // making NaN out of a negative value.
        p[i] = to8(std::pow(std::max(ch[i], 0.0f), 1.0f / 2.2f) + d / 255.0f);
    }
    p[3] = 255;
}

// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends; the edges must differ, as their
// distance is the divisor.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Smooth 1D value noise in 0..1.
float noise1(float x, uint32_t seed) {
    // Each whole number has a fixed random value and x blends between its two neighbours. Adjacent
    // cells share the value at their common end, so the curve has no jumps.
    const float i = std::floor(x), f = x - i;
    auto v = [&](float k) { return float(gen::hash3(uint32_t(int(k) + 100000), seed, 7u) & 0xffff) / 65535.0f; };
    const float t = f * f * (3 - 2 * f);
    return v(i) * (1 - t) + v(i + 1) * t;
}

} // namespace

std::unique_ptr<FlareStage> FlareStage::open(const std::string& bundleDir, const std::string& listsDir,
                                             std::string* error) {
    // Owned from the start, so an early return runs the destructor on a half-built stage; that is
    // why it checks context_ for null.
    std::unique_ptr<FlareStage> stage(new FlareStage());
    // The bundle every lookup of the program uses.
    ::setenv("ORVANTA_BUNDLE", bundleDir.c_str(), 1);
    foundation::Bundle::setDefaultMainBundlePath(bundleDir);

    std::string why;
    stage->context_ = gl::HeadlessContext::create(&why);
    if (!stage->context_) {
        if (error) *error = "no GL context: " + why;
        return nullptr;
    }
    // Tiny is enough, since render() draws into target_ and not into this framebuffer.
    stage->screen_ = gl::Framebuffer::create(16, 16, &why);
    if (!stage->screen_) {
        if (error) *error = "no framebuffer: " + why;
        return nullptr;
    }
    stage->screen_->bind();

    services::DeviceProfile::setCurrent(*services::DeviceProfile::forModel(services::DeviceProfile::kDefaultModel));
    engine::FileUtils::sharedFileUtils().reset();
    engine::FileUtils::sharedFileUtils().setSearchPaths({bundleDir});
    auto& director = engine::Director::sharedDirector();
    DirectorAdaptations::install();
    director.setViewSizeInPixels({kWindowPixelsW, kWindowPixelsH});
    {
        foundation::Log::Capture quiet;
        DirectorAdaptations::enableHighResolution(true);
    }
    director.setViewSizeInPixels({kWindowPixelsW, kWindowPixelsH});

    stage->factory_ = std::make_unique<TZEffectFactory>(resolverFor(listsDir, bundleDir));
    {
        foundation::Log::Capture quiet;
        stage->factory_->loadData();
    }
    // The catalogue holds a bare pointer to the factory, which stays valid when the stage's
    // unique_ptr is handed to the caller but ends with the stage. The destructor therefore takes
    // the catalogue away first.
    TZEffectFactory* factory = stage->factory_.get();
    TZEffectLayer::setEffectCatalogue(std::make_shared<TZEffectFactoryCatalogue>([factory] { return factory; }));
    stage->canvas_ = engine::Node::create();
    return stage;
}

FlareStage::~FlareStage() {
    // GL objects go while the context is current.
    if (context_) context_->makeCurrent();
    // After this body the members go in reverse order of declaration, so factory_ is still alive
    // here and context_, declared first, outlives all the other members.
    TZEffectLayer::setEffectCatalogue(nullptr);
    kept_.clear();
    layer_.reset();
    backdrop_.reset();
    canvas_.reset();
    target_.reset();
    // The stage's own references are dropped before the cache is emptied, so textures held by
    // nobody else are freed now, under the current context.
    engine::TextureCache::sharedTextureCache().removeAllTextures();
    engine::Director::resetSharedDirector();
    screen_.reset();
}

std::vector<TZEffect> FlareStage::lensFlares() const {
    std::vector<TZEffect> entries;
    for (const TZEffect& entry : factory_->effectIcons())
        if (entry.category == 6000) entries.push_back(entry);
    return entries;
}

float FlareStage::contentScale() const { return engine::Director::sharedDirector().contentScaleFactor(); }

// Whatever was there is dropped first, so after a failure to make the sprite or the target there
// is no target and render() returns nothing. A layer built earlier keeps its old size and
// position; build the effect again after changing the picture.
bool FlareStage::setBackdrop(const gfx::Image& picture, bool photoShader, Size view) {
    if (backdrop_) canvas_->removeChild(backdrop_, true);
    backdrop_.reset();
    target_.reset();
    const float c = contentScale();
    if (photoShader) {
        // The provider stays installed after this call, so it must hold its own copy of the view.
        TZImage::setViewSizeProvider([view] { return view; });
        foundation::Log::Capture quiet;
        backdrop_ = TZImage::spriteWithCGImage(picture);
    } else {
        // A new number for each picture keeps the cache keys apart, so a second backdrop cannot be
        // mistaken for the first.
        static int counter = 0;
        auto texture = engine::TextureCache::sharedTextureCache().addImage(picture, "flarestage-backdrop-" +
                                                                                     std::to_string(++counter));
        if (texture) backdrop_ = engine::Sprite::createWithTexture(texture);
    }
    if (!backdrop_) return false;
    const Size content = backdrop_->contentSize();
    // The smaller ratio lets the whole picture fit: 600 x 400 in a 300 x 300 view gives 0.5 and
    // 0.75, so 0.5 and a picture of 300 x 200 points.
    const float fit = float(std::min(view.width / content.width, view.height / content.height));
    backdrop_->setScale(fit);

    // The render texture in whole pixels; the picture fills it.
    const int pw = std::max(1, int(std::floor(content.width * fit * c + 1e-3)));
    // The small addend stops float error from costing a pixel: 599.9995 counts as 600, not 599.
    // The max keeps very thin pictures at one pixel.
    const int ph = std::max(1, int(std::floor(content.height * fit * c + 1e-3)));
    target_ = engine::RenderTexture::createInPixels(pw, ph);
    if (!target_) return false;
    // Worked back from the whole pixels, so that the layer's size matches the target exactly: 601
    // pixels at scale 2 are 300.5 points.
    photoSize_ = {pw / double(c), ph / double(c)};
    backdrop_->setPosition({photoSize_.width / 2, photoSize_.height / 2});
    canvas_->addChild(backdrop_, kPhotoZ);
    return true;
}

std::vector<std::string> FlareStage::buildEffect(int effectID, uint32_t seed) {
    if (layer_) canvas_->removeChild(layer_, true);
    layer_.reset();
    // Seeding comes before the layer is made, so an effect's random numbers do not depend on which
    // effects were built earlier. That lets the icon workers split the list in any way.
    foundation::RandomSource::shared().seed(seed);
    foundation::Log::Capture capture;
    layer_ = TZEffectLayer::create(photoSize_);
    layer_->setRenderMode(true);
    layer_->createEffect(effectID);
    canvas_->addChild(layer_, kSlotZ, kSlotTag);
    layer_->updateSize(photoSize_);
    layer_->setPosition({photoSize_.width / 2, photoSize_.height / 2});
    keepTextures(*layer_);
    return capture.lines();
}

// Walks the whole node tree. The set compares pointers, so a shared texture is kept once; it grows
// with each build and is emptied only by the destructor.
void FlareStage::keepTextures(const engine::Node& node) {
    // Held here, the pictures survive the purge at the next build, so that
    // flares sharing them decode them once.
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node))
        if (sprite->texture()) kept_.insert(sprite->texture());
    for (const auto& child : node.children()) keepTextures(*child);
}

// Zero both before the first build and for an effect that made no elements.
size_t FlareStage::elementCount() const {
    size_t n = 0;
    if (layer_) layer_->forEachElement([&n](Element&) { ++n; });
    return n;
}

// Can be called again with another light without rebuilding; the layer keeps the last position
// given.
std::optional<gfx::Image> FlareStage::render(Point light) {
    if (!target_) return std::nullopt;
    context_->makeCurrent();
    if (layer_) layer_->setEffectPosition(light);
    target_->beginWithClear(0, 0, 0, 1);
    canvas_->visit();
    target_->end();
    return target_->readImage(false);
}

gfx::Image iconBackdrop(int width, int height) {
    gfx::Image image(width, height);
    const float cx = (width - 1) * 0.5f, cy = (height - 1) * 0.5f;
    const float r = std::hypot(cx, cy);
    const gen::Rgb inner{0.0060f, 0.0080f, 0.0200f}, outer{0.0007f, 0.0008f, 0.0024f};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distance from the centre as a share of the half diagonal: 0 in the middle, 1 in the
            // corners. The middle of an edge, at about 0.71, is already some 75% of the way to the
            // outer colour.
            const float d = std::hypot(x - cx, y - cy) / r;
            putPixel(image, x, y, gen::mix(inner, outer, smooth(0.1f, 1.0f, d)), 11);
        }
    return image;
}

gfx::Image duskPhoto(int width, int height) {
    gfx::Image image(width, height);
    const float W = float(width), H = float(height);
    // Rows count downwards, so smaller values are higher up: in a picture 1000 high the sky fills
    // rows 0 to 639.
    const float horizon = 0.64f * H;
    // Sky from deep night blue at the top to a dim ember glow at the horizon.
    const gen::Rgb zenith{0.004f, 0.007f, 0.022f}, mid{0.020f, 0.022f, 0.060f}, dusk{0.110f, 0.055f, 0.050f},
        ember{0.260f, 0.110f, 0.045f};
    const gen::Rgb hill{0.006f, 0.007f, 0.012f}, town{0.003f, 0.003f, 0.006f}, water{0.004f, 0.006f, 0.014f};
    // Stars stay in the top 55% of the sky, about 0.35 H. The highest hill reaches 0.525 H, so no
    // star lands on hills or town.
    gen::Rng stars(5);
    std::vector<std::pair<int, int>> starAt;
    for (int i = 0; i < 70; ++i) starAt.emplace_back(int(stars.range(0, W)), int(stars.range(0, horizon * 0.55f)));

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = float(x) / W, fy = float(y);
            gen::Rgb c;
            if (fy < horizon) {
                const float t = fy / horizon;   // 0 top, 1 horizon
                // Three blends end to end, each rescaled to 0..1: t = 0.6 is (0.6 - 0.5) / 0.35,
                // or 0.29 of the way from mid to dusk.
                c = t < 0.5f ? gen::mix(zenith, mid, t / 0.5f)
                             : t < 0.85f ? gen::mix(mid, dusk, (t - 0.5f) / 0.35f)
                                         : gen::mix(dusk, ember, (t - 0.85f) / 0.15f);
                // The glow sits a little right of centre.
                const float glow = std::exp(-std::pow((fx - 0.62f) / 0.35f, 2.0f)) * smooth(0.6f, 1.0f, t);
                c = c * (0.75f + 0.5f * glow);
            } else {
                // Water: the sky mirrored, dimmer and streaked.
                const float t = (fy - horizon) / (H - horizon);
                // One noise varies by row and the other mostly by column with a slight slant;
                // their product keeps the factor between 0.6 and 1.
                const float streak = 0.6f + 0.4f * noise1(fy * 0.35f, 3) * noise1(fx * 12.0f + fy * 0.05f, 4);
                c = gen::mix(ember * 0.35f, water, smooth(0.0f, 0.35f, t)) * streak;
            }
            // Hills far off, then the town's skyline in front of them.
            const float hillTop = horizon - H * (0.05f + 0.045f * noise1(fx * 3.0f, 21) + 0.02f * noise1(fx * 9.0f, 22));
            // Hilltops rise 5% to 11.5% of the height above the horizon. The blend leaves 15% of
            // the sky colour, so the hills look hazier than the town.
            if (fy >= hillTop && fy < horizon) c = gen::mix(c, hill, 0.85f);
            // Cuts the width into 46 blocks; all columns of a block share one roof height, which
            // gives the skyline its steps.
            const int block = int(fx * 46.0f);
            // Squaring the noise keeps most roofs low, and about one block in five gets a tower of
            // 3.5% of the height on top.
            const float roof = horizon - H * (0.012f + 0.05f * std::pow(noise1(float(block) * 0.93f, 31), 2.0f) +
                                              (gen::hash3(uint32_t(block), 41u, 1u) % 5 == 0 ? 0.035f : 0.0f));
            if (fy >= roof && fy < horizon) {
                c = town;
                // A few lit windows.
                const int wx = x / 5, wy = y / 7;
                const uint32_t h = gen::hash3(uint32_t(wx), uint32_t(wy), 51u);
                // Hashing the 5 x 7 cell, not the pixel, lights a window as a whole: 3 x 4 pixels,
                // in about one cell of 23, at 0.5 to 1 times the colour.
                if (x % 5 >= 2 && y % 7 >= 3 && h % 23 == 0) c = gen::Rgb{0.32f, 0.20f, 0.08f} * (0.5f + float(h % 7) / 12.0f);
            }
            putPixel(image, x, y, c, 17);
        }
    // Stars go on last, over finished bytes, and max lets them only brighten. Their values run
    // from 70 to 129, with blue 15 higher.
    for (auto [sx, sy] : starAt) {
        uint8_t* p = image.pixel(sx, sy);
        const uint8_t v = uint8_t(70 + gen::hash3(uint32_t(sx), uint32_t(sy), 61u) % 60);
        p[0] = p[1] = std::max(p[0], v);
        p[2] = std::max(p[2], uint8_t(std::min(255, v + 15)));
    }
    return image;
}

} // namespace flarestage
