/*
 * Implements the system services on GTK, GDK and GIO: saving and picking photos, exporting and
 * opening files, the clipboard, URLs and the rating question. Most calls return at once and answer
 * through a callback. Where GTK or GIO takes a raw data pointer, the callback is moved to the
 * heap, and the handler that receives the answer calls it once and deletes it. These handlers also
 * note main thread activity, as an answer can change the picture. Saving a picture runs in the
 * background instead and touches no widgets.
 */
#include "platform/services/DesktopServices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/foundation/RunLoop.h"

namespace services {

namespace {

// GLib stores handlers as GCallback but calls them with the signal's own signature, so the
// function passed must match it. The unary plus at the call sites turns a lambda without captures
// into the plain pointer needed here.
template <class F>
GCallback callback(F* f) {
    return reinterpret_cast<GCallback>(f);
}

// HOME as it is now (GLib keeps the first one it saw).
std::string homeFolder() {
    const char* home = g_getenv("HOME");
    // An empty HOME counts as unset.
    if (!home || !*home) home = g_get_home_dir();
    std::string h = home ? home : "/";
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    return h;
}

// Runs xdg-user-dir and waits for it to finish, so each call costs a process start.
std::string picturesFolder() {
    gchar* out = nullptr;
    gint status = 0;
    const gchar* argv[] = {"xdg-user-dir", "PICTURES", nullptr};
    std::string dir;
    // A true result only means that the program ran; its exit status is checked separately before
    // the output is used.
    if (g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, &out, nullptr, &status, nullptr) &&
        g_spawn_check_wait_status(status, nullptr) && out) {
        // g_strstrip trims the line end in place and returns the same pointer, so out is still the
        // one to free.
        dir = g_strstrip(out);
    }
    g_free(out);
    // Unset, it names the home folder itself.
    std::string home = homeFolder();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // With a home of /home/me, the answer "/home/me/" loses its slash, equals the home and becomes
    // /home/me/Pictures. An empty or relative answer ends there too.
    if (dir.empty() || dir[0] != '/' || dir == home) dir = home + "/Pictures";
    return dir;
}

// May be null, in which case the dialogs open without a parent.
GtkWindow* activeWindow() {
    GApplication* app = g_application_get_default();
    return app && GTK_IS_APPLICATION(app) ? gtk_application_get_active_window(GTK_APPLICATION(app)) : nullptr;
}

// Runs a native file chooser; `done` gets the chosen file or null.
void runChooser(GtkFileChooserAction action, const char* title, const char* accept, const std::string& folder,
                const std::string& name, bool photosOnly, std::function<void(GFile*)> done) {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title, activeWindow(), action, accept, "_Cancel");
    GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
    if (!folder.empty()) {
        // The folder may not exist before the first picture is saved, so it is made for the
        // chooser to start in.
        g_mkdir_with_parents(folder.c_str(), 0755);
        GFile* dir = g_file_new_for_path(folder.c_str());
        gtk_file_chooser_set_current_folder(fc, dir, nullptr);
        g_object_unref(dir);
    }
    if (!name.empty()) gtk_file_chooser_set_current_name(fc, name.c_str());
    if (photosOnly) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, "Photos");
        gtk_file_filter_add_mime_type(filter, "image/jpeg");
        gtk_file_filter_add_mime_type(filter, "image/png");
        gtk_file_chooser_add_filter(fc, filter);
        g_object_unref(filter);
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    // The chooser answers after this function has returned, so the callback must outlive it; the
    // response handler deletes it.
    auto* held = new std::function<void(GFile*)>(std::move(done));
    g_signal_connect(chooser, "response", callback(+[](GtkNativeDialog* dialog, int response, gpointer data) {
                         // An answer from the desktop can change what the window shows.
                         foundation::noteMainActivity();
                         auto* fn = static_cast<std::function<void(GFile*)>*>(data);
                         // Anything but accept, closing included, gives null. The file comes with
                         // a reference of its own.
                         GFile* file = response == GTK_RESPONSE_ACCEPT
                                           ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))
                                           : nullptr;
                         (*fn)(file);
                         // Released right after the callback, which must take its own reference to
                         // keep the file longer.
                         if (file) g_object_unref(file);
                         delete fn;
                         // Gives up the reference from gtk_file_chooser_native_new. No toolkit
                         // list owns a native chooser, so until here that reference is what keeps
                         // it alive.
                         g_object_unref(dialog);
                     }),
                     held);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// Empty for a null file and for one without a local path, such as some remote locations.
