// One shell per data directory and user, with the built shell: a second launch brings the window
// back, and another user of the machine can neither hand this user's shell links nor keep it
// from starting, whatever it runs on its own session bus.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/ChildProcess.h"
#include "base/Files.h"
#include "base/Text.h"
#include "tests/e2e/shell/ShellDesktop.h"
#include "tests/support/FakeHttpServer.h"

namespace qn {
namespace {

using ShellInstancesTest = test::ShellDesktopTest;

TEST_F(ShellInstancesTest, ASecondLaunchWithoutALinkBringsTheWindowBack) {
  const int port = test::unusedPort();
  auto first = launch(QN_BUNDLE_DIR, port);
  ASSERT_TRUE(waitForPage());
  const auto windows = test::shellWindowsOnceThere(1);
  ASSERT_EQ(windows.size(), 1u);
  test::toolOutput({"/usr/bin/xdotool", "windowactivate", "--sync", windows[0]});
  test::toolOutput({"/usr/bin/xdotool", "key", "--clearmodifiers", "ctrl+h"});
  ASSERT_TRUE(test::eventually([] { return test::shellWindows().empty(); }, 10));

  auto second = launch(QN_BUNDLE_DIR, port);
  ASSERT_TRUE(second->waitForExit(10));
  EXPECT_EQ(second->terminationStatus(), 0);
  EXPECT_TRUE(test::eventually([] { return test::shellWindows().size() == 1; }, 10))
      << "the running shell's window is back";
  EXPECT_TRUE(test::pageEvents(log()).empty()) << "nothing is handed to the page";
  stop(first);
}

// A user of this machine made for the test, with a home, a runtime folder and a session bus of
// its own, as a desktop gives each user. Needs root; removed with what it ran.
class OtherUser {
 public:
  OtherUser() {
    const std::string candidate = "qn-other-" + std::to_string(::getpid());
    if (ChildProcess::run(quiet(
            "/usr/sbin/useradd",
            {"--no-create-home", "--shell", "/usr/sbin/nologin", "--user-group", candidate})) != 0)
      return;
    name_ = candidate;
    const passwd* entry = ::getpwnam(name_.c_str());
    if (!entry) return;
    uid_ = entry->pw_uid;
    gid_ = entry->pw_gid;
    for (const std::string& folder : {home(), runtime()}) {
      createDirectories(folder);
      ::chmod(folder.c_str(), 0700);
      if (::chown(folder.c_str(), uid_, gid_) != 0) return;
    }
    ::chmod(folders_.path().c_str(), 0755);
    std::string address;
    SpawnOptions bus =
        as("/usr/bin/dbus-daemon", {"--session", "--print-address", "--fork", "--print-pid"});
    if (ChildProcess::run(bus, &address) != 0) return;
    const auto lines = split(address, '\n', true);
    if (lines.size() < 2) return;
    busAddress_ = lines[0];
    busPid_ = std::atoi(lines[1].c_str());
  }
  ~OtherUser() {
    for (const auto& process : started_) {
      process->sendSignal(SIGTERM);
      if (!process->waitForExit(10)) process->sendSignal(SIGKILL);
      process->waitForExit(5);
    }
    if (busPid_ > 0) ::kill(busPid_, SIGTERM);
    if (!name_.empty()) ChildProcess::run(quiet("/usr/sbin/userdel", {"--force", name_}));
  }
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;

  bool ready() const { return !busAddress_.empty(); }

  // Starts a program as this user, on its session bus and the test's display.
  std::shared_ptr<ChildProcess> start(const std::string& executable,
                                      std::vector<std::string> arguments) {
    auto process = ChildProcess::spawn(as(executable, std::move(arguments)), nullptr);
    if (process) started_.push_back(process);
    return process;
  }
  // Runs a program as this user to its end; its exit status.
  std::optional<int> run(const std::string& executable, std::vector<std::string> arguments) {
    return ChildProcess::run(as(executable, std::move(arguments)));
  }

