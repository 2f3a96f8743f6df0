#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

// The number of running AI threads in the body of the service's thread-state answer: its
// "running" member when that is an integral number within 64 bits, else none.
std::optional<int64_t> runningThreadsIn(std::string_view body);

// What the service's staged-update file names; a member that is missing, empty or not a string
// is empty, and so is everything in a file that is not a JSON object.
struct PendingUpdate {
  std::string stagingAppPath;
  std::string currentAppPath;

  bool operator==(const PendingUpdate&) const = default;
};

PendingUpdate parsePendingUpdate(std::string_view text);

}  // namespace qn
