#pragma once
// Where the user's data lives: $ORVANTA_HOME, else $XDG_DATA_HOME/orvanta,
// else ~/.local/share/orvanta. The environment is read at every call, so a
// test that points ORVANTA_HOME elsewhere is followed at once.
#include <string>

namespace foundation {

class Paths {
public:
    static std::string orvantaHome();
    // Folders under the home, created when first asked for (a failure to
    // create is logged and the path still returned).
    static std::string documentsDirectory();    // <home>/Documents
    static std::string cachesDirectory();       // <home>/Caches
    static std::string preferencesDirectory();  // <home>/Preferences
    // A private folder (mode 0700) made once per run under $TMPDIR or /tmp
    // and removed with its contents when the process exits normally.
    static std::string temporaryDirectory();
    // The user's home folder ($HOME, else the password database).
    static std::string userHome();
};

} // namespace foundation
