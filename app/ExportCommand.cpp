/*
 * Turns command-line arguments into one composed picture file, with cheap refusals ahead of the
 * costly launch. parse only fills Options; run then checks the output, the device and the lights,
 * reads the photo, launches the editor, installs the photo, applies filter, texture and effects in
 * that order, and renders. Decoding the photo, and later encoding and writing the result, happen
 * on workers whose futures run waits on. A failure fills the error string passed down from main
 * and gives status 1, and captured log lines supply the reason for some of them.
 */
#include "app/ExportCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include "app/AppDelegate.h"
#include "app/HeadlessLaunch.h"
#include "editor/MainLayer.h"
#include "effects/LayerElementFactory.h"
#include "effects/TZEffectFactory.h"
#include "effects/TZFilterLayer.h"
#include "effects/TZTextureLayer.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/TextureCache.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/services/DeviceProfile.h"

namespace {

// Succeeds only when from_chars consumes the whole text, so "12x", " 12" and "+12" fail, as does a
// number outside T's range. A minus sign is read for signed and floating types only: a seed of
// "-1" fails here, while a negative id parses and is left for the caller to refuse.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// from_chars also reads "inf" and "nan", hence the second test. A NaN would pass the range check
// in run, since comparing it with anything gives false.
bool parseCoordinate(const std::string& text, double& out) {
    if (!parseNumber(text, out)) return false;
    return std::isfinite(out);
}

// ID or ID@X,Y.
bool parseEffect(const std::string& text, ExportCommand::Effect& effect) {
    // Stored before any check, because run quotes the original text when it refuses the light's
    // position.
    effect.argument = text;
    const size_t at = text.find('@');
    // Without an '@', at is npos and substr(0, at) is the whole text. For "12@30,-40" at is 2: the
    // id is 12, the rest is "30,-40", and its comma at 2 gives x 30 and y -40.
    if (!parseNumber(text.substr(0, at), effect.effectID) || effect.effectID <= 0) return false;
    if (at == std::string::npos) return true;
    const std::string where = text.substr(at + 1);
    // Only the first comma splits, so in "12@1,2,3" the text for y is "2,3", which parseNumber
    // refuses.
    const size_t comma = where.find(',');
    if (comma == std::string::npos) return false;
    double x = 0, y = 0;
    if (!parseCoordinate(where.substr(0, comma), x) || !parseCoordinate(where.substr(comma + 1), y)) return false;
    effect.light = Point{x, y};
    return true;
}

bool listedIn(const std::vector<TZEffect>& list, int id) {
    return std::any_of(list.begin(), list.end(), [&](const TZEffect& e) { return e.effectID == id; });
}

// Without a factory no effect counts as listed, so the caller reports it as absent from the
// catalogue.
bool listedEffect(const TZEffectFactory* factory, int effectID) {
    return factory && listedIn(factory->effectIcons(), effectID);
}

// The last diagnostic line, as a reason after an error.
std::string lastLine(const foundation::Log::Capture& log) {
    return log.lines().empty() ? std::string() : " (" + log.lines().back() + ")";
}

// A colour-filter or lens-texture id, 0 (none) to `last`.
bool parseChoice(const std::string& kind, const std::string& text, int last, std::optional<int>& out,
                 std::string& error) {
    int id = 0;
    if (!parseNumber(text, id) || id < 0 || id > last) {
        error = "bad " + kind + " \"" + text + "\" (expected 0 to " + std::to_string(last) + ")";
        return false;
    }
    // Written only on success. A stored 0 differs from an empty optional: 0 asks run to set "none"
    // explicitly, empty makes run leave the setting alone.
    out = id;
    return true;
}

std::string badEffect(const std::string& argument, const std::string& why) {
    return "bad effect \"" + argument + "\" (" + why + ")";
}

} // namespace

// The limits come from the constants that parse checks against, so text and checks change
// together. Wrapping kUsage in a std::string makes the chain of + join strings instead of adding
// pointers.
std::string ExportCommand::help() {
    return std::string(kUsage) +
           "\n"
           "  --export OUT       write the composed picture to OUT: .jpg or .jpeg (quality 100) or .png\n"
           "  --device MODEL     work as this device (default " +
           services::DeviceProfile::kDefaultModel +
           " or $ORVANTA_DEVICE; see --list-devices)\n"
           "  --effect ID[@X,Y]  place effect ID in the next of the " +
           std::to_string(MainLayer::kSlotCount) +
           " layers, its light X, Y points from the centre\n"
           "  --filter ID        give the picture colour filter ID (0 none, 1 to " +
           std::to_string(TZFilterLayer::kPresetCount) +
           ")\n"
           "  --texture ID       lay lens texture ID over the picture (0 none, 1 to " +
           std::to_string(TZTextureLayer::kTextureCount) +
           ")\n"
           "  --seed N           fix the random looks (0 to 4294967295): equal runs give equal files\n"
           "  --list-devices     print the known device models and exit\n"
           "  -h, --help         print this help and exit\n"
           "  FILE               the photo, PNG or JPEG (without it the start photo)\n";
}

