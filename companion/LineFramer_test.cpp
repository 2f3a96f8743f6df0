#include "companion/LineFramer.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qn {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> frame(const std::vector<std::string>& chunks, size_t limit) {
  LineFramer framer(limit);
  std::vector<std::string> lines;
  const auto keep = [&](std::string_view line) { lines.emplace_back(line); };
  for (const auto& chunk : chunks) framer.feed(chunk, keep);
  framer.finish(keep);
  return lines;
}

TEST(LineFramer, LinesAcrossChunks) {
  EXPECT_THAT(frame({"ab", "c\nd", "e\r\n\nf"}, 100), ElementsAre("abc", "de", "", "f"));
}

TEST(LineFramer, OverlongLineSkippedWholeAndNextKept) {
  // The limit is crossed in the middle of a chunk and again in later chunks.
  EXPECT_THAT(frame({"ok\n0123", "456789", "abc\nnext\n"}, 8), ElementsAre("ok", "next"));
  EXPECT_THAT(frame({"12345678\n123456789\n"}, 8), ElementsAre("12345678"));
  EXPECT_THAT(frame({"123456789"}, 8), ElementsAre());
}

}  // namespace
}  // namespace qn
