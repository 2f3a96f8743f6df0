#include "base/Processes.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include "base/Decimal.h"
#include "base/Files.h"
#include "base/Text.h"

namespace qn {

namespace {

// The fields of /proc/<pid>/stat after the command name, which may itself hold blanks and
// parentheses; field 3 (the state) comes first.
std::optional<std::vector<std::string>> statFields(pid_t pid) {
  const auto stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  const size_t close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  return split(std::string_view(*stat).substr(close + 1), ' ', true);
}

std::string procPath(pid_t pid, const char* entry) {
  return "/proc/" + std::to_string(pid) + "/" + entry;
}

// The command name between the first "(" and the last ")" of /proc/<pid>/stat.
std::optional<std::string> commandName(pid_t pid) {
  const auto stat = readFile(procPath(pid, "stat"));
  if (!stat) return std::nullopt;
  const size_t open = stat->find('(');
  const size_t close = stat->rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  return stat->substr(open + 1, close - open - 1);
}

// None when the process is gone.
std::optional<std::string> commandLineFromProc(pid_t pid) {
  auto arguments = readFile(procPath(pid, "cmdline"));
  if (!arguments) return std::nullopt;
  while (!arguments->empty() && arguments->back() == '\0') arguments->pop_back();
  std::replace(arguments->begin(), arguments->end(), '\0', ' ');
  if (arguments->empty()) {
    const auto name = commandName(pid);
    if (!name) return std::nullopt;
    *arguments = "[" + *name + "]";
  }
  return isValidUtf8(*arguments) ? *arguments : std::string();
}

}  // namespace

bool processExists(pid_t pid) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  const auto fields = statFields(pid);
  // Without /proc the signal test is all there is.
  if (!fields || fields->empty()) return true;
  return (*fields)[0] != "Z" && (*fields)[0] != "X";
}

bool signalProcess(pid_t pid, int sig) {
  return pid > 0 && ::kill(pid, sig) == 0;
}

std::optional<unsigned long long> processStartTime(pid_t pid) {
  const auto fields = statFields(pid);
  // Field 22 overall is the 20th after the command name.
  if (!fields || fields->size() < 20) return std::nullopt;
  const auto value = parseInt64((*fields)[19]);
  if (!value || *value < 0) return std::nullopt;
  return static_cast<unsigned long long>(*value);
}

std::optional<pid_t> parentProcessId(pid_t pid) {
  const auto fields = statFields(pid);
  if (!fields || fields->size() < 2) return std::nullopt;
  const auto value = parseInt32((*fields)[1]);
  if (!value) return std::nullopt;
  return static_cast<pid_t>(*value);
}

std::string processCommandLine(pid_t pid) {
  if (pid <= 0) return {};
  return commandLineFromProc(pid).value_or("");
}

std::optional<std::vector<std::string>> processTable() {
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc", error);
  if (error) return std::nullopt;
  std::vector<std::pair<pid_t, std::string>> lines;
  for (const auto& entry : entries) {
    const auto pid = parseInt32(entry.path().filename().string());
    if (!pid || *pid <= 0) continue;
    // A process that ends while the list is read is left out, as ps leaves it out.
    const auto parent = parentProcessId(*pid);
    const auto command = commandLineFromProc(*pid);
    if (!parent || !command) continue;
    lines.emplace_back(*pid, std::to_string(*pid) + " " + std::to_string(*parent) + " " + *command);
  }
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> table;
  for (auto& line : lines) table.push_back(std::move(line.second));
  return table;
}

void sleepSeconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace qn
