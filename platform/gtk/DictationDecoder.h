#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Speech.h"
#include "platform/gtk/DictationAudio.h"
#include "platform/gtk/PocketSphinxDecoder.h"

namespace qn {

// The one decoding thread of the desktop and its decoder. The model is loaded once, on this
// thread, the first time it is wanted; dictations are decoded one at a time, and a new one takes
// over from any still running. Results go to each dictation's handler on this thread.
class DictationDecoder {
 public:
  using Handler = std::function<void(RecognitionUpdate)>;
  struct Job;

  explicit DictationDecoder(PocketSphinxModel model);
  // Abandons the dictation under way and waits for the thread.
  ~DictationDecoder();
  DictationDecoder(const DictationDecoder&) = delete;
  DictationDecoder& operator=(const DictationDecoder&) = delete;

  const PocketSphinxModel& model() const { return model_; }
  // Has the model loaded in the background now, so that the first dictation need not wait.
  void warmUp();
  // Decodes the audio until it ends: "partial" updates when the text changes (if asked for),
  // then one final result; an error instead when the model or the decoder fails.
  std::shared_ptr<Job> decode(std::shared_ptr<DictationAudio> audio, bool partials,
                              Handler handler);
  // The job's handler is not called again.
  void cancel(const std::shared_ptr<Job>& job);

 private:
  void ensureThread();
  void run();
  void loadModel();
  void decodeJob(Job& job);

  const PocketSphinxModel model_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<Job> pending_;
  std::shared_ptr<Job> current_;
  bool modelWanted_ = false;
  bool quitting_ = false;
  std::thread thread_;
  // Touched on the decoding thread only.
  std::unique_ptr<PocketSphinxDecoder> decoder_;
  bool loadTried_ = false;
  std::string loadError_;
};

}  // namespace qn
