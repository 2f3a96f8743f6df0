#include "shell/ServiceAnswers.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(ServiceAnswersTest, RunningThreadsAreAnIntegralNumberWithin64Bits) {
  struct Case {
    const char* body;
    std::optional<int64_t> count;
  };
  const Case cases[] = {
      {R"({"running": 2})", 2},
      {R"({"running": 3.0})", 3},
      {R"({"running": -1})", -1},
      {R"({"running": 9223372036854775807})", INT64_MAX},
      {R"({"running": 2.5})", std::nullopt},
      {R"({"running": "2"})", std::nullopt},
      {R"({"running": true})", std::nullopt},
      {R"({"running": null})", std::nullopt},
      {R"({"count": 2})", std::nullopt},
      {R"([{"running": 2}])", std::nullopt},
      {R"({"running": 2)", std::nullopt},
      {"", std::nullopt},
      // Integral, but no 64-bit count: these used to convert with undefined behaviour or wrap
      // around to a negative count.
      {R"({"running": 1e300})", std::nullopt},
      {R"({"running": -1e19})", std::nullopt},
      {R"({"running": 9223372036854775808.0})", std::nullopt},
      {R"({"running": 18446744073709551615})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(runningThreadsIn(c.body), c.count) << c.body;
}

TEST(ServiceAnswersTest, PendingUpdateTakesNonEmptyStringsOnly) {
  struct Case {
    const char* text;
    PendingUpdate pending;
  };
  const Case cases[] = {
      {R"({"stagingAppPath": "/tmp/new.app", "currentAppPath": "/opt/QUENTRA.app"})",
       {"/tmp/new.app", "/opt/QUENTRA.app"}},
      {R"({"stagingAppPath": "/tmp/new.app"})", {"/tmp/new.app", ""}},
      {R"({"stagingAppPath": 7, "currentAppPath": ["/x"]})", {"", ""}},
      {R"({"stagingAppPath": "", "currentAppPath": ""})", {"", ""}},
      {R"(["/tmp/new.app"])", {"", ""}},
      {"{oops", {"", ""}},
      {"", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsePendingUpdate(c.text), c.pending) << c.text;
}

}  // namespace
}  // namespace qn
