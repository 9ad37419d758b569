// orvanta --export OUT [options] [FILE]: the editor without a window, see
// ExportCommand.h.
// orvanta --demo OUT.png: renders a small test scene headless through the
// engine into a render texture and writes it as PNG.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ExportCommand.h"

#include "platform/engine/Director.h"
#include "platform/engine/Layer.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/gl/Context.h"
#include "platform/graphics/ImageCodec.h"

namespace {

// A soft white glow, straight alpha: falloff^power.
gfx::Image glowImage(int size, float power) {
    gfx::Image img(size, size);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x - c, y - c) / c;
            float a = d >= 1 ? 0 : std::pow(1 - d, power);
            uint8_t* p = img.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return img;
}

// A thin ring, straight alpha.
gfx::Image ringImage(int size) {
    gfx::Image img(size, size);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x - c, y - c) / c;
            float a = std::exp(-std::pow((d - 0.85f) / 0.05f, 2.0f));
            uint8_t* p = img.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return img;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "orvanta: %s\n", message.c_str());
    return 1;
}

int renderDemo(const std::string& outPath) {
    std::string error;
    auto context = gl::HeadlessContext::create(&error);
    if (!context) return fail("no GL context: " + error);

    using namespace engine;
    auto& director = Director::sharedDirector();
    director.setContentScaleFactor(2);
    director.setViewSizeInPixels({750, 1334});

    const int w = 320, h = 240;  // points; 640 x 480 pixels
    auto rt = RenderTexture::create(w, h);
    if (!rt) return fail("cannot create the render texture");

    auto& cache = TextureCache::sharedTextureCache();
    TexturePtr glow = cache.addImage(glowImage(256, 2.2f), "demo-glow");
    TexturePtr core = cache.addImage(glowImage(128, 6.0f), "demo-core");
    TexturePtr ring = cache.addImage(ringImage(256), "demo-ring");
    if (!glow || !core || !ring) return fail("cannot create the demo textures");

    auto canvas = Node::create();
    canvas->addChild(LayerColor::create({14, 18, 38, 255}, w, h), 0);

    // A flare on the axis from the light through the centre.
    const Point light{80, 180}, centre{w / 2.0, h / 2.0};
    struct Element {
        TexturePtr texture;
        float depth, scale, scaleY, rotation;
        Color3B color;
        uint8_t opacity;
    };
    const Element elements[] = {
        {glow, 1.0f, 1.6f, 1.6f, 0, {255, 190, 120}, 255},
        {core, 1.0f, 0.9f, 0.9f, 0, {255, 255, 240}, 255},
        {glow, 1.0f, 4.0f, 0.06f, -20, {255, 160, 90}, 200},  // streak
        {glow, 0.4f, 0.4f, 0.4f, 0, {120, 200, 255}, 140},
        {ring, -0.3f, 0.7f, 0.7f, 0, {160, 255, 170}, 120},
        {glow, -0.8f, 0.6f, 0.6f, 0, {255, 120, 200}, 110},
        {ring, -1.2f, 1.1f, 1.1f, 0, {255, 210, 120}, 90},
    };
    for (const auto& e : elements) {
        auto s = Sprite::createWithTexture(e.texture);
        s->setBlendFunc(kBlendAdditive);
        s->setOpacityModifyRGB(false);
        s->setColor(e.color);
        s->setOpacity(e.opacity);
        Point offset = light - centre;
        s->setPosition(centre + offset * e.depth);
        s->setScaleX(e.scale);
        s->setScaleY(e.scaleY);
        s->setRotation(e.rotation);
        canvas->addChild(s, 1);
    }

    rt->beginWithClear(0, 0, 0, 0);
    canvas->visit();
    rt->end();

    auto image = rt->readImage(true);
    if (!image) return fail("cannot read the picture back");
    auto png = gfx::encodePNG(*image);
    if (!png) return fail("cannot encode the picture");
    if (!foundation::FileSystem::writeFileAtomically(outPath, *png, &error))
        return fail("cannot write " + outPath + ": " + error);

    // Release GL objects while the context is current.
    canvas.reset();
    rt.reset();
    glow.reset(), core.reset(), ring.reset();
    cache.removeAllTextures();
    Director::resetSharedDirector();
    return 0;
}

void usage(FILE* to) { std::fprintf(to, "%s\n       orvanta --demo OUT.png\n", ExportCommand::kUsage); }

} // namespace

int main(int argc, char** argv) {
    foundation::Bundle::setDefaultMainBundlePath(ORVANTA_DEFAULT_BUNDLE);
    if (argc == 1) {
        usage(stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--demo") == 0) return renderDemo(argv[2]);
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--export") return ExportCommand::main(args);
    usage(stderr);
    return 1;
}
