// The on-device recogniser without a microphone: recorded speech fed as the capture feeds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "base/Text.h"
#include "platform/gtk/DictationDecoder.h"
#include "platform/gtk/GtkSpeech.h"
#include "tests/e2e/gtk/SpeechSamples.h"
#include "tests/support/TestSupport.h"

namespace qn {
namespace {

using test::readSamples;
using test::SpeechSample;

// What the capture hands over at a time.
constexpr size_t captureBuffer = 1024;

// The command-line tool's text for a file: one line per utterance.
std::string toolText(const std::string& path) {
  std::string text;
  for (const std::string& line : split(test::toolOutput({"/usr/bin/pocketsphinx_continuous",
                                                         "-infile", path, "-logfn", "/dev/null"}),
                                       '\n', true)) {
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

std::string decodeInBuffers(PocketSphinxDecoder& decoder, const std::vector<int16_t>& samples) {
  EXPECT_TRUE(decoder.begin());
  for (size_t at = 0; at < samples.size(); at += captureBuffer) {
    EXPECT_TRUE(decoder.process(samples.data() + at, std::min(captureBuffer, samples.size() - at)));
  }
  return decoder.finish().value_or("(failed)");
}

class PocketSphinxDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    decoder = PocketSphinxDecoder::load(PocketSphinxModel::usEnglish(), error).release();
    ASSERT_NE(decoder, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete decoder;
    decoder = nullptr;
  }
  static PocketSphinxDecoder* decoder;
};
PocketSphinxDecoder* PocketSphinxDecoderTest::decoder = nullptr;

TEST_F(PocketSphinxDecoderTest, RecognisesTheSpokenCommand) {
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decodeInBuffers(*decoder, readSamples(test::goForwardSample().path)),
            "go forward ten meters");
}

// Fed in the capture's buffers, the text is the tool's own for the whole file: the utterances
// end at the same places. The decoder adapts to the speaker and the room as it listens, from one
// dictation to the next, so each file gets a fresh one, as each run of the tool does.
TEST(PocketSphinxDecoderToolTest, GivesTheCommandLineToolsTextInCaptureBuffers) {
  const auto samples = test::speechSamples();
  ASSERT_GE(samples.size(), 6u) << "pocketsphinx-testdata is installed";
  for (const SpeechSample* sample : {&samples[0], &samples[1], &samples[3]}) {
    SCOPED_TRACE(sample->path);
    std::string error;
    const auto decoder = PocketSphinxDecoder::load(PocketSphinxModel::usEnglish(), error);
    ASSERT_NE(decoder, nullptr) << error;
    EXPECT_EQ(decodeInBuffers(*decoder, readSamples(sample->path)), toolText(sample->path));
  }
}

TEST_F(PocketSphinxDecoderTest, TheTextSoFarGrowsWithTheSpeechAndSilenceHasNone) {
  ASSERT_NE(decoder, nullptr);
  const auto samples = readSamples(test::goForwardSample().path);
  ASSERT_TRUE(decoder->begin());
  ASSERT_TRUE(decoder->process(samples.data(), samples.size() / 2));
  const std::string half = decoder->text();
  EXPECT_TRUE(half.starts_with("go")) << half;
  ASSERT_TRUE(
      decoder->process(samples.data() + samples.size() / 2, samples.size() - samples.size() / 2));
  EXPECT_EQ(decoder->text(), "go forward ten meters");
  EXPECT_EQ(decoder->finish(), "go forward ten meters");

  // A new dictation starts with nothing: three seconds of silence give no words.
  const std::vector<int16_t> silence(3 * dictationSampleRate);
  EXPECT_EQ(decodeInBuffers(*decoder, silence), "");
}

TEST_F(PocketSphinxDecoderTest, AnAbandonedDictationLeavesNothingForTheNext) {
  ASSERT_NE(decoder, nullptr);
  const auto samples = readSamples(test::goForwardSample().path);
  ASSERT_TRUE(decoder->begin());
  ASSERT_TRUE(decoder->process(samples.data(), samples.size()));
  decoder->abandon();
  EXPECT_EQ(decoder->finish(), std::nullopt) << "nothing is under way";
  EXPECT_EQ(decodeInBuffers(*decoder, samples), "go forward ten meters");
}

TEST(PocketSphinxModelTest, AMissingModelIsNotLoaded) {
  const PocketSphinxModel missing{"/nonexistent/hmm", "/nonexistent/lm", "/nonexistent/dict"};
  EXPECT_FALSE(missing.installed());
  std::string error;
  EXPECT_EQ(PocketSphinxDecoder::load(missing, error), nullptr);
  EXPECT_NE(error.find("/nonexistent/hmm"), std::string::npos) << error;
  EXPECT_TRUE(PocketSphinxModel::usEnglish().installed()) << "pocketsphinx-en-us is installed";
}

TEST(GtkSpeechLocaleTest, EnglishLocalesOnly) {
  const struct {
    const char* locale;
    bool served;
  } cases[] = {
      {"en", true},    {"en-US", true},  {"en-GB", true},  {"en_AU", true},
      {"EN-us", true}, {"en@x=y", true}, {"zh-CN", false}, {"", false},
      {"eng", false},  {"fr-en", false}, {"zh", false},    {"e", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GtkSpeech::servesLocale(c.locale), c.served) << c.locale;
  }
}

// The updates of one dictation, as the decoding thread hands them over.
class Updates {
 public:
  DictationDecoder::Handler handler() {
    return [this](RecognitionUpdate update) {
      std::lock_guard lock(mutex_);
      updates_.push_back(std::move(update));
      changed_.notify_all();
    };
  }
  // Waits until the last update is final or an error.
  bool waitForEnd(double seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
      return !updates_.empty() && (updates_.back().error || updates_.back().result->isFinal);
    });
  }
  bool waitForAny(double seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return !updates_.empty(); });
  }
  std::vector<RecognitionUpdate> all() {
    std::lock_guard lock(mutex_);
    return updates_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecognitionUpdate> updates_;
};

