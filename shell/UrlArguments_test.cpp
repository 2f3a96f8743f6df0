#include "shell/UrlArguments.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(UrlArguments, PicksTheAppsOwnURLsFromTheArguments) {
  EXPECT_EQ(urlArguments({"--port", "9", "quentra://skill/a", "QUENTRA://x", "http://x", "-d", "/d",
                          "quentra:"}),
            (std::vector<std::string>{"quentra://skill/a", "QUENTRA://x", "quentra:"}));
}

}  // namespace
}  // namespace qn
