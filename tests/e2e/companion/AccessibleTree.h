#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qn {

// A control's frame on screen, in root coordinates.
struct ScreenFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int centreX() const { return x + width / 2; }
  int centreY() const { return y + height / 2; }
};

// The frame of the first showing control of the process with the role ("push button",
// "toggle button", "menu item", ...) and exactly that name. The accessibility bus must have
// been running before the process started.
std::optional<ScreenFrame> showingControl(pid_t pid, const std::string& role,
                                          const std::string& name);

// What assistive technologies read of one object of a process, and the objects it holds.
struct AccessibleNode {
  std::string role;
  std::string name;
  std::string description;
  bool showing = false;
  bool focused = false;
  bool selected = false;
  std::optional<ScreenFrame> frame;
  std::vector<AccessibleNode> children;

  // The first showing object of the tree with the role, and with the name when one is given.
  const AccessibleNode* find(const std::string& role,
                             const std::optional<std::string>& name = std::nullopt) const;
  // Calls visit for every object of the tree, this one first.
  void each(const std::function<void(const AccessibleNode&)>& visit) const;
};

// The process's objects as assistive technologies read them now, from the application down;
// none when the process shows nothing.
std::optional<AccessibleNode> accessibleTree(pid_t pid);

}  // namespace qn
