// The dictation bridge in a real web view with this desktop's speech port: the page's messages
// go to the bridge as the shell passes them, and its events come back to the page. The sound
// server is the private one of with-desktop.sh: its null source "mic" is a silent microphone,
// and recorded speech played into its null sink "out" is heard on the sink's monitor.

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/gtk/GtkSpeech.h"
#include "shell/web/SpeechBridge.h"
#include "tests/e2e/gtk/SpeechSamples.h"
#include "tests/e2e/gtk/WebViewFixture.h"
#include "tests/support/TestSupport.h"

namespace qn::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const char* speakingPage = R"(<script>
  window.__qnSpeechEvent = (event) => report(event);
  function speak(body) { window.webkit.messageHandlers.qnSpeech.postMessage(body); }
</script>)";

class SpeechPageTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    bridge = std::make_unique<SpeechBridge>(desktop().loop(), speech, *view);
  }
  void TearDown() override {
    bridge.reset();
    WebViewTest::TearDown();
  }

  // Has the page post body and hands the message to the bridge with its origin. The page's
  // reports of earlier events stay where they are.
  void post(const std::string& body) {
    view->evaluateJavaScript("speak(" + body + ")");
    std::optional<RecordingDelegate::Message> message;
    spinUntil([&] {
      for (auto it = delegate.messages.begin(); it != delegate.messages.end(); ++it) {
        if (it->handler == SpeechBridge::handlerName) {
          message = *it;
          delegate.messages.erase(it);
          return true;
        }
      }
      return false;
    });
    if (!message) {
      ADD_FAILURE() << "the page's message did not arrive";
      return;
    }
    bridge->didReceive(message->body, message->originHost);
  }

  // The next event the page reports; none when nothing comes in time.
  std::optional<json> nextEvent(double seconds = 10) {
    const auto event = nextMessage("probe", seconds);
    if (!event) return std::nullopt;
    return json::parse(*event);
  }

  // Posts body and returns the first event that follows.
  std::optional<json> ask(const std::string& body, double seconds = 10) {
    post(body);
    return nextEvent(seconds);
  }

  // Events up to and including the first "final" or "error"; stops early when none comes.
  std::vector<json> eventsUntilTheEnd(double seconds) {
    std::vector<json> events;
    while (const auto event = nextEvent(seconds)) {
      events.push_back(*event);
      if ((*event)["type"] == "final" || (*event)["type"] == "error") break;
    }
    return events;
  }

  ScopedEnv english_{"QUENTRA_LANG", "en"};
  GtkSpeech speech;
  std::unique_ptr<SpeechBridge> bridge;
};

TEST_F(SpeechPageTest, StatusReportsTheOnDeviceRecogniserForEnglishOnly) {
  show("/", page(speakingPage));
  const json none = {{"type", "status"},
                     {"available", false},
                     {"onDevice", false},
                     {"auth", "authorized"},
                     {"lang", "zh-CN"}};
  EXPECT_EQ(ask(R"({cmd: "status"})"), none);
  EXPECT_EQ(ask(R"({cmd: "status", lang: "en-GB"})"), (json{{"type", "status"},
                                                            {"available", true},
                                                            {"onDevice", true},
                                                            {"auth", "authorized"},
                                                            {"lang", "en-GB"}}));
}

TEST_F(SpeechPageTest, StartForALanguageWithoutARecogniserEndsInUnavailable) {
  show("/", page(speakingPage));
  for (const char* body : {R"({cmd: "start"})", R"({cmd: "start", lang: "fr-FR"})"}) {
    SCOPED_TRACE(body);
    const auto events = [&] {
      post(body);
      return eventsUntilTheEnd(10);
    }();
    ASSERT_EQ(events.size(), 1u) << "no \"started\" before the error";
    EXPECT_EQ(events[0]["type"], "error");
    EXPECT_EQ(events[0]["code"], "unavailable");
    EXPECT_FALSE(events[0]["message"].get<std::string>().empty());
  }
}

