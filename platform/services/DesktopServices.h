#pragma once
// The desktop's services: the photo library is the "Orvanta" folder of the
// XDG Pictures folder (`xdg-user-dir PICTURES`, else ~/Pictures); dialogs
// are GTK's native file chooser and its app chooser; the clipboard is
// GDK's (an in-process one without a display); URLs open with their
// scheme's default program.
#include <string>

#include "platform/services/SystemServices.h"

namespace services {

namespace DesktopServices {

SystemServices make();

// <Pictures>/Orvanta.
std::string libraryFolder();
// Writes `data` as a new file `<base>.<extension>` in `folder` (made when
// missing), or `<base> 2.<extension>` and so on when taken: never over a
// file. Nothing is left behind when the write fails. Any thread.
SaveResult saveUniqueFile(const std::string& folder, const std::string& base, const std::string& extension,
                          const Bytes& data);

} // namespace DesktopServices

} // namespace services
