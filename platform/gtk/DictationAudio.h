#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Speech.h"

namespace qn {

// The audio format of dictation on this desktop: what the capture asks the sound server for and
// what the recogniser's model was trained on.
constexpr unsigned dictationSampleRate = 16000;

// One dictation's audio on its way from the capture thread to the decoding thread.
class DictationAudio {
 public:
  // Queues samples; dropped once the audio has ended or the reader gave up.
  void push(const int16_t* samples, size_t count);
  // No more audio follows.
  void end();
  // The reader gives up: it is woken at once and nothing more is queued.
  void abort();

  struct Taken {
    std::vector<int16_t> samples;
    bool ended = false;    // everything was taken and no more follows
    bool aborted = false;  // the reader gave up; samples is empty
  };
  // Waits for audio, its end or an abort, and takes everything queued so far.
  Taken take();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int16_t> queued_;
  bool ended_ = false;
  bool aborted_ = false;
};

// The recognition request of this desktop: the capture appends to it, the decoder reads its
// audio. Dropping the request ends its audio, so a decoder never waits for a dictation that the
// bridge has forgotten.
class DictationRequest final : public RecognitionRequest {
 public:
  explicit DictationRequest(RecognitionOptions asked)
      : options(asked), audio(std::make_shared<DictationAudio>()) {}
  ~DictationRequest() override { audio->end(); }
  void endAudio() override { audio->end(); }

  const RecognitionOptions options;
  const std::shared_ptr<DictationAudio> audio;
};

}  // namespace qn