std::string ExportCommand::deviceList() {
    std::string list;
    for (const std::string& model : services::DeviceProfile::knownModels()) {
        const std::optional<services::DeviceProfile> p = services::DeviceProfile::forModel(model);
        if (!p) continue;
        char line[160];
        std::snprintf(line, sizeof line, "%-10s %-5s %4.0f x %-4.0f points @%.0fx\n", model.c_str(),
                      p->idiom == services::DeviceIdiom::Phone ? "phone" : "pad", p->screenSize.width,
                      p->screenSize.height, p->screenScale);
        list += line;
    }
    return list;
}

// Works from left to right and stops at the first error. Repeating --device, --filter, --texture
// or --seed keeps the last value, --effect accumulates in order, and a second --export or a second
// photo is refused. Ids are checked here for form and range only; the catalogue is not loaded
// until run launches the editor.
std::optional<ExportCommand::Options> ExportCommand::parse(const std::vector<std::string>& args, std::string& error) {
    Options options;
    bool haveOutput = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i past the value, so the loop does not see it again as an option. arg stays bound
        // to the option itself, which keeps the message right. The next argument is taken whatever
        // it looks like, a leading dash included, so negative text reaches the number checks.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--export") {
            if (haveOutput) {
                error = "--export is given twice";
                return std::nullopt;
            }
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--export needs a file name";
                return std::nullopt;
            }
            options.output = v;
            haveOutput = true;
        } else if (arg == "--device") {
            if (!value(v)) return std::nullopt;
            options.device = v;
        } else if (arg == "--effect") {
            if (!value(v)) return std::nullopt;
            Effect effect;
            if (!parseEffect(v, effect)) {
                error = badEffect(v, "expected ID or ID@X,Y");
                return std::nullopt;
            }
            // Tested before the push, so exactly kSlotCount effects are accepted and one more is
            // refused. run relies on this when it derives a slot from the index.
            if (options.effects.size() >= static_cast<size_t>(MainLayer::kSlotCount)) {
                error = "more than " + std::to_string(MainLayer::kSlotCount) + " effects";
                return std::nullopt;
            }
            options.effects.push_back(effect);
        } else if (arg == "--filter") {
            // Whichever call fails has already set error, and the short circuit keeps a missing
            // value from being reported as a bad one.
            if (!value(v) || !parseChoice("filter", v, TZFilterLayer::kPresetCount, options.filter, error))
                return std::nullopt;
        } else if (arg == "--texture") {
            if (!value(v) || !parseChoice("texture", v, TZTextureLayer::kTextureCount, options.texture, error))
                return std::nullopt;
        } else if (arg == "--seed") {
            if (!value(v)) return std::nullopt;
            uint32_t seed = 0;
            if (!parseNumber(v, seed)) {
                error = "bad seed \"" + v + "\" (expected 0 to 4294967295)";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            if (options.file) {
                error = "more than one photo given";
                return std::nullopt;
            }
            options.file = arg;
        }
    }
    if (!haveOutput) {
        error = "--export OUT is missing";
        return std::nullopt;
    }
    return options;
}

// The last dot must come after the last slash: "shots.png/out" has no extension, while
// "shots.v2/out.JPG" gives "jpg" after lowering the case. A name ending in a dot has an empty
// extension and no format.
std::optional<ExportCommand::Format> ExportCommand::formatForPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "jpg" || ext == "jpeg") return Format::JPEG;
    if (ext == "png") return Format::PNG;
    return std::nullopt;
}

