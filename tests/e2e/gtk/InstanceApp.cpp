// A program that claims a data directory the way the shell does and writes, one JSON line each
// to the file named first, what happens to it: claimed or handed over, the links later launches
// hand it, and how its loop ended. SIGTERM quits the loop as the program's own quit does.
//
// Usage: qn_instance_app OUTPUT DATA_DIR [URL...]
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/SignalWatch.h"
#include "platform/gtk/GtkMainLoop.h"
#include "platform/gtk/GtkShellApplication.h"

int main(int argc, char** argv) {
  if (argc < 3 || !gtk_init_check(&argc, &argv)) return 2;
  const std::string output = argv[1];
  const auto report = [&output](const nlohmann::json& line) {
    qn::appendToFile(output, line.dump() + "\n");
  };
  qn::GtkMainLoop loop;
  qn::GtkShellApplication application(loop);
  const std::vector<std::string> urls(argv + 3, argv + argc);
  const bool claimed = application.claim(argv[2], urls, [&](std::vector<std::string> handed) {
    report({{"urls", handed}});
  });
  if (!claimed) {
    report({{"handedOver", true}});
    // As the shell does: a GtkApplication leaves the bus only through its own run.
    std::_Exit(0);
  }
  bool sessionEnded = false;
  application.watchEnd([&] { sessionEnded = true; });
  qn::watchTerminationSignals([&loop](int) { loop.post([&loop] { loop.quit(); }); });
  report({{"claimed", qn::GtkShellApplication::applicationId(argv[2])}});
  loop.run();
  report({{"ended", sessionEnded ? "session" : "quit"}});
  return 0;
}