std::optional<std::string> pathOf(GFile* file) {
    if (!file) return std::nullopt;
    char* p = g_file_get_path(file);
    if (!p) return std::nullopt;
    std::string s = p;
    g_free(p);
    return s;
}

class DesktopPhotoLibrary : public PhotoLibrary {
public:
    void savePicture(Bytes data, const std::string& extension, std::function<void(SaveResult)> done) override {
        // The stamp has a resolution of one second; two pictures saved in the same second get the
        // same base, and saveUniqueFile numbers the second.
        GDateTime* now = g_date_time_new_now_local();
        gchar* stamp = g_date_time_format(now, "Orvanta %Y-%m-%d %H.%M.%S");
        std::string base = stamp ? stamp : "Orvanta";
        g_free(stamp);
        g_date_time_unref(now);
        // Shared by both closures: the first fills it and the second passes it to done, so the
        // second must run after the first has finished.
        auto result = std::make_shared<SaveResult>();
        foundation::RunLoop::main().runInBackground(
            [result, data = std::move(data), base, extension] {
                *result = DesktopServices::saveUniqueFile(DesktopServices::libraryFolder(), base, extension, data);
            },
            [result, done = std::move(done)] { done(*result); });
    }
    void pickPhoto(std::function<void(std::optional<std::string>)> done) override {
        runChooser(GTK_FILE_CHOOSER_ACTION_OPEN, "Choose a Photo", "_Open", DesktopServices::libraryFolder(), {},
                   true, [done = std::move(done)](GFile* f) { done(pathOf(f)); });
    }
};

class DesktopFileSharing : public FileSharing {
public:
    // The copy is made inside the chooser's response handler and blocks it until done. The source
    // path is held by value because the answer comes later, so the file must still exist then.
    void exportFile(const std::string& path, const std::string& suggestedName,
                    std::function<void(std::optional<std::string>)> done) override {
        runChooser(GTK_FILE_CHOOSER_ACTION_SAVE, "Save to File", "_Save", {}, suggestedName, false,
                   [path, done = std::move(done)](GFile* to) {
                       if (!to) return done(std::nullopt);
                       GFile* from = g_file_new_for_path(path.c_str());
                       GError* error = nullptr;
                       // The dialog asked before replacing a file.
                       bool ok = g_file_copy(from, to, G_FILE_COPY_OVERWRITE, nullptr, nullptr, nullptr, &error);
                       if (!ok) g_warning("Export to file failed: %s", error ? error->message : "unknown error");
                       g_clear_error(&error);
                       g_object_unref(from);
                       done(ok ? pathOf(to) : std::nullopt);
                   });
    }
    void openWith(const std::string& path, std::function<void(bool)> done) override {
        GFile* file = g_file_new_for_path(path.c_str());
        GtkWidget* dialog = gtk_app_chooser_dialog_new(activeWindow(), GTK_DIALOG_MODAL, file);
        g_object_unref(file);
        // The handler needs the path as well as the callback, as it makes a new GFile for the
        // launch.
        auto* held = new std::pair<std::function<void(bool)>, std::string>(std::move(done), path);
        g_signal_connect(dialog, "response", callback(+[](GtkDialog* d, int response, gpointer data) {
                             foundation::noteMainActivity();
                             auto* h = static_cast<std::pair<std::function<void(bool)>, std::string>*>(data);
                             bool ok = false;
                             // The chosen application comes with a reference, released below; it
                             // is null when nothing was chosen.
                             GAppInfo* info =
                                 response == GTK_RESPONSE_OK ? gtk_app_chooser_get_app_info(GTK_APP_CHOOSER(d)) : nullptr;
                             if (info) {
                                 GFile* f = g_file_new_for_path(h->second.c_str());
                                 // The list only borrows f: g_list_free drops the links, and f is
                                 // released on its own.
                                 GList* files = g_list_append(nullptr, f);
                                 GdkAppLaunchContext* ctx = gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(d)));
                                 ok = g_app_info_launch(info, files, G_APP_LAUNCH_CONTEXT(ctx), nullptr);
                                 g_object_unref(ctx);
                                 g_list_free(files);
                                 g_object_unref(f);
                                 g_object_unref(info);
                             }
                             // GTK holds its toplevel windows itself, so this one is destroyed
                             // rather than unreferenced as the native chooser is. That happens
                             // before the callback, which may open a window of its own.
                             gtk_window_destroy(GTK_WINDOW(d));
                             h->first(ok);
                             delete h;
                         }),
                         held);
        gtk_window_present(GTK_WINDOW(dialog));
    }
};