int ExportCommand::run(const Options& options, std::string& error) {
    const std::optional<Format> format = formatForPath(options.output);
    if (!format) {
        error = "cannot tell the picture type of " + options.output + " (use .jpg, .jpeg or .png)";
        return 1;
    }
    // Asked before the launch, so an output that cannot be written costs no rendering.
    if (!foundation::FileSystem::canWriteFile(options.output, &error)) return 1;
    std::optional<services::DeviceProfile> profile = services::DeviceProfile::select(options.device, error);
    if (!profile) {
        error += "; see --list-devices";
        return 1;
    }
    // Farther out a flare no longer reaches the picture.
    const double lightRange = kLightRangeInViewWidths * profile->screenSize.width;
    // Each axis is tested on its own, so the allowed area is a square with its edge included. On a
    // screen 320 points wide the limit is 100 * 320 = 32000 points either way.
    for (const Effect& effect : options.effects) {
        if (effect.light && (std::fabs(effect.light->x) > lightRange || std::fabs(effect.light->y) > lightRange)) {
            char why[128];
            std::snprintf(why, sizeof why, "the light must lie within %.0f points of the centre on %s", lightRange,
                          profile->model.c_str());
            error = badEffect(effect.argument, why);
            return 1;
        }
    }

    // The file handed over: readable contents that form an image.
    // It is decoded on a worker while the program launches.
    std::future<gfx::DecodeResult> decoding;
    std::optional<gfx::ImageProbe> probe;
    if (options.file) {
        foundation::Bytes bytes;
        if (!foundation::FileSystem::readFile(*options.file, bytes, &error)) return 1;
        // Must run before the bytes are moved into the decoding job. When the probe yields
        // nothing, the early storage reservation below is skipped and the photo still decodes as
        // usual.
        probe = gfx::probeJPEG(bytes);
        // The file's bytes go as soon as they are decoded (the job itself
        // lives as long as its future).
        decoding = foundation::WorkerPool::shared().submit([data = std::move(bytes)]() mutable {
            const foundation::Bytes file = std::move(data);
            return gfx::decodeImage(file);
        });
    }

    // The program's diagnostics stay quiet; the last one explains a failure.
    foundation::Log::Capture log(std::getenv("ORVANTA_LOG") == nullptr);
    // The launch's lines are held until the photo is known to be a picture:
    // a photo that is not one fails before anything else is said.
    std::string launchError;
    std::optional<foundation::Log::Capture> held;
    if (decoding.valid()) held.emplace(true);
    // A failed launch is not reported yet: its message waits in launchError until the photo is
    // decoded, so an unreadable photo is named first. Until that check, each use of launch has to
    // test it for null.
    std::unique_ptr<HeadlessLaunch> launch = HeadlessLaunch::start(*profile, launchError);
    // The effects', the filter overlay's and the lens texture's pictures
    // decode on workers from here on, while the photo still decodes and
    // while it is installed.
    if (launch) {
        std::vector<int> effectIDs;
        for (const Effect& effect : options.effects) effectIDs.push_back(effect.effectID);
        LayerElementFactory::prefetchRecipeImages(effectIDs);
        std::vector<std::string> lens;  // the filter's overlay
        if (const char* overlay = options.filter ? TZFilterLayer::overlayFile(*options.filter) : nullptr)
            lens.push_back(overlay);
        engine::TextureCache::sharedTextureCache().prefetchImages(lens);
        if (options.texture) TZTextureLayer::prefetchLensTexture(*options.texture);
    }
    // While the photo still decodes: the storage of the installed photo (the
    // photo's size at the tier's edge).
    std::optional<Size> installed;
    if (launch && probe) {
        installed = launch->hub().installedPixelSize(probe->orientedPixelSize());
        engine::Texture2D::reserveStorage(static_cast<int>(installed->width), static_cast<int>(installed->height));
    }
    std::optional<gfx::Image> photo;
    // valid() stands for "a photo was given", and held was filled under the same condition, so
    // held can be dereferenced in this branch. get() blocks until the worker is done.
    if (decoding.valid()) {
        gfx::DecodeResult decoded = decoding.get();
        if (!decoded) {
            error = *options.file + " is not a picture: " + decoded.error;
            return 1;
        }
        photo = std::move(decoded.image);
        // Copied first, since reset destroys the capture that holds the lines. They are written
        // again afterwards so that lastLine can find them in the outer log.
        const std::vector<std::string> lines = held->lines();
        held.reset();
        for (const std::string& line : lines) foundation::Log::writeLine(line);
    }
    if (!launch) {
        error = launchError;
        return 1;
    }
    AppDelegate& hub = launch->hub();
    MainLayer& canvas = launch->mainLayer();

    // The whole list is checked before any effect is placed. This has to follow the launch, which
    // loads the catalogue.
    for (const Effect& effect : options.effects) {
        if (!listedEffect(hub.effectFactory(), effect.effectID)) {
            error = "effect " + std::to_string(effect.effectID) + " is not in the catalogue";
            return 1;
        }
    }
    const TZEffectFactory* factory = hub.effectFactory();
    // 0 means no filter and needs no catalogue entry; the texture check below follows the same
    // rule.
    if (options.filter && *options.filter != 0 && (!factory || !listedIn(factory->filterIcons(), *options.filter))) {
        error = "filter " + std::to_string(*options.filter) + " is not in the catalogue";
        return 1;
    }
    if (options.texture && *options.texture != 0 &&
        (!factory || !listedIn(factory->textureIcons(), *options.texture))) {
        error = "texture " + std::to_string(*options.texture) + " is not in the catalogue";
        return 1;
    }
    // Seeded after the launch and before the photo and effects go in, so numbers drawn while the
    // editor was built do not shift the seeded sequence.
    if (options.seed) foundation::RandomSource::shared().seed(*options.seed);
    if (photo) {
        hub.setMainImage(std::move(*photo));
    } else if (!launch->installLaunchPhoto()) {
        error = "the start photo cannot be loaded" + lastLine(log);
        return 1;
    }
    // setMainImage is called without looking at a result, so the canvas itself is asked whether a
    // photo is in place.
    if (!canvas.mainImage()) {
        error = "the photo could not be installed" + lastLine(log);
        return 1;
    }
    // The decoded photo's memory goes once it is installed, and only then
    // the composed picture's storage is taken (of the same size).
    gfx::Image::releaseRecycledPixels();
    if (installed)
        engine::Texture2D::reserveStorage(static_cast<int>(installed->width), static_cast<int>(installed->height));

    // As the filter and texture panels choose them.
    if (options.filter) canvas.setLensFilter(*options.filter);
    if (options.texture) {
        // The record is reset first and given its brightness last, once the texture is set, so the
        // reset cannot wipe the opacity read from the canvas.
        const std::shared_ptr<TZElementProperties> record = canvas.getTextureProperties();
        record->resetProperties();
        canvas.setLensTexture(*options.texture);
        record->brightness = canvas.getTextureOpacity();
        canvas.updateTextureLayer(record);
        // Texture 0 leaves nothing to load, so only another id without a loaded texture is a
        // failure.
        if (*options.texture != 0 && !canvas.lensTexture()->lensTexture()) {
            error = "texture " + std::to_string(*options.texture) + " could not be loaded" + lastLine(log);
            return 1;
        }
    }

    // As the effect picker places them: the current slot, then the next.
    for (size_t i = 0; i < options.effects.size(); ++i) {
        const Effect& effect = options.effects[i];
        const int slot = MainLayer::kFirstSlot + static_cast<int>(i);
        // replaceCurrentEffect and updateCurrentEffectPosition take no slot and act on the current
        // one, so the slot is chosen first and the light is set before moving on.
        canvas.setCurrentEffectLayerID(slot);
        canvas.replaceCurrentEffect(effect.effectID);
        const TZEffectLayerPtr layer = canvas.effectLayer(slot);
        if (!layer) {
            error = "effect " + std::to_string(effect.effectID) + " could not be placed" + lastLine(log);
            return 1;
        }
        // A layer can exist and still carry a creation problem. That ends the run, so no file is
        // written with the effect left out.
        if (!layer->creationProblem().empty()) {
            const std::string name = layer->elementProperties()->name.value_or("");
            error = "effect " + std::to_string(effect.effectID) + (name.empty() ? "" : " (" + name + ")") +
                    " is not available: " + layer->creationProblem();
            return 1;
        }
        if (effect.light) canvas.updateCurrentEffectPosition(*effect.light);
        // Leaves the slot after the last effect current, except when every slot is used and there
        // is none to move to.
        if (i + 1 < static_cast<size_t>(MainLayer::kSlotCount))
            canvas.setCurrentEffectLayerID(MainLayer::kFirstSlot + static_cast<int>(i + 1));
    }

    gfx::ImageRef picture = canvas.renderFlare(true);
    if (!picture) {
        error = "the picture could not be rendered" + lastLine(log);
        return 1;
    }
    // Encoded and written on a worker while the editor is taken down.
    const Format kind = *format;
    // The job owns the picture, so it can outlast the editor. options is captured by reference,
    // which holds only because saving.get() waits for the job before run returns. An empty string
    // means success.
    std::future<std::string> saving =
        foundation::WorkerPool::shared().submit([picture = std::move(picture), kind, &options]() -> std::string {
            std::optional<gfx::Bytes> bytes =
                kind == Format::JPEG ? gfx::encodeJPEG(*picture, 1.0f) : gfx::encodePNG(*picture);
            if (!bytes) return "the picture could not be encoded";
            std::string reason;
            if (!foundation::FileSystem::writeFileAtomically(options.output, *bytes, &reason)) return reason;
            return {};
        });
    // hub and canvas refer into the launch and must not be used after this.
    launch.reset();
    std::string failure = saving.get();
    gfx::Image::releaseRecycledPixels();
    if (!failure.empty()) {
        error = std::move(failure);
        return 1;
    }
    return 0;
}

// Signal handling is set up before any file is written. status starts at 1, so arguments that fail
// to parse share the error line and exit status of a failed run.
int ExportCommand::main(const std::vector<std::string>& args) {
    foundation::FileSystem::removeTemporariesOnSignals();
    std::string error;
    std::optional<Options> options = parse(args, error);
    int status = 1;
    if (options) status = run(*options, error);
    if (status != 0) std::fprintf(stderr, "orvanta: %s\n", error.c_str());
    return status;
}
