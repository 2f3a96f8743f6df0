// One shell per data directory through the session bus, with real processes claiming
// directories the way the shell does (InstanceApp.cpp): links handed over whole and in order, a
// launch without links asking for the window, directories side by side, the id freed when its
// holder ends, and every launch alone without a session bus.
#include "platform/gtk/GtkShellApplication.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "base/ChildProcess.h"
#include "base/Files.h"
#include "base/Text.h"
#include "tests/support/TestSupport.h"

namespace qn {
namespace {

using nlohmann::json;

// One launch of the program; what it reports is read from its own file.
class Launch {
 public:
  Launch(const test::TempDir& dir, const std::string& dataDir, std::vector<std::string> urls = {},
         std::optional<std::vector<std::string>> environment = std::nullopt)
      : output_(dir.file("launch-" + std::to_string(++count_))) {
    SpawnOptions options;
    options.executable = QN_INSTANCE_APP;
    options.arguments = {output_, dataDir};
    options.arguments.insert(options.arguments.end(), urls.begin(), urls.end());
    options.environment = std::move(environment);
    process_ = ChildProcess::spawn(options, nullptr);
  }
  ~Launch() {
    if (process_ && process_->isRunning()) {
      process_->sendSignal(SIGKILL);
      process_->waitForExit(5);
    }
  }

  std::vector<json> reports() const {
    std::vector<json> lines;
    for (const std::string& line : split(readFile(output_).value_or(""), '\n', true))
      lines.push_back(json::parse(line, nullptr, false));
    return lines;
  }
  // Waits until the program has reported this many lines.
  bool reported(size_t lines, double seconds = 10) const {
    return test::eventually([&] { return reports().size() >= lines; }, seconds);
  }
  bool claimed() const { return process_ && reported(1) && reports()[0].contains("claimed"); }
  // True when the program handed its links over and ended with status 0.
  bool handedOver() const {
    return process_ && process_->waitForExit(10) && process_->terminationStatus() == 0 &&
           reports() == std::vector<json>{json{{"handedOver", true}}};
  }
  const ChildProcess& process() const { return *process_; }

 private:
  static inline int count_ = 0;
  std::string output_;
  std::shared_ptr<ChildProcess> process_;
};

class GtkShellApplicationTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string dataDir_ = dir_.file("data");
  void SetUp() override { ASSERT_TRUE(createDirectories(dataDir_)); }
};

TEST_F(GtkShellApplicationTest, LaterLaunchesHandTheirLinksOverWholeAndInOrder) {
  Launch first(dir_, dataDir_);
  ASSERT_TRUE(first.claimed());

  // Near the longest argument a program can be given.
  const std::string huge = "quentra://skills/ask?q=" + std::string(120 * 1024, 'a');
  const std::vector<std::string> links = {"quentra://skills/ask?q=say%20%22hi%22%20%5C%0A%E2%80%A8",
                                          "QUENTRA://SKILL/x", "quentra:", huge};
  Launch second(dir_, dataDir_, links);
  EXPECT_TRUE(second.handedOver());
  // The same directory spelt otherwise, through a link and with a trailing "/./".
  ASSERT_EQ(::symlink(dataDir_.c_str(), dir_.file("link").c_str()), 0);
  Launch third(dir_, dir_.file("link") + "/./");
  EXPECT_TRUE(third.handedOver());
  // Text that is not UTF-8 cannot travel; what can still arrives.
  Launch fourth(dir_, dataDir_, {"quentra://skill/\xff", "quentra://skill/ok"});
  EXPECT_TRUE(fourth.handedOver());

  ASSERT_TRUE(first.reported(4));
  const auto reports = first.reports();
  EXPECT_EQ(reports[1], (json{{"urls", links}}));
  EXPECT_EQ(reports[2], (json{{"urls", json::array()}})) << "no links: the window comes back";
  EXPECT_EQ(reports[3], (json{{"urls", {"quentra://skill/ok"}}}));
  EXPECT_TRUE(first.process().isRunning());
}

TEST_F(GtkShellApplicationTest, DataDirectoriesRunSideBySideAndAnEndedHolderFreesItsOwn) {
  const std::string other = dir_.file("other");
  Launch first(dir_, dataDir_);
  Launch second(dir_, other);
  ASSERT_TRUE(first.claimed());
  ASSERT_TRUE(second.claimed());
  EXPECT_NE(first.reports()[0], second.reports()[0]) << "ids differ";

  first.process().sendSignal(SIGKILL);
  ASSERT_TRUE(first.process().waitForExit(10));
  Launch again(dir_, dataDir_);
  EXPECT_TRUE(again.claimed()) << "the bus frees the name of a process that ended";
}

TEST_F(GtkShellApplicationTest, TheProgramsOwnQuitIsNotTheEndOfTheSession) {
  Launch first(dir_, dataDir_);
  ASSERT_TRUE(first.claimed());
  first.process().sendSignal(SIGTERM);
  ASSERT_TRUE(first.reported(2));
  EXPECT_EQ(first.reports()[1], (json{{"ended", "quit"}}));
  EXPECT_TRUE(first.process().waitForExit(10));
  EXPECT_EQ(first.process().terminationStatus(), 0);
}

TEST_F(GtkShellApplicationTest, WithoutASessionBusEveryLaunchRunsAlone) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (!std::string(*entry).starts_with("DBUS_SESSION_BUS_ADDRESS="))
      environment.emplace_back(*entry);
  }
  environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir_.file("no-bus"));
  Launch first(dir_, dataDir_, {}, environment);
  Launch second(dir_, dataDir_, {"quentra://skill/x"}, environment);
  EXPECT_TRUE(first.claimed());
  EXPECT_TRUE(second.claimed());
}

TEST(GtkShellApplicationId, OneValidIdPerResolvedDirectory) {
  const std::string id = GtkShellApplication::applicationId("/home/user/data");
  EXPECT_TRUE(g_application_id_is_valid(id.c_str())) << id;
  EXPECT_EQ(GtkShellApplication::applicationId("/home//user/./data/"), id);
  EXPECT_NE(GtkShellApplication::applicationId("/home/user/data2"), id);
  EXPECT_TRUE(id.starts_with("app.quentra.shell.d"));
}

}  // namespace
}  // namespace qn
