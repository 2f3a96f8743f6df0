#include "companion/CommandReader.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <simdjson.h>

#include "base/Text.h"
#include "companion/LineFramer.h"

namespace qn {

namespace {

nlohmann::json convert(simdjson::dom::element element) {
  switch (element.type()) {
    case simdjson::dom::element_type::OBJECT: {
      nlohmann::json object = nlohmann::json::object();
      for (auto field : simdjson::dom::object(element))
        object[std::string(field.key)] = convert(field.value);
      return object;
    }
    case simdjson::dom::element_type::ARRAY: {
      nlohmann::json array = nlohmann::json::array();
      for (auto item : simdjson::dom::array(element)) array.push_back(convert(item));
      return array;
    }
    case simdjson::dom::element_type::STRING:
      return std::string(std::string_view(element));
    case simdjson::dom::element_type::INT64:
      return int64_t(element);
    case simdjson::dom::element_type::UINT64:
      return uint64_t(element);
    case simdjson::dom::element_type::DOUBLE:
      return double(element);
    case simdjson::dom::element_type::BOOL:
      return bool(element);
    case simdjson::dom::element_type::NULL_VALUE:
      return nullptr;
  }
  return nullptr;
}

// Lines read but not yet handled on the main loop, at most kMaxWaitingLines of them: a writer
// faster than the companion is held back by the pipe instead of its lines piling up in memory.
constexpr size_t kMaxWaitingLines = 16;

class WaitingLines {
 public:
  void waitForRoom() {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return count_ < kMaxWaitingLines; });
    ++count_;
  }
  void taken() {
    {
      std::lock_guard lock(mutex_);
      --count_;
    }
    drained_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable drained_;
  size_t count_ = 0;
};

}  // namespace

std::optional<nlohmann::json> parseCommandLine(std::string_view line) {
  // One parser and one padded buffer per thread keep their memory between lines, so a stream
  // of large frames costs no fresh allocation per line.
  thread_local simdjson::dom::parser parser;
  thread_local std::string padded;
  const auto parse = [](std::string_view text, simdjson::dom::element& root) {
    padded.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    padded.assign(text);
    return parser.parse(padded.data(), padded.size(), false).get(root);
  };
  simdjson::dom::element root;
  auto error = parse(line, root);
  if (error == simdjson::UTF8_ERROR) error = parse(replaceInvalidUtf8(line), root);
  if (error || !root.is_object()) return std::nullopt;
  return convert(root);
}

void readCommands(int fd, MainLoop& loop, std::function<void(nlohmann::json)> handle,
                  std::function<void()> atEnd) {
  LineFramer framer;
  const auto waiting = std::make_shared<WaitingLines>();
  const auto onLine = [&](std::string_view line) {
    auto command = parseCommandLine(line);
    if (!command) return;
    waiting->waitForRoom();
    auto shared = std::make_shared<nlohmann::json>(std::move(*command));
    loop.post([handle, shared, waiting] {
      waiting->taken();
      handle(std::move(*shared));
    });
  };
  std::string buffer(1 << 16, '\0');
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    framer.feed(std::string_view(buffer.data(), static_cast<size_t>(n)), onLine);
  }
  framer.finish(onLine);
  loop.post(std::move(atEnd));
}

}  // namespace qn