 private:
  static SpawnOptions quiet(const std::string& executable, std::vector<std::string> arguments) {
    SpawnOptions options;
    options.executable = executable;
    options.arguments = std::move(arguments);
    options.standardOutput = ChildOutput::null();
    options.standardError = ChildOutput::null();
    return options;
  }
  std::string home() const { return folders_.file("home"); }
  std::string runtime() const { return folders_.file("runtime"); }

  SpawnOptions as(const std::string& executable, std::vector<std::string> arguments) const {
    const char* display = std::getenv("DISPLAY");
    SpawnOptions options;
    options.executable = "/usr/bin/setpriv";
    options.arguments = {"--reuid=" + std::to_string(uid_),
                         "--regid=" + std::to_string(gid_),
                         "--clear-groups",
                         "--",
                         "/usr/bin/env",
                         "-i",
                         "HOME=" + home(),
                         "USER=" + name_,
                         "PATH=/usr/bin:/bin",
                         "DISPLAY=" + std::string(display ? display : ""),
                         "XDG_RUNTIME_DIR=" + runtime(),
                         "QUENTRA_LANG=en"};
    if (!busAddress_.empty())
      options.arguments.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    options.arguments.push_back(executable);
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.standardError = ChildOutput::null();
    return options;
  }

  test::TempDir folders_;
  std::string name_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::string busAddress_;
  pid_t busPid_ = -1;
  std::vector<std::shared_ptr<ChildProcess>> started_;
};

// The names on this user's session bus that a shell owns.
std::vector<std::string> shellNames() {
  std::vector<std::string> names;
  const std::string listed = test::toolOutput(
      {"/usr/bin/gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
       "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"});
  for (const std::string& piece : split(listed, '\'', true)) {
    if (piece.starts_with("app.quentra.shell.d")) names.push_back(piece);
  }
  return names;
}

TEST_F(ShellInstancesTest, AnotherUserCanNeitherReachThisUsersShellNorKeepItFromStarting) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a second user needs root";
  OtherUser other;
  ASSERT_TRUE(other.ready());
  const std::string shell = std::string(QN_BUNDLE_DIR) + "/Contents/MacOS/QUENTRA";

  // The other user starts first, claiming this user's data directory on its own bus.
  auto squatter =
      other.start(shell, {"--port", std::to_string(test::unusedPort()), "--data-dir", dataDir_});
  ASSERT_TRUE(test::eventually([] { return test::shellWindows().size() == 1; }, 20))
      << "the other user's shell runs";

  // This user's shell starts and shows its page all the same.
  const int port = test::unusedPort();
  auto mine = launch(QN_BUNDLE_DIR, port);
  ASSERT_TRUE(waitForPage());
  EXPECT_TRUE(test::eventually([] { return test::shellWindows().size() == 2; }, 10));
  ASSERT_EQ(shellNames().size(), 1u);

  // The other user hands a link for this data directory: it reaches its own shell, if any.
  const std::string evil = "quentra://skills/ask?q=evil";
  EXPECT_EQ(other.run(shell, {"--port", std::to_string(port), "--data-dir", dataDir_, evil}), 0);
  // Straight to this user's bus, it is turned away.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_TRUE(address);
  const std::string name = shellNames()[0];
  std::string path = "/" + name;
  for (char& c : path) c = c == '.' ? '/' : c;
  EXPECT_NE(other.run("/usr/bin/gdbus",
                      {"call", "--address", address, "--dest", name, "--object-path", path,
                       "--method", "org.freedesktop.Application.Open", "['" + evil + "']", "{}"}),
            0);

  // This user's own link arrives, and only it.
  auto handing = launch(QN_BUNDLE_DIR, port, {"quentra://skills/ask?q=mine"});
  ASSERT_TRUE(handing->waitForExit(10));
  EXPECT_EQ(handing->terminationStatus(), 0);
  ASSERT_TRUE(test::eventually([&] { return !test::pageEvents(log()).empty(); }, 10)) << log();
  EXPECT_EQ(test::pageEvents(log()),
            (std::vector<nlohmann::json>{{{"action", "ask"}, {"q", "mine"}}}));
  EXPECT_TRUE(mine->isRunning());
  EXPECT_TRUE(squatter->isRunning());
  stop(mine);
}

}  // namespace
}  // namespace qn
