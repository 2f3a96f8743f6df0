#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qn::test {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets or unsets a process environment variable for the scope, restoring it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Standard output (descriptor 1) goes to a file while this lives, so a test can wait for a line
// that another thread writes. Restored when destroyed, and what was captured is printed then
// when the test has failed.
class CapturedStdout {
 public:
  CapturedStdout();
  ~CapturedStdout();
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;
  // What has been written so far.
  std::string text() const;
  // Waits until the text holds the piece.
  bool waitFor(const std::string& piece, double seconds = 20) const;

 private:
  TempDir dir_;
  std::string path_ = dir_.file("stdout");
  int saved_ = -1;
};

// How a tool ended (-1 when it could not be started) and what it printed on standard output.
struct ToolResult {
  int status = -1;
  std::string out;
};

// Runs a tool to its end on the calling thread; argv[0] is the tool's path. What it prints on
// standard error is dropped.
ToolResult runTool(const std::vector<std::string>& argv);

// What a tool run to its end printed on standard output, for callers that only read it.
std::string toolOutput(const std::vector<std::string>& argv);

// Polls until the condition holds or the seconds run out; returns the last result.
template <typename Condition>
bool eventually(Condition condition, double seconds);

}  // namespace qn::test

#include <chrono>
#include <thread>

template <typename Condition>
bool qn::test::eventually(Condition condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}
