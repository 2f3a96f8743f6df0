// GtkShellApplication: qn::SingleInstance and qn::Session through GtkApplication.
//   [x] one shell per data directory and user: the application id is made from the directory's
//       resolved path and owned on the user's session bus, which only the user can connect to
//   [x] a later launch hands its links over through "open", or asks for the window through
//       "activate", and ends; without a session bus every launch runs alone
//   [x] the session manager (org.gnome.SessionManager, which GNOME, MATE and Cinnamon provide):
//       GTK registers the application, says it is ready to end when asked, and quits it at the
//       end of the session, which is reported as the end of the session
//   [x] the display going away (the X server ends with the session): reported, then the process
//       ends, since no display call can succeed any more
//   [ ] XSMP (the X session protocol of other session managers): not spoken; there a logout ends
//       the shell by SIGTERM or by closing the display, which it treats alike
//   [ ] logind's PrepareForShutdown on the system bus: not watched (SIGTERM follows it)

#include "platform/gtk/GtkShellApplication.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <vector>

#include "base/Files.h"
#include "base/Paths.h"

namespace qn {
namespace {

// Xlib calls this on the main thread from inside the display call that failed, and ends the
// process if it returns.
std::function<void()>* displayLost = nullptr;

int onDisplayLost(Display*) {
  if (displayLost && *displayLost) (*displayLost)();
  _exit(1);
}

// Links travel over the bus as strings, which must be UTF-8.
std::vector<GFile*> filesFor(const std::vector<std::string>& urls) {
  std::vector<GFile*> files;
  for (const std::string& url : urls) {
    if (g_utf8_validate(url.data(), gssize(url.size()), nullptr) &&
        url.find('\0') == std::string::npos)
      files.push_back(g_file_new_for_uri(url.c_str()));
  }
  return files;
}

}  // namespace

GtkShellApplication::~GtkShellApplication() {
  if (displayLost == &ending_) displayLost = nullptr;
  if (application_) {
    loop_.runAsApplication(nullptr);
    g_signal_handlers_disconnect_by_data(application_, this);
    g_object_unref(application_);
  }
}

std::string GtkShellApplication::applicationId(const std::string& dataDir) {
  const std::string directory = resolveSymlinks(dataDir).value_or(standardizePath(dataDir));
  gchar* digest =
      g_compute_checksum_for_string(G_CHECKSUM_SHA256, directory.c_str(), gssize(directory.size()));
  // An element of an id must not begin with a digit.
  const std::string id = "app.quentra.shell.d" + std::string(digest).substr(0, 32);
  g_free(digest);
  return id;
}

bool GtkShellApplication::claim(const std::string& dataDir, const std::vector<std::string>& urls,
                                Handler handler) {
  handler_ = std::move(handler);
  application_ = gtk_application_new(applicationId(dataDir).c_str(), G_APPLICATION_HANDLES_OPEN);
  g_object_set(application_, "register-session", TRUE, nullptr);
  GApplication* application = G_APPLICATION(application_);
  // The command line is the program's own; the application only runs the loop.
  g_signal_connect(application, "handle-local-options",
                   G_CALLBACK(+[](GApplication*, GVariantDict*, gpointer) -> gint { return 0; }),
                   nullptr);
  g_signal_connect(application, "open", G_CALLBACK(onOpen), this);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), this);
  g_signal_connect(application, "shutdown", G_CALLBACK(onShutdown), this);
  if (!g_application_register(application, nullptr, nullptr)) {
    // The bus refused the application: this shell runs alone.
    g_object_unref(application_);
    application_ = nullptr;
    return true;
  }
  if (g_application_get_is_remote(application)) {
    std::vector<GFile*> files = filesFor(urls);
    if (urls.empty()) {
      g_application_activate(application);
    } else if (!files.empty()) {
      g_application_open(application, files.data(), gint(files.size()), "");
    }
    for (GFile* file : files) g_object_unref(file);
    // The calls are queued on the connection; they must leave before the process ends.
    if (GDBusConnection* bus = g_application_get_dbus_connection(application))
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    return false;
  }
  // The shell has no windows the application knows of: it runs until it is told to quit.
  g_application_hold(application);
  loop_.runAsApplication(application);
  return true;
}

void GtkShellApplication::watchEnd(std::function<void()> ending) {
  ending_ = std::move(ending);
  // Replaces GDK's own handler, which only ends the process.
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    displayLost = &ending_;
    XSetIOErrorHandler(onDisplayLost);
  }
}

void GtkShellApplication::onOpen(GApplication*, GFile** files, gint count, gchar*, gpointer data) {
  auto* self = static_cast<GtkShellApplication*>(data);
  std::vector<std::string> urls;
  for (gint i = 0; i < count; ++i) {
    gchar* uri = g_file_get_uri(files[i]);
    urls.emplace_back(uri);
    g_free(uri);
  }
  if (self->handler_) self->handler_(std::move(urls));
}

void GtkShellApplication::onActivate(GApplication*, gpointer data) {
  auto* self = static_cast<GtkShellApplication*>(data);
  if (self->handler_) self->handler_({});
}

// Runs when the application's loop has ended: by quit(), or by GTK at the end of the session.
void GtkShellApplication::onShutdown(GApplication* application, gpointer data) {
  auto* self = static_cast<GtkShellApplication*>(data);
  // GTK's answer to the session manager is queued; the process may end right after.
  if (GDBusConnection* bus = g_application_get_dbus_connection(application))
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  if (!self->loop_.quitWasCalled() && self->ending_) self->ending_();
}

}  // namespace qn
