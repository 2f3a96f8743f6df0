#include "base/Processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "base/ChildProcess.h"
#include "base/Text.h"

namespace qn {
namespace {

TEST(Processes, AZombieCountsAsGone) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ASSERT_GT(pid, 0);
  // Not reaped yet: kill(pid, 0) still succeeds, but the process is gone.
  ASSERT_TRUE(::kill(pid, 0) == 0);
  for (int i = 0; i < 200 && processExists(pid); ++i) sleepSeconds(0.01);
  EXPECT_FALSE(processExists(pid));
  ::waitpid(pid, nullptr, 0);
  EXPECT_FALSE(processExists(pid));
}

TEST(Processes, LiveProcessFacts) {
  EXPECT_TRUE(processExists(::getpid()));
  EXPECT_FALSE(processExists(0));
  EXPECT_FALSE(processExists(-1));
  EXPECT_EQ(parentProcessId(::getpid()), ::getppid());
  const auto start = processStartTime(::getpid());
  ASSERT_TRUE(start);
  EXPECT_EQ(processStartTime(::getpid()), start);

  SpawnOptions options;
  options.executable = "/bin/sleep";
  options.arguments = {"30"};
  auto child = ChildProcess::spawn(options, nullptr);
  ASSERT_TRUE(child);
  EXPECT_TRUE(processExists(child->pid()));
  EXPECT_GE(processStartTime(child->pid()).value_or(0), *start);
  EXPECT_EQ(parentProcessId(child->pid()), ::getpid());
  child->sendSignal(SIGKILL);
  child->waitForExit(5);
  EXPECT_FALSE(processExists(child->pid()));
  EXPECT_EQ(processStartTime(child->pid()), std::nullopt);
}

// The command lines read from /proc are the ones ps shows, so the substring tests made on them
// keep their meaning.
TEST(Processes, CommandLinesAreThoseOfPs) {
  SpawnOptions options;
  options.executable = "/bin/bash";
  options.arguments = {"-c", "sleep 30 & wait", "bash", "two words"};
  // Its own group, so that the sleep goes with it.
  options.newSession = true;
  auto child = ChildProcess::spawn(options, nullptr);
  ASSERT_TRUE(child);
  const auto ps = [](const std::vector<std::string>& arguments) {
    SpawnOptions psOptions;
    psOptions.executable = "/bin/ps";
    psOptions.arguments = arguments;
    std::string output;
    EXPECT_TRUE(ChildProcess::run(psOptions, &output));
    return output;
  };
  const std::string command = "/bin/bash -c sleep 30 & wait bash two words";
  // Until the child has started bash, it shows this test's own command line.
  std::string mine;
  for (int i = 0; i < 500 && mine != command; ++i) {
    sleepSeconds(0.01);
    mine = processCommandLine(child->pid());
  }
  const std::string pid = std::to_string(child->pid());
  const std::string expected = ps({"-p", pid, "-o", "command="});
  const auto table = processTable();
  child->sendSignalToGroup(SIGKILL);
  child->waitForExit(5);

  EXPECT_EQ(mine, command);
  EXPECT_EQ(expected, command + "\n");
  EXPECT_EQ(processCommandLine(child->pid()), "");
  ASSERT_TRUE(table);
  const std::string line = pid + " " + std::to_string(::getpid()) + " " + command;
  EXPECT_NE(std::find(table->begin(), table->end(), line), table->end()) << line;
  const std::string self = std::to_string(::getpid()) + " " + std::to_string(::getppid()) + " " +
                           trimWhitespace(ps({"-p", std::to_string(::getpid()), "-o", "command="}));
  EXPECT_NE(std::find(table->begin(), table->end(), self), table->end()) << self;
  EXPECT_TRUE(std::is_sorted(table->begin(), table->end(), [](const auto& a, const auto& b) {
    return std::stoi(a) < std::stoi(b);
  }));
  EXPECT_EQ(processCommandLine(999999999), "");
  EXPECT_EQ(processCommandLine(0), "");
  // A kernel thread has no arguments; ps shows its name in brackets.
  EXPECT_EQ(processCommandLine(2), trimWhitespace(ps({"-p", "2", "-o", "command="})));
}

}  // namespace
}  // namespace qn