void feed(DictationAudio& audio, const std::vector<int16_t>& samples, size_t from = 0,
          size_t to = SIZE_MAX) {
  to = std::min(to, samples.size());
  for (size_t at = from; at < to; at += captureBuffer) {
    audio.push(samples.data() + at, std::min(captureBuffer, to - at));
  }
}

class DictationDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { decoder = new DictationDecoder(PocketSphinxModel::usEnglish()); }
  static void TearDownTestSuite() {
    delete decoder;
    decoder = nullptr;
  }
  static DictationDecoder* decoder;
  std::vector<int16_t> speech = readSamples(test::goForwardSample().path);
};
DictationDecoder* DictationDecoderTest::decoder = nullptr;

TEST_F(DictationDecoderTest, ChangedPartialTextsThenOneFinal) {
  auto audio = std::make_shared<DictationAudio>();
  Updates updates;
  decoder->decode(audio, true, updates.handler());
  // Half the speech has words in it already.
  feed(*audio, speech, 0, speech.size() / 2);
  ASSERT_TRUE(updates.waitForAny(60));
  feed(*audio, speech, speech.size() / 2);
  audio->end();
  ASSERT_TRUE(updates.waitForEnd(60));

  const auto all = updates.all();
  ASSERT_GE(all.size(), 2u) << "at least one partial";
  for (size_t i = 0; i < all.size(); ++i) {
    ASSERT_TRUE(all[i].result) << i;
    EXPECT_EQ(all[i].result->isFinal, i + 1 == all.size());
    EXPECT_FALSE(all[i].result->text.empty()) << i;
    if (i > 0 && i + 1 < all.size()) {
      EXPECT_NE(all[i].result->text, all[i - 1].result->text);
    }
  }
  EXPECT_EQ(all.back().result->text, "go forward ten meters");
}

TEST_F(DictationDecoderTest, WithoutPartialsOnlyTheFinalComes) {
  auto audio = std::make_shared<DictationAudio>();
  Updates updates;
  decoder->decode(audio, false, updates.handler());
  feed(*audio, speech);
  audio->end();
  ASSERT_TRUE(updates.waitForEnd(60));
  ASSERT_EQ(updates.all().size(), 1u);
  EXPECT_EQ(updates.all()[0].result->text, "go forward ten meters");
}

// A newer dictation takes the decoder over; the older one gets no final text, even once its
// audio ends, and a cancelled one gets nothing.
TEST_F(DictationDecoderTest, ANewerDictationTakesOverAndACancelledOneIsSilent) {
  auto first = std::make_shared<DictationAudio>();
  Updates firstUpdates;
  decoder->decode(first, true, firstUpdates.handler());
  feed(*first, speech);

  auto second = std::make_shared<DictationAudio>();
  Updates secondUpdates;
  decoder->decode(second, true, secondUpdates.handler());
  first->end();

  auto third = std::make_shared<DictationAudio>();
  Updates thirdUpdates;
  const auto cancelled = decoder->decode(third, true, thirdUpdates.handler());
  decoder->cancel(cancelled);
  feed(*third, speech);
  third->end();

  auto fourth = std::make_shared<DictationAudio>();
  Updates fourthUpdates;
  decoder->decode(fourth, false, fourthUpdates.handler());
  feed(*fourth, speech);
  fourth->end();
  ASSERT_TRUE(fourthUpdates.waitForEnd(60));
  EXPECT_EQ(fourthUpdates.all().back().result->text, "go forward ten meters");

  for (const auto& update : firstUpdates.all()) EXPECT_FALSE(update.result->isFinal);
  EXPECT_TRUE(secondUpdates.all().empty());
  EXPECT_TRUE(thirdUpdates.all().empty());
}

// The bridge forgets a request without ending its audio when a dictation ends early; the
// decoder then ends it with what it heard rather than waiting for ever.
TEST_F(DictationDecoderTest, ADroppedRequestEndsItsAudio) {
  auto request = std::make_shared<DictationRequest>(RecognitionOptions{});
  Updates updates;
  decoder->decode(request->audio, false, updates.handler());
  feed(*request->audio, speech);
  request.reset();
  ASSERT_TRUE(updates.waitForEnd(60));
  EXPECT_EQ(updates.all().back().result->text, "go forward ten meters");
}

TEST(DictationDecoderModelTest, AMissingModelEndsEachDictationWithAnError) {
  DictationDecoder decoder({"/nonexistent/hmm", "/nonexistent/lm", "/nonexistent/dict"});
  for (int dictation = 0; dictation < 2; ++dictation) {
    auto audio = std::make_shared<DictationAudio>();
    Updates updates;
    decoder.decode(audio, true, updates.handler());
    ASSERT_TRUE(updates.waitForEnd(30));
    ASSERT_EQ(updates.all().size(), 1u);
    EXPECT_FALSE(updates.all()[0].result);
    EXPECT_NE(updates.all()[0].error->find("not installed"), std::string::npos);
  }
}

}  // namespace
}  // namespace qn
