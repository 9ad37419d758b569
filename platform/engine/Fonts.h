#pragma once
// Font names as the program gives them, resolved through fontconfig with the
// bundle's alias file ("orvanta-fonts.conf") on top of the system
// configuration. Text drawing uses the Pango font map made here, so it sees
// exactly the configuration that resolve() answers from.
//
// A name resolves when the face fontconfig picks for it carries the name
// itself or one of the families the configuration binds strongly to it (the
// aliases); the default fallback every unknown name gets does not count.
#include <optional>
#include <string>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _FcConfig FcConfig;

namespace engine {

class Fonts {
public:
    // The face a font name stands for.
    struct Face {
        std::string family;  // the matched font's family
        int weight = 400;    // CSS-style: 300 light, 400 regular, 700 bold
    };

    // Loads a fontconfig file over the system configuration and rebuilds the
    // font map; earlier loads are dropped. False (logged) when the file is
    // missing or not a valid configuration: the previous state stays.
    static bool loadAliases(const std::string& path);
    // Loads the bundle's alias file the first time any font is needed, unless
    // loadAliases succeeded already. While the file cannot be found (logged once)
    // it is looked for again at each use, and installed names still resolve.
    static void ensureLoaded();
    // Reads the system configuration and the bundle's alias file on a
    // worker, for ensureLoaded to install (waiting for it, if need be);
    // start-up calls it before the window is made. Does nothing once fonts
    // are loaded or being read.
    static void prepareInBackground();

    // The family labels are set in, whatever font they name.
    static constexpr const char* kSystemFamily = "OrvantaSystem";

    // The face the name resolves to, or none. Answers are cached per name.
    static std::optional<Face> resolve(const std::string& name);

    // The font map and a drawing context of 1 point = 1 pixel (grey
    // antialiasing, unhinted metrics); valid until the next loadAliases.
    static PangoFontMap* fontMap();
    static PangoContext* context();

    static constexpr const char* kAliasFile = "orvanta-fonts.conf";

private:
    // Installs a configuration read already, with the alias file loaded
    // over it; takes ownership of `config`.
    static bool installLoaded(FcConfig* config, const std::string& path);
};

} // namespace engine