// Without a sound server, or with a default source that does not exist, nothing can be heard.
TEST_F(SpeechPageTest, WithoutACaptureSourceTheMicrophoneIsRefused) {
  show("/", page(speakingPage));
  const struct {
    const char* variable;
    const char* value;
  } cases[] = {{"PULSE_SOURCE", "no-such-source"}, {"PULSE_SERVER", "unix:/nonexistent/native"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    ScopedEnv missing(c.variable, c.value);
    const auto event = ask(R"({cmd: "start", lang: "en-US"})");
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["type"], "error");
    EXPECT_EQ((*event)["code"], "mic_denied");
    EXPECT_FALSE((*event)["message"].get<std::string>().empty());
  }
}

TEST_F(SpeechPageTest, RecordedSpeechIsDictatedWithPartialTextsThenTheFinalText) {
  show("/", page(speakingPage));
  ScopedEnv monitor("PULSE_SOURCE", "out.monitor");
  ASSERT_EQ(ask(R"({cmd: "start", lang: "en-US"})", 20), (json{{"type", "started"}}));
  const SpeechSample sample = goForwardSample();
  ASSERT_TRUE(playIntoSink(sample.path));
  // On a busy machine the decoder may still be catching up with the speech: "stop" waits until
  // the words have been heard, or the final text would rightly be only what was heard so far.
  std::vector<json> events;
  while (events.empty() || wordErrors(sample.words, events.back().value("text", "")) > 1) {
    const auto event = nextEvent(30);
    if (!event) break;
    events.push_back(*event);
  }
  post(R"({cmd: "stop"})");
  for (const json& event : eventsUntilTheEnd(10)) events.push_back(event);

  ASSERT_GE(events.size(), 2u);
  std::string previous;
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i]["type"], "partial") << events[i];
    const std::string text = events[i].value("text", "");
    EXPECT_NE(text, previous) << "a partial text only when it changes";
    previous = text;
  }
  ASSERT_EQ(events.back()["type"], "final") << events.back();
  const std::string text = events.back()["text"];
  EXPECT_LE(wordErrors(sample.words, text), 1u) << text;
  EXPECT_EQ(nextEvent(4), std::nullopt) << "one final, and nothing after it";
}

TEST_F(SpeechPageTest, StopInSilenceGivesAFinalTextWithinTheDeadline) {
  show("/", page(speakingPage));
  ScopedEnv silentMicrophone("PULSE_SOURCE", "mic");
  ASSERT_EQ(ask(R"({cmd: "start", lang: "en"})", 20), (json{{"type", "started"}}));
  // A second of silence dictated before the stop.
  spinFor(1);
  const auto stopped = Clock::now();
  post(R"({cmd: "stop"})");
  const auto final = nextEvent(10);
  const double seconds = std::chrono::duration<double>(Clock::now() - stopped).count();
  ASSERT_TRUE(final);
  EXPECT_EQ((*final)["type"], "final");
  EXPECT_EQ((*final)["text"], "");
  // The deadline is the behaviour; the event's way into the page adds a little, more on a loaded
  // machine.
  EXPECT_LT(seconds, SpeechBridge::finishDeadlineSeconds + 1.5);
  EXPECT_EQ(nextEvent(4), std::nullopt);
}

TEST_F(SpeechPageTest, CancelEndsTheDictationWithAnEmptyFinalOnly) {
  show("/", page(speakingPage));
  ScopedEnv monitor("PULSE_SOURCE", "out.monitor");
  ASSERT_EQ(ask(R"({cmd: "start", lang: "en-US"})", 20), (json{{"type", "started"}}));
  ASSERT_TRUE(playIntoSink(goForwardSample().path));
  // Partial texts of the speech may still be on their way into the page.
  post(R"({cmd: "cancel"})");
  const auto events = eventsUntilTheEnd(10);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), (json{{"type", "final"}, {"text", ""}}));
  EXPECT_EQ(nextEvent(4), std::nullopt) << "the recogniser's own final text never comes";
}

TEST_F(SpeechPageTest, APageWithoutALocalOriginIsNotAnswered) {
  view->loadHTML(page(speakingPage));
  ASSERT_TRUE(spinUntil([&] { return delegate.finished == 1; }));
  EXPECT_EQ(ask(R"({cmd: "status"})", 1), std::nullopt);
}

}  // namespace
}  // namespace qn::test
