#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "base/ChildProcess.h"
#include "base/Files.h"

namespace qn::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qn-test-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  if (const char* old = std::getenv(name)) previous_ = old;
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

ToolResult runTool(const std::vector<std::string>& argv) {
  ToolResult result;
  if (argv.empty()) return result;
  SpawnOptions options;
  options.executable = argv.front();
  options.arguments.assign(argv.begin() + 1, argv.end());
  options.standardError = ChildOutput::null();
  result.status = ChildProcess::run(options, &result.out).value_or(-1);
  return result;
}

CapturedStdout::CapturedStdout() {
  std::cout.flush();
  std::fflush(stdout);
  const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (file < 0) return;
  saved_ = ::dup(STDOUT_FILENO);
  ::dup2(file, STDOUT_FILENO);
  ::close(file);
}

CapturedStdout::~CapturedStdout() {
  if (saved_ < 0) return;
  const std::string captured = text();
  ::dup2(saved_, STDOUT_FILENO);
  ::close(saved_);
  // What a failing test printed meanwhile, its own failure messages among it, is not lost.
  if (::testing::Test::HasFailure()) std::cout << captured << std::flush;
}

std::string CapturedStdout::text() const {
  std::cout.flush();
  std::fflush(stdout);
  return readFile(path_).value_or("");
}

bool CapturedStdout::waitFor(const std::string& piece, double seconds) const {
  return eventually([&] { return text().find(piece) != std::string::npos; }, seconds);
}

std::string toolOutput(const std::vector<std::string>& argv) {
  return runTool(argv).out;
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace qn::test
