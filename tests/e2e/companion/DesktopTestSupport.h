#pragma once

// What the companion's desktop tests share: the backend, the main context, the real pointer.
// X11 defines None and friends as macros, which gtest's own names must not meet: gtest first.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/ChildProcess.h"
#include "platform/gtk/GtkCompanionBackend.h"
#include "tests/e2e/support/MainContextWaits.h"

namespace qn {

GtkCompanionBackend& backend();

using test::spinFor;
using test::spinUntil;
using test::xdotool;

// Moves the real pointer to the point in root coordinates.
void pointerTo(int x, int y);

Display* xdisplay();

// A normal application window, started from the program, that has the keyboard focus once made.
class FocusedWindow {
 public:
  explicit FocusedWindow(const std::string& program);
  ~FocusedWindow();
  // The keyboard focus is on the window or inside it.
  bool hasInputFocus() const;
  unsigned long window = 0;

 private:
  std::shared_ptr<ChildProcess> child_;
};

// Whether a viewable top-level window has exactly the frame (root coordinates).
bool viewableAt(Rect root);

// The root window's children, bottom to top. Any of them may be gone by the time it is asked
// about: ask through the x11 helpers, which pass over a window destroyed meanwhile.
std::vector<Window> topLevelWindows();

// The two frames are the same in whole pixels.
bool sameFrame(Rect a, Rect b);

// Waits until this process has handled every event the X server had sent it by now: what the
// tools before did with the pointer and keyboard has reached its windows.
bool xEventsHandled();

// Waits until the window has laid out and painted a frame begun after the call, and the X
// server has what it drew: what was added, moved or hidden before is on screen and takes the
// pointer where it shows.
bool windowDrawn(GdkWindow* window);

// The same for the panel, once its window is viewable where its frame says.
bool panelDrawn(const Panel& panel);

// A panel shown at the frame (desktop coordinates) with the content, drawn at least once.
std::unique_ptr<Panel> shownPanel(Rect frame, PanelContent* content);

// Moves the real pointer to a point of the panel's content (top-down, from its top left).
void pointerToPanel(const Panel& panel, Point local);

// Clicks a point of the panel's content with the real pointer (button 1 by default).
void clickAt(const Panel& panel, Point local, const std::string& button = "1");

// Saves a picture of the whole screen to the file, for a person to look at.
void saveScreenshot(const std::string& path);

// Red, green and blue of one pixel of the screen (root coordinates), read back from the X server.
std::array<int, 3> screenPixel(Point p);

// The whole screen's pixels, read back from the X server when made; points in root coordinates.
class ScreenPixels {
 public:
  ScreenPixels();
  ~ScreenPixels();
  ScreenPixels(const ScreenPixels&) = delete;
  ScreenPixels& operator=(const ScreenPixels&) = delete;
  // Red, green and blue of the pixel, 0 to 255 each.
  const unsigned char* at(Point p) const;
  // Mean of red, green and blue, 0 to 255.
  double brightness(Point p) const;
  // The brightest pixel of a rectangle.
  double brightest(Rect r) const;

 private:
  GdkPixbuf* pixels_;
};

}  // namespace qn
