#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/MainLoop.h"

namespace qn {

// The command a line carries: a JSON object, or none for anything else. Invalid UTF-8 is
// replaced with U+FFFD before parsing. Never throws.
std::optional<nlohmann::json> parseCommandLine(std::string_view line);

// Reads commands from fd until its end, on the calling thread. Each object is posted to the
// loop in arrival order; atEnd is posted once at the end of input. Reading pauses while a few
// commands wait for the loop, so the loop must run while this reads.
void readCommands(int fd, MainLoop& loop, std::function<void(nlohmann::json)> handle,
                  std::function<void()> atEnd);

}  // namespace qn