// GDK's clipboard of the default display; the in-process one without.
class DesktopPasteboard : public Pasteboard {
public:
    void setString(const std::string& text) override {
        // The display is looked up at each call, so the choice between GDK's clipboard and the
        // in-process one is made anew each time.
        if (auto* c = clipboard()) gdk_clipboard_set_text(c, text.c_str());
        else fallback()->setString(text);
    }
    void setImage(const Bytes& png) override {
        GdkClipboard* c = clipboard();
        if (!c) return fallback()->setImage(png);
        // g_bytes_new copies, so the caller's data need not outlive the call.
        GBytes* bytes = g_bytes_new(png.data(), png.size());
        GdkTexture* texture = gdk_texture_new_from_bytes(bytes, nullptr);
        g_bytes_unref(bytes);
        // Data that GDK cannot decode leaves the clipboard as it was.
        if (!texture) return;
        gdk_clipboard_set_texture(c, texture);
        g_object_unref(texture);
    }
    void readString(std::function<void(std::optional<std::string>)> done) override {
        GdkClipboard* c = clipboard();
        if (!c) return fallback()->readString(std::move(done));
        auto* held = new std::function<void(std::optional<std::string>)>(std::move(done));
        gdk_clipboard_read_text_async(c, nullptr, +[](GObject* source, GAsyncResult* res, gpointer data) {
            foundation::noteMainActivity();
            auto* fn = static_cast<std::function<void(std::optional<std::string>)>*>(data);
            // Null when the clipboard holds no text or the read failed; the callback then gets no
            // value, which differs from an empty string.
            char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), res, nullptr);
            std::optional<std::string> value;
            if (text) value = text;
            g_free(text);
            (*fn)(value);
            delete fn;
        }, held);
    }
    void readImage(std::function<void(std::optional<Bytes>)> done) override {
        GdkClipboard* c = clipboard();
        if (!c) return fallback()->readImage(std::move(done));
        auto* held = new std::function<void(std::optional<Bytes>)>(std::move(done));
        gdk_clipboard_read_texture_async(c, nullptr, +[](GObject* source, GAsyncResult* res, gpointer data) {
            foundation::noteMainActivity();
            auto* fn = static_cast<std::function<void(std::optional<Bytes>)>*>(data);
            GdkTexture* texture = gdk_clipboard_read_texture_finish(GDK_CLIPBOARD(source), res, nullptr);
            std::optional<Bytes> value;
            if (texture) {
                // The picture is encoded anew from the texture, whatever format the clipboard
                // offered, so the bytes can differ from those once given to setImage.
                GBytes* png = gdk_texture_save_to_png_bytes(texture);
                gsize n = 0;
                auto* p = static_cast<const uint8_t*>(g_bytes_get_data(png, &n));
                // Copied out before the GBytes that owns the memory is released.
                value = Bytes(p, p + n);
                g_bytes_unref(png);
                g_object_unref(texture);
            }
            (*fn)(value);
            delete fn;
        }, held);
    }

private:
    static GdkClipboard* clipboard() {
        GdkDisplay* display = gdk_display_get_default();
        return display ? gdk_display_get_clipboard(display) : nullptr;
    }
    static std::shared_ptr<NamedPasteboard> fallback() { return NamedPasteboard::withName("general"); }
};

class DesktopURLOpener : public URLOpener {
public:
    // Says whether some application is registered for the URL; nothing is started.
    bool canOpenURL(const std::string& url) override {
        char* scheme = g_uri_parse_scheme(url.c_str());
        // Text without a scheme, such as a plain path, is not a URL to open.
        if (!scheme) return false;
        GAppInfo* info = nullptr;
        // For a file the handler depends on the file itself, its type above all, so the scheme
        // alone would not tell.
        if (g_ascii_strcasecmp(scheme, "file") == 0) {
            GFile* f = g_file_new_for_uri(url.c_str());
            info = g_file_query_default_handler(f, nullptr, nullptr);
            g_object_unref(f);
        } else {
            info = g_app_info_get_default_for_uri_scheme(scheme);
        }
        g_free(scheme);
        if (!info) return false;
        g_object_unref(info);
        return true;
    }
    void openURL(const std::string& url, std::function<void(bool)> done) override {
        if (!canOpenURL(url)) {
            // The refusal goes through the main loop rather than straight from here, as the launch
            // below also answers from it.
            foundation::RunLoop::main().post([done = std::move(done)] { done(false); });
            return;
        }
        GdkDisplay* display = gdk_display_get_default();
        // Without a display there is no launch context; GIO accepts null for it.
        GAppLaunchContext* ctx = display ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)) : nullptr;
        auto* held = new std::function<void(bool)>(std::move(done));
        g_app_info_launch_default_for_uri_async(url.c_str(), ctx, nullptr, +[](GObject*, GAsyncResult* res, gpointer data) {
            foundation::noteMainActivity();
            auto* fn = static_cast<std::function<void(bool)>*>(data);
            GError* error = nullptr;
            bool ok = g_app_info_launch_default_for_uri_finish(res, &error);
            if (!ok) g_warning("Opening a URL failed: %s", error ? error->message : "unknown error");
            g_clear_error(&error);
            (*fn)(ok);
            delete fn;
        }, held);
        // Gives back the reference that gdk_display_get_app_launch_context returned.
        if (ctx) g_object_unref(ctx);
    }
};

