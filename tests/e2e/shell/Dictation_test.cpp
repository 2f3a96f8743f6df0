// Dictation in the built shell: a page served by a stand-in service posts to "qnSpeech" as the
// service's page does, and reports every event it receives back to that service. The sound
// server is the private one of with-desktop.sh: recorded speech played into its null sink "out"
// is heard on the sink's monitor, and its null source "mic" is a silent microphone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

#include "base/Decimal.h"
#include "base/Url.h"
#include "tests/e2e/gtk/SpeechSamples.h"
#include "tests/e2e/shell/ShellDesktop.h"
#include "tests/support/FakeHttpServer.h"

namespace qn {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Runs each command the service hands out once, in order of "seq", and reports each event with
// its number.
constexpr const char* dictationPage = R"(<!DOCTYPE html><html><body><script>
let reported = 0;
window.__qnSpeechEvent = (event) => {
  fetch('/event?n=' + (reported++) + '&e=' + encodeURIComponent(JSON.stringify(event)));
};
let done = 0;
setInterval(() => fetch('/command').then((r) => r.json()).then((command) => {
  if (command.seq > done) {
    done = command.seq;
    window.webkit.messageHandlers.qnSpeech.postMessage(command.body);
  }
}).catch(() => {}), 50);
</script></body></html>)";

class DictationTest : public test::ShellDesktopTest {
 protected:
  DictationTest() {
    test::serveAsService(service_, dictationPage);
    service_.setRoute("/command", {200, R"({"seq":0})", "application/json"});
  }

  // Hands the page its next command for "qnSpeech".
  void command(const json& body) {
    service_.setRoute("/command",
                      {200, json{{"seq", ++commands_}, {"body", body}}.dump(), "application/json"});
  }

  // The events the page reported so far, in the order it received them.
  std::vector<json> events() const {
    std::map<int64_t, json> numbered;
    for (const std::string& path : service_.paths()) {
      const auto url = Url::parse("http://127.0.0.1" + path);
      if (!url || url->path != "/event") continue;
      const auto n = parseInt64(url->queryItem("n").value_or(""));
      const auto event = json::parse(url->queryItem("e").value_or(""), nullptr, false);
      if (n && event.is_object()) numbered[*n] = event;
    }
    std::vector<json> ordered;
    for (auto& [n, event] : numbered) ordered.push_back(std::move(event));
    return ordered;
  }

  // Waits until the page has received an event of this type; returns all it received so far.
  std::vector<json> eventsUntil(const std::string& type, double seconds) {
    std::vector<json> received;
    test::eventually(
        [&] {
          received = events();
          return std::any_of(received.begin(), received.end(),
                             [&](const json& event) { return event["type"] == type; });
        },
        seconds);
    return received;
  }

  test::FakeHttpServer service_;
  int commands_ = 0;
};

TEST_F(DictationTest, RecordedSpeechReachesThePageAsPartialTextsAndAFinalText) {
  test::ScopedEnv monitor("PULSE_SOURCE", "out.monitor");
  auto shell = launch(QN_BUNDLE_DIR, service_.port());
  command({{"cmd", "start"}, {"lang", "en-US"}});
  const auto started = eventsUntil("started", 30);
  ASSERT_EQ(json(started), json::array({{{"type", "started"}}}));

  const test::SpeechSample sample = test::goForwardSample();
  ASSERT_TRUE(test::playIntoSink(sample.path));
  // On a busy machine the decoder may still be catching up with the speech: "stop" waits until
  // the words have been heard, or the final text would rightly be only what was heard so far.
  test::eventually(
      [&] {
        const auto received = events();
        return std::any_of(received.begin(), received.end(), [&](const json& event) {
          return event["type"] == "partial" &&
                 test::wordErrors(sample.words, event.value("text", "")) <= 1;
        });
      },
      30);
  command({{"cmd", "stop"}});
  const auto received = eventsUntil("final", 10);

  ASSERT_GE(received.size(), 3u) << json(received);
  EXPECT_EQ(received[0]["type"], "started");
  for (size_t i = 1; i + 1 < received.size(); ++i) EXPECT_EQ(received[i]["type"], "partial");
  ASSERT_EQ(received.back()["type"], "final");
  const std::string text = received.back()["text"];
  EXPECT_LE(test::wordErrors(sample.words, text), 1u) << text;
  stop(shell);
}

// One shell, three dictations: a language without a recogniser, then silence stopped, then a
// cancel.
TEST_F(DictationTest, UnavailableLanguageStopInSilenceAndCancel) {
  test::ScopedEnv silentMicrophone("PULSE_SOURCE", "mic");
  auto shell = launch(QN_BUNDLE_DIR, service_.port());
  command({{"cmd", "start"}});
  auto received = eventsUntil("error", 30);
  ASSERT_EQ(received.size(), 1u) << json(received);
  EXPECT_EQ(received[0]["code"], "unavailable");

  command({{"cmd", "start"}, {"lang", "en"}});
  ASSERT_EQ(eventsUntil("started", 30).size(), 2u);
  const auto stopped = Clock::now();
  command({{"cmd", "stop"}});
  received = eventsUntil("final", 10);
  const double seconds = std::chrono::duration<double>(Clock::now() - stopped).count();
  ASSERT_EQ(received.size(), 3u) << json(received);
  EXPECT_EQ(received[2], (json{{"type", "final"}, {"text", ""}}));
  // The deadline is the behaviour; the page's polling and its report add a little, more on a
  // loaded machine.
  EXPECT_LT(seconds, 3.0 + 1.5);

  command({{"cmd", "start"}, {"lang", "en-GB"}});
  ASSERT_TRUE(test::eventually([&] { return events().size() == 4; }, 30));
  command({{"cmd", "cancel"}});
  ASSERT_TRUE(test::eventually([&] { return events().size() == 5; }, 10));
  EXPECT_EQ(events()[3], (json{{"type", "started"}}));
  EXPECT_EQ(events()[4], (json{{"type", "final"}, {"text", ""}}));
  stop(shell);
}

TEST_F(DictationTest, WithoutACaptureSourceTheMicrophoneIsRefused) {
  test::ScopedEnv missing("PULSE_SOURCE", "no-such-source");
  auto shell = launch(QN_BUNDLE_DIR, service_.port());
  command({{"cmd", "start"}, {"lang", "en-US"}});
  const auto received = eventsUntil("error", 30);
  ASSERT_EQ(received.size(), 1u) << json(received);
  EXPECT_EQ(received[0]["code"], "mic_denied");
  stop(shell);
}

}  // namespace
}  // namespace qn
