#pragma once

// Waiting in desktop tests: on a condition, while this process's main context keeps running, so
// its windows answer the window manager and the tools that drive them.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace qn::test {

// Runs the main context until done() holds or the time is up (generous, for a loaded machine);
// returns whether it held. done() is called once per pass, so it may consume what it finds.
bool spinUntil(const std::function<bool()>& done, double seconds = 20);

// Runs the main context for the seconds. Only for letting time pass that the test is about (a
// delay the program must keep, or a moment in which nothing must happen).
void spinFor(double seconds);

// Runs a tool to its end (argv[0] is its path) while the main context keeps running, so that the
// tool may wait for this process's windows (xdotool --sync, a resize the window manager
// negotiates with the window).
ToolResult runToolSpinning(const std::vector<std::string>& argv);

// Runs /usr/bin/xdotool with the arguments as runToolSpinning does; what it printed, without the
// trailing line break.
std::string xdotool(std::vector<std::string> arguments);

}  // namespace qn::test
