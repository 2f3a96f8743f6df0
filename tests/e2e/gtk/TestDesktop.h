#pragma once

#include <optional>
#include <string>

#include "platform/gtk/GtkBackend.h"
#include "tests/e2e/support/MainContextWaits.h"

namespace qn::test {

// The process's one backend, initialised on first use; GTK can be initialised only once.
GtkBackend& desktop();

// What the X server knows about one window.
struct XWindowInfo {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;
};

// The X window whose title is exactly title, found the way other programs find it.
std::optional<std::string> findXWindow(const std::string& title);
std::optional<XWindowInfo> xWindowInfo(const std::string& id);
std::string activeXWindow();
// Asks the window manager to close the window, the request its close button makes too.
void askWindowManagerToClose(const std::string& id);

}  // namespace qn::test
