#include "shell/ServiceAnswers.h"

#include <nlohmann/json.hpp>

#include "base/JsonMembers.h"

namespace qn {

std::optional<int64_t> runningThreadsIn(std::string_view body) {
  return intMember(nlohmann::json::parse(body, nullptr, false), "running");
}

PendingUpdate parsePendingUpdate(std::string_view text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  return {stringMember(json, "stagingAppPath").value_or(""),
          stringMember(json, "currentAppPath").value_or("")};
}

}  // namespace qn
