/*
 * Answers which installed face a font name means and keeps the Pango objects for drawing text,
 * both over one fontconfig configuration held in a single static State. Each query first calls
 * ensureLoaded, which installs the alias configuration, taking the worker's result if
 * prepareInBackground started one; ensureConfig then falls back to the plain system configuration.
 * Every new configuration passes through install, which drops the old map, context and cached
 * answers together. State has no lock; the worker only returns a configuration and does not touch
 * State.
 */
#include "platform/engine/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <future>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/FileUtils.h"
#include "platform/foundation/Log.h"

namespace engine {

namespace {

struct State {
    FcConfig* config = nullptr;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    // Set only once an alias file has been installed; a missing or invalid one leaves it false.
    bool aliasesTried = false;
    bool missingReported = false;
    // The configuration being read on a worker, and its alias file.
    std::future<FcConfig*> pending;
    std::string pendingPath;
    std::unordered_map<std::string, std::optional<Fonts::Face>> cache;
    std::unordered_set<std::string> reported;

    ~State() {
        // An unclaimed worker result has no other owner; get waits for it and hands over the
        // pointer to destroy.
        if (pending.valid()) {
            if (FcConfig* c = pending.get()) FcConfigDestroy(c);
        }
        release();
    }
    void release() {
        // Users go before what they were built on: context, map, then configuration. Cached
        // answers go too, since they hold only for the configuration they came from.
        if (context) g_object_unref(context);
        if (map) g_object_unref(map);
        if (config) FcConfigDestroy(config);
        context = nullptr;
        map = nullptr;
        config = nullptr;
        cache.clear();
        reported.clear();
    }
};

State& state() {
    static State s;
    return s;
}

// Takes ownership of `config` and builds the font map and context over it.
void install(FcConfig* config) {
    State& s = state();
    s.release();
    s.config = config;
    s.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(s.map), config);
    s.context = pango_font_map_create_context(s.map);
    pango_cairo_context_set_resolution(s.context, 72.0);  // 1 point = 1 pixel
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(s.context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(s.context, FALSE);
}

bool ensureConfig() {
    State& s = state();
    // A configuration installed here has no bundle aliases and leaves aliasesTried false, so a
    // later ensureLoaded can still replace it.
    if (s.config) return true;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        ORV_LOG("Fonts: fontconfig could not be initialised");
        return false;
    }
    install(config);
    return true;
}

// CSS-style weight of a fontconfig weight.
int cssWeight(int fcWeight) {
    // Adding 0.5 before the cast rounds to nearest: fontconfig's regular 80 gives 400 and its bold
    // 200 gives 700.
    return static_cast<int>(FcWeightToOpenTypeDouble(static_cast<double>(fcWeight)) + 0.5);
}

std::optional<Fonts::Face> lookUp(FcConfig* config, const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Substitution adds the aliases and the fallback families to the pattern; FcFontMatch expects
    // both calls to have been made first.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    // The families bound strongly to the name: the name itself and its aliases.
    std::vector<std::string> strong;
    FcPatternIter it;
    FcPatternIterStart(pattern, &it);
    if (FcPatternFindIter(pattern, &it, FC_FAMILY)) {
        int n = FcPatternIterValueCount(pattern, &it);
        for (int i = 0; i < n; ++i) {
            FcValue v;
            FcValueBinding binding = FcValueBindingWeak;
            if (FcPatternIterGetValue(pattern, &it, i, &v, &binding) != FcResultMatch) continue;
            // The default fallbacks are bound weakly. Leaving them out is what makes an unknown
            // name resolve to nothing, though FcFontMatch can still return some font for it.
            if (v.type == FcTypeString && binding != FcValueBindingWeak)
                strong.emplace_back(reinterpret_cast<const char*>(v.u.s));
        }
    }

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;

    std::optional<Fonts::Face> face;
    FcChar8* family = nullptr;
    // A font can list several family names, such as translated ones, so they are compared in turn,
    // ignoring case. The answer carries the first one, whichever matched.
    for (int i = 0; !face && FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        for (const auto& want : strong) {
            if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(want.c_str())) == 0) {
                FcChar8* first = nullptr;
                FcPatternGetString(match, FC_FAMILY, 0, &first);
                int weight = FC_WEIGHT_REGULAR;
                FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
                face = Fonts::Face{reinterpret_cast<const char*>(first ? first : family), cssWeight(weight)};
                break;
            }
        }
    }
    FcPatternDestroy(match);
    return face;
}

} // namespace

bool Fonts::loadAliases(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        ORV_LOG("Fonts: no font configuration at \"%s\"", path.c_str());
        return false;
    }
    return installLoaded(FcInitLoadConfigAndFonts(), path);
}

bool Fonts::installLoaded(FcConfig* config, const std::string& path) {
    if (!config) {
        ORV_LOG("Fonts: fontconfig could not be initialised");
        return false;
    }
    // The file is parsed into the new configuration before install, so a failure destroys only
    // that one and the fonts in use stay.
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue)) {
        ORV_LOG("Fonts: \"%s\" is not a valid font configuration", path.c_str());
        FcConfigDestroy(config);
        return false;
    }
    install(config);
    state().aliasesTried = true;
    return true;
}

void Fonts::prepareInBackground() {
    State& s = state();
    if (s.aliasesTried || s.pending.valid()) return;
    auto path = FileUtils::sharedFileUtils().fullPathForFilename(kAliasFile);
    if (!path) return;
    // The path is looked up on the calling thread, so the worker needs no shared state.
    s.pendingPath = *path;
    // The system's fonts are the slow part; the alias file is parsed when
    // installed, so that its errors are reported on the main thread.
    s.pending = std::async(std::launch::async, [] { return FcInitLoadConfigAndFonts(); });
}

void Fonts::ensureLoaded() {
    State& s = state();
    if (s.aliasesTried) return;
    if (s.pending.valid()) {
        // get empties the future, so this branch runs once per worker; on failure the file is
        // looked for afresh below.
        FcConfig* config = s.pending.get();
        if (installLoaded(config, s.pendingPath)) return;
    }
    // Looked for again at the next use while missing: the bundle root may
    // not be set yet.
    auto path = FileUtils::sharedFileUtils().fullPathForFilename(kAliasFile);
    if (!path) {
        if (!s.missingReported)
            ORV_LOG("Fonts: \"%s\" is not in the bundle; only installed font names resolve", kAliasFile);
        s.missingReported = true;
        return;
    }
    loadAliases(*path);
}

std::optional<Fonts::Face> Fonts::resolve(const std::string& name) {
    // Must precede the cache lookup, since it may install a new configuration and clear the cache.
    ensureLoaded();
    if (!ensureConfig()) return std::nullopt;
    State& s = state();
    if (auto it = s.cache.find(name); it != s.cache.end()) return it->second;
    std::optional<Face> face;
    if (!name.empty()) face = lookUp(s.config, name);
    if (!face && s.reported.insert(name).second) ORV_LOG("Fonts: no font named \"%s\"", name.c_str());
    // Failures are cached as well, so an unknown name costs one match per configuration.
    s.cache.emplace(name, face);
    return face;
}

PangoFontMap* Fonts::fontMap() {
    ensureLoaded();
    return ensureConfig() ? state().map : nullptr;
}

PangoContext* Fonts::context() {
    ensureLoaded();
    return ensureConfig() ? state().context : nullptr;
}

} // namespace engine
