#include "tests/e2e/gtk/TestDesktop.h"

#include <gtest/gtest.h>

// After gtest: X11's headers define macros such as None that clash with its names.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <sstream>

namespace qn::test {

GtkBackend& desktop() {
  static GtkBackend backend;
  static const bool ready = [] {
    static char name[] = "gtk_backend_test";
    static char* args[] = {name, nullptr};
    int argc = 1;
    char** argv = args;
    return backend.init(argc, argv);
  }();
  if (!ready) {
    ADD_FAILURE() << "no display; run the tests under with-desktop.sh";
    std::abort();
  }
  return backend;
}

std::optional<std::string> findXWindow(const std::string& title) {
  ToolResult found = runToolSpinning({"/usr/bin/xdotool", "search", "--name", "^" + title + "$"});
  std::istringstream lines(found.out);
  std::string id;
  if (found.status != 0 || !std::getline(lines, id) || id.empty()) return std::nullopt;
  return id;
}

std::optional<XWindowInfo> xWindowInfo(const std::string& id) {
  ToolResult shown = runToolSpinning({"/usr/bin/xwininfo", "-id", id});
  if (shown.status != 0) return std::nullopt;
  XWindowInfo info;
  std::istringstream lines(shown.out);
  std::string line;
  auto number = [&line](const char* label, int& value) {
    if (line.find(label) != std::string::npos) value = std::stoi(line.substr(line.find(':') + 1));
  };
  while (std::getline(lines, line)) {
    number("Absolute upper-left X:", info.x);
    number("Absolute upper-left Y:", info.y);
    number("Width:", info.width);
    number("Height:", info.height);
    if (line.find("Map State: IsViewable") != std::string::npos) info.viewable = true;
  }
  return info;
}

std::string activeXWindow() {
  std::string id = runToolSpinning({"/usr/bin/xdotool", "getactivewindow"}).out;
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

// An EWMH _NET_CLOSE_WINDOW request on the root window, as pagers send it; openbox answers it
// exactly as it answers a click on the close button.
void askWindowManagerToClose(const std::string& id) {
  GdkDisplay* display = gdk_display_get_default();
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(id);
  event.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_CLOSE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // the request comes from a pager
  XSendEvent(xdisplay, DefaultRootWindow(xdisplay), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(xdisplay);
}

}  // namespace qn::test
