#include "tests/e2e/companion/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "base/ChildProcess.h"
#include "platform/gtk/GtkDesktopSpace.h"
#include "platform/gtk/X11Clients.h"

namespace qn {

GtkCompanionBackend& backend() {
  static GtkCompanionBackend* instance = [] {
    auto* b = new GtkCompanionBackend;
    int argc = 0;
    char** argv = nullptr;
    EXPECT_TRUE(b->init(argc, argv));
    return b;
  }();
  return *instance;
}

void pointerTo(int x, int y) {
  xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

Display* xdisplay() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

FocusedWindow::FocusedWindow(const std::string& program) {
  backend();  // the X connection
  SpawnOptions options;
  options.executable = program;
  child_ = ChildProcess::spawn(options, nullptr);
  EXPECT_TRUE(child_);
  if (!child_) return;
  EXPECT_TRUE(spinUntil([&] { return !x11::windowsOf(child_->pid()).empty(); }));
  if (x11::windowsOf(child_->pid()).empty()) return;
  window = x11::windowsOf(child_->pid()).front();
  // The window manager lists a new window a moment after the X server has it.
  EXPECT_TRUE(spinUntil([&] {
    if (x11::activeWindow() != window) x11::requestActivate(window);
    x11::flush();
    return x11::activeWindow() == window && hasInputFocus();
  }));
}

FocusedWindow::~FocusedWindow() {
  if (!child_) return;
  kill(child_->pid(), SIGKILL);
  child_->waitForExit(5);
}

// The focused window may be destroyed while its ancestors are asked for: the query then fails
// instead of the X error ending the test program.
bool FocusedWindow::hasInputFocus() const {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(xdisplay(), &focus, &revert);
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  bool found = false;
  while (!found && focus != 0 && focus != PointerRoot) {
    found = focus == window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (found || !XQueryTree(xdisplay(), focus, &root, &parent, &children, &count)) break;
    if (children != nullptr) XFree(children);
    focus = parent == root ? 0 : parent;
  }
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  return found;
}

namespace {

// The viewable top-level X window with exactly the frame (root coordinates), or 0. A window
// destroyed meanwhile is passed over.
Window viewableWindowAt(Rect root) {
  Window found = 0;
  for (Window window : topLevelWindows()) {
    const auto bounds = x11::rootBounds(window);
    if (bounds && x11::isViewable(window) && sameFrame(*bounds, root)) found = window;
  }
  return found;
}

}  // namespace

bool viewableAt(Rect root) {
  return viewableWindowAt(root) != 0;
}

bool xEventsHandled() {
  GdkDisplay* display = gdk_display_get_default();
  gdk_display_sync(display);
  return spinUntil([&] { return !gdk_display_has_pending(display); });
}

bool windowDrawn(GdkWindow* window) {
  if (window == nullptr) return false;
  GdkFrameClock* clock = gdk_window_get_frame_clock(window);
  bool asked = false, painted = false;
  const gulong handler = g_signal_connect_swapped(
      clock, "after-paint", G_CALLBACK(+[](bool* p) { *p = true; }), &painted);
  // GDK paints only a window it knows to be viewable; it learns that from the X server.
  const bool met = spinUntil([&] {
    if (!asked && gdk_window_is_viewable(window)) {
      gdk_window_invalidate_rect(window, nullptr, TRUE);
      asked = true;
      painted = false;
    }
    return asked && painted;
  });
  g_signal_handler_disconnect(clock, handler);
  gdk_display_sync(gdk_window_get_display(window));
  return met;
}

bool panelDrawn(const Panel& panel) {
  const Rect root = GtkDesktopSpace::desktopToRoot(panel.frame());
  Window id = 0;
  if (!spinUntil([&] { return (id = viewableWindowAt(root)) != 0; })) return false;
  return windowDrawn(gdk_x11_window_lookup_for_display(gdk_display_get_default(), id));
}

std::unique_ptr<Panel> shownPanel(Rect frame, PanelContent* content) {
  auto panel = backend().panels().makePanel(frame, PanelRecipe{});
  panel->setContent(content);
  panel->orderFrontRegardless();
  EXPECT_TRUE(spinUntil([&] { return viewableAt(GtkDesktopSpace::desktopToRoot(frame)); }));
  EXPECT_TRUE(panelDrawn(*panel));
  return panel;
}

void pointerToPanel(const Panel& panel, Point local) {
  const Rect root = GtkDesktopSpace::desktopToRoot(panel.frame());
  pointerTo(int(std::lround(root.origin.x + local.x)), int(std::lround(root.origin.y + local.y)));
}

void clickAt(const Panel& panel, Point local, const std::string& button) {
  pointerToPanel(panel, local);
  xdotool({"click", button});
}

void saveScreenshot(const std::string& path) {
  EXPECT_EQ(test::runToolSpinning({"/usr/bin/import", "-window", "root", path}).status, 0) << path;
}

std::array<int, 3> screenPixel(Point p) {
  GdkPixbuf* one =
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), int(p.x), int(p.y), 1, 1);
  if (one == nullptr) return {-1, -1, -1};
  const guchar* px = gdk_pixbuf_get_pixels(one);
  const std::array<int, 3> rgb{px[0], px[1], px[2]};
  g_object_unref(one);
  return rgb;
}

ScreenPixels::ScreenPixels() {
  GdkWindow* root = gdk_get_default_root_window();
  pixels_ = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                       gdk_window_get_height(root));
}

ScreenPixels::~ScreenPixels() {
  g_object_unref(pixels_);
}

const unsigned char* ScreenPixels::at(Point p) const {
  return gdk_pixbuf_get_pixels(pixels_) + int(p.y) * gdk_pixbuf_get_rowstride(pixels_) +
         int(p.x) * gdk_pixbuf_get_n_channels(pixels_);
}

double ScreenPixels::brightness(Point p) const {
  const unsigned char* px = at(p);
  return (px[0] + px[1] + px[2]) / 3.0;
}

double ScreenPixels::brightest(Rect r) const {
  double best = 0;
  for (int y = int(r.origin.y); y < int(r.origin.y + r.size.height); ++y)
    for (int x = int(r.origin.x); x < int(r.origin.x + r.size.width); ++x)
      best = std::max(best, brightness(Point{double(x), double(y)}));
  return best;
}

std::vector<Window> topLevelWindows() {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> windows;
  if (XQueryTree(xdisplay(), DefaultRootWindow(xdisplay()), &root, &parent, &children, &count))
    windows.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return windows;
}

bool sameFrame(Rect a, Rect b) {
  return std::lround(a.origin.x) == std::lround(b.origin.x) &&
         std::lround(a.origin.y) == std::lround(b.origin.y) &&
         std::lround(a.size.width) == std::lround(b.size.width) &&
         std::lround(a.size.height) == std::lround(b.size.height);
}

}  // namespace qn
