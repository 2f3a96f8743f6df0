#include "tests/e2e/support/MainContextWaits.h"

#include <glib.h>

#include <atomic>
#include <thread>

#include "base/Text.h"

namespace qn::test {

bool spinUntil(const std::function<bool()>& done, double seconds) {
  // A ticking source bounds each wait, so the deadline is seen even when nothing else happens.
  const guint tick = g_timeout_add(
      10, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
  bool met = done();
  while (!met && g_get_monotonic_time() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    // What is ready already runs before done() is asked again, so a condition that costs round
    // trips to the X server is not asked once per event; bounded, as a busy page is never idle.
    for (int ready = 0; ready < 100 && g_main_context_iteration(nullptr, FALSE); ++ready) {
    }
    met = done();
  }
  g_source_remove(tick);
  return met;
}

void spinFor(double seconds) {
  spinUntil([] { return false; }, seconds);
}

ToolResult runToolSpinning(const std::vector<std::string>& argv) {
  ToolResult result;
  std::atomic<bool> finished = false;
  std::thread worker([&] {
    result = runTool(argv);
    finished = true;
    g_main_context_wakeup(nullptr);
  });
  // Tools end on their own; the test's own time-out covers one that hangs.
  spinUntil([&] { return finished.load(); }, 3600);
  worker.join();
  return result;
}

std::string xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "/usr/bin/xdotool");
  return trimWhitespace(runToolSpinning(arguments).out);
}

}  // namespace qn::test