void desktopRatingDialog(std::function<void(bool)> answer) {
    GtkWidget* dialog = gtk_message_dialog_new(activeWindow(), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                               "Enjoying Orvanta?");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                             "Would you take a moment to rate it? Thanks for your support!");
    gtk_dialog_add_button(GTK_DIALOG(dialog), "No, Thanks", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "Rate It Now", GTK_RESPONSE_ACCEPT);
    // Held on the heap until the dialog is answered, then deleted by the handler.
    auto* held = new std::function<void(bool)>(std::move(answer));
    g_signal_connect(dialog, "response", callback(+[](GtkDialog* d, int response, gpointer data) {
                         foundation::noteMainActivity();
                         auto* fn = static_cast<std::function<void(bool)>*>(data);
                         // The dialog goes first, so that whatever the answer opens does not stand
                         // behind it. Only "Rate It Now" counts as yes; closing the dialog is a
                         // no.
                         gtk_window_destroy(GTK_WINDOW(d));
                         (*fn)(response == GTK_RESPONSE_ACCEPT);
                         delete fn;
                     }),
                     held);
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace

namespace DesktopServices {

SystemServices make() {
    SystemServices s;
    s.photoLibrary = std::make_shared<DesktopPhotoLibrary>();
    s.fileSharing = std::make_shared<DesktopFileSharing>();
    s.generalPasteboard = std::make_shared<DesktopPasteboard>();
    s.urlOpener = std::make_shared<DesktopURLOpener>();
    s.ratingDialog = desktopRatingDialog;
    return s;
}

// Not cached: each call asks for the pictures folder again and waits. savePicture calls this
// inside its background closure, pickPhoto directly on the caller's thread.
std::string libraryFolder() { return picturesFolder() + "/Orvanta"; }

// Writes the data under the first free name and never replaces a file: for base "a" and extension
// "png" it tries "a.png", then "a 2.png", "a 3.png" and so on. The result holds either the path or
// an error text.
SaveResult saveUniqueFile(const std::string& folder, const std::string& base, const std::string& extension,
                          const Bytes& data) {
    SaveResult r;
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
        r.error = "cannot make " + folder + ": " + std::strerror(errno);
        return r;
    }
    for (int n = 1; n < 100000; ++n) {
        std::string path = folder;
        path.append("/").append(base);
        if (n > 1) path.append(" ").append(std::to_string(n));
        path.append(".").append(extension);
        // O_EXCL makes the test for a free name and the creation one step, so two savers cannot
        // both get the same name. O_CLOEXEC keeps the descriptor out of programs started
        // meanwhile.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Only a taken name leads to the next number; any other error, such as a missing
            // permission, would just repeat.
            if (errno == EEXIST) continue;
            r.error = "cannot write " + path + ": " + std::strerror(errno);
            return r;
        }
        size_t done = 0;
        while (done < data.size()) {
            // A write may take only part: if 4096 of 10000 bytes go out, the next one starts at
            // 4096 with 5904 left.
            ssize_t w = ::write(fd, data.data() + done, data.size() - done);
            // Interrupted by a signal before anything was written, so the same part is tried
            // again.
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += size_t(w);
        }
        // Taken before close(), which can overwrite errno.
        int err = done == data.size() ? 0 : errno;
        // close() can be the first to report a failed write, so it counts too, but an earlier
        // error is kept.
        if (::close(fd) != 0 && err == 0) err = errno;
        // A file that was not completely written is removed, so a failed save leaves no broken
        // picture behind.
        if (done != data.size() || err != 0) {
            ::unlink(path.c_str());
            // EIO stands in when the write stopped short without an error number.
            r.error = "cannot write " + path + ": " + std::strerror(err ? err : EIO);
            return r;
        }
        r.ok = true;
        r.path = path;
        return r;
    }
    // Reached when all 99999 names are taken.
    r.error = "no free name for " + base + " in " + folder;
    return r;
}

} // namespace DesktopServices

} // namespace services
