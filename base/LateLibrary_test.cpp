#include "base/LateLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace qn {
namespace {

using Length = size_t (*)(const char*);

TEST(LateLibrary, BindsTheCallsOfAnInstalledLibrary) {
  LateLibrary library("libc.so.6");
  Length length = nullptr;
  library.bind(length, "strlen");
  ASSERT_TRUE(library.complete());
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("QUENTRA"), 7u);
}

// One missing call leaves the library incomplete, however many are found after it.
TEST(LateLibrary, AMissingCallOrLibraryLeavesItIncomplete) {
  LateLibrary library("libc.so.6");
  Length missing = nullptr;
  Length length = nullptr;
  library.bind(missing, "qn_no_such_call");
  library.bind(length, "strlen");
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(length, nullptr);
  EXPECT_FALSE(library.complete());

  LateLibrary absent("libqn-no-such-library.so.1");
  EXPECT_FALSE(absent.complete());
  Length none = +[](const char*) -> size_t { return 0; };
  absent.bind(none, "strlen");
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(absent.complete());
}

}  // namespace
}  // namespace qn
