#include "companion/CommandReader.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "companion/LineFramer.h"
#include "platform/sim/SimMainLoop.h"

namespace qn {
namespace {

using ::testing::ElementsAre;

TEST(ParseCommandLine, OnlyObjects) {
  struct Case {
    std::string line;
    bool object;
  };
  const std::vector<Case> cases = {
      {R"({"cmd":"keys"})", true},
      {"{}", true},
      {"[1,2]", false},
      {"\"cmd\"", false},
      {"12", false},
      {"not json", false},
      {"", false},
      {R"({"cmd":"keys"} trailing)", false},
      {R"({"cmd":"keys")", false},
      {std::string(100000, '[') + std::string(100000, ']'), false},
      {R"({"cmd":"init","pid":123456789012345678901234567890})", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseCommandLine(c.line).has_value(), c.object) << c.line.substr(0, 40);
}

TEST(ParseCommandLine, InvalidUtf8IsReplaced) {
  const auto command = parseCommandLine("{\"cmd\":\"init\",\"title\":\"a\xff\xc3(b\"}");
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ((*command)["title"], "a\xEF\xBF\xBD\xEF\xBF\xBD(b");
}

TEST(ParseCommandLine, KeepsTypesAndNesting) {
  const auto command = parseCommandLine(
      R"({"cmd":"board","tasks":[{"id":"a","done":3,"x":1.5,"shown":true,"n":null}],"big":18446744073709551615})");
  ASSERT_TRUE(command.has_value());
  const auto& task = (*command)["tasks"][0];
  EXPECT_TRUE(task["done"].is_number_integer());
  EXPECT_TRUE(task["x"].is_number_float());
  EXPECT_TRUE(task["shown"].is_boolean());
  EXPECT_TRUE(task["n"].is_null());
  EXPECT_EQ((*command)["big"].get<uint64_t>(), 18446744073709551615ull);
}

// Counts what the reader posts; runs it on the thread that calls runPending, as a main loop.
class CountingLoop : public SimMainLoop {
 public:
  void post(std::function<void()> fn) override {
    ++posted;
    SimMainLoop::post(std::move(fn));
  }
  std::atomic<int> posted{0};
};

// Runs the loop on this thread until done() holds; false after 20 s.
bool runLoopUntil(SimMainLoop& loop, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    loop.runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Writes the text into a pipe from another thread and reads commands from it on a real thread,
// while this thread runs the loop.
std::vector<std::string> readThroughPipe(const std::function<void(int)>& write) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  SimMainLoop loop;
  std::vector<std::string> seen;
  bool ended = false;
  std::thread writer([&] {
    write(fds[1]);
    ::close(fds[1]);
  });
  std::thread reader([&] {
    readCommands(
        fds[0], loop, [&](nlohmann::json command) { seen.push_back(command.value("cmd", "?")); },
        [&] {
          seen.push_back("<end>");
          ended = true;
        });
  });
  EXPECT_TRUE(runLoopUntil(loop, [&] { return ended; }));
  writer.join();
  reader.join();
  ::close(fds[0]);
  return seen;
}

void writeAll(int fd, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    ASSERT_GT(n, 0);
    at += static_cast<size_t>(n);
  }
}

TEST(ReadCommands, ArrivalOrderThenEnd) {
  const auto seen = readThroughPipe(
      [](int fd) { writeAll(fd, "{\"cmd\":\"a\"}\n[1]\n\n{\"cmd\":\"b\"}\n{\"cmd\":\"c\"}"); });
  EXPECT_THAT(seen, ElementsAre("a", "b", "c", "<end>"));
}

TEST(ReadCommands, LineBeyondLimitIsSkippedAndNextAnswered) {
  const auto seen = readThroughPipe([](int fd) {
    writeAll(fd, "{\"cmd\":\"a\",\"d\":\"");
    const std::string block(1 << 20, 'x');
    for (size_t written = 0; written <= kMaxLineBytes; written += block.size()) writeAll(fd, block);
    writeAll(fd, "\"}\n{\"cmd\":\"b\"}\n");
  });
  EXPECT_THAT(seen, ElementsAre("b", "<end>"));
}

TEST(ReadCommands, LargeLineBelowLimitArrives) {
  const auto seen = readThroughPipe([](int fd) {
    writeAll(fd, "{\"cmd\":\"frame\",\"d\":\"" + std::string(400 * 1024, 'Q') + "\"}\n");
  });
  EXPECT_THAT(seen, ElementsAre("frame", "<end>"));
}

// A writer faster than the loop: the reader stops after a few commands wait, and goes on as the
// loop takes them, in order.
TEST(ReadCommands, ReadingWaitsWhileCommandsWaitForTheLoop) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string text;
  for (int i = 0; i < 200; ++i) text += "{\"cmd\":\"c" + std::to_string(i) + "\"}\n";
  writeAll(fds[1], text);
  ::close(fds[1]);
  CountingLoop loop;
  std::vector<std::string> seen;
  std::atomic<bool> ended = false;
  std::thread reader([&] {
    readCommands(
        fds[0], loop, [&](nlohmann::json command) { seen.push_back(command.value("cmd", "?")); },
        [&] { ended = true; });
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (loop.posted < 16 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A moment in which the reader must not go on.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(loop.posted, 16);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(runLoopUntil(loop, [&] { return ended.load(); }));
  reader.join();
  ::close(fds[0]);
  ASSERT_EQ(seen.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[size_t(i)], "c" + std::to_string(i));
}

}  // namespace
}  // namespace qn
