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

struct CountedCalls {
  Length length = nullptr;
};
int countedSetUps = 0;

bool bindCounted(LateLibrary& library, CountedCalls& calls) {
  ++countedSetUps;
  library.bind(calls.length, "strlen");
  return library.complete();
}

TEST(LateLibrary, OnceSetsTheCallsUpOnlyTheFirstTime) {
  const CountedCalls* first = LateLibrary::once<CountedCalls>("libc.so.6", bindCounted);
  const CountedCalls* second = LateLibrary::once<CountedCalls>("libc.so.6", bindCounted);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(countedSetUps, 1);
  EXPECT_EQ(first->length("brinket"), 7u);
}

struct RefusedCalls {
  Length length = nullptr;
};
int refusedSetUps = 0;

// The library opens and its call is found, but the set-up says the calls may not be used.
bool refuse(LateLibrary& library, RefusedCalls& calls) {
  ++refusedSetUps;
  library.bind(calls.length, "strlen");
  return false;
}

TEST(LateLibrary, OnceKeepsARefusalWithoutTryingAgain) {
  EXPECT_EQ(LateLibrary::once<RefusedCalls>("libc.so.6", refuse), nullptr);
  EXPECT_EQ(LateLibrary::once<RefusedCalls>("libc.so.6", refuse), nullptr);
  EXPECT_EQ(refusedSetUps, 1);
}

}  // namespace
}  // namespace qn
