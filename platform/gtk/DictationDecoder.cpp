// DictationDecoder: dictation decoded on a thread of its own, never on the main thread.
//   [x] the model loaded once, lazily, on the decoding thread
//   [x] one dictation at a time; a newer one abandons the older, a cancelled one is dropped
//       without any further call of its handler
//   [x] partial text only when it changes; the final text once the audio has ended
//   [x] a model that cannot be loaded, or a decoder that fails, ends the dictation with an error

#include "platform/gtk/DictationDecoder.h"

#include <atomic>

namespace qn {

struct DictationDecoder::Job {
  std::shared_ptr<DictationAudio> audio;
  bool partials = false;
  Handler handler;
  std::atomic<bool> cancelled{false};
};

DictationDecoder::DictationDecoder(PocketSphinxModel model) : model_(std::move(model)) {}

DictationDecoder::~DictationDecoder() {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
    if (current_) current_->audio->abort();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DictationDecoder::warmUp() {
  {
    std::lock_guard lock(mutex_);
    modelWanted_ = true;
    ensureThread();
  }
  wake_.notify_all();
}

std::shared_ptr<DictationDecoder::Job> DictationDecoder::decode(
    std::shared_ptr<DictationAudio> audio, bool partials, Handler handler) {
  auto job = std::make_shared<Job>();
  job->audio = std::move(audio);
  job->partials = partials;
  job->handler = std::move(handler);
  {
    std::lock_guard lock(mutex_);
    if (pending_) pending_->cancelled = true;
    if (current_) {
      current_->cancelled = true;
      current_->audio->abort();
    }
    pending_ = job;
    ensureThread();
  }
  wake_.notify_all();
  return job;
}

void DictationDecoder::cancel(const std::shared_ptr<Job>& job) {
  std::lock_guard lock(mutex_);
  job->cancelled = true;
  job->audio->abort();
  if (pending_ == job) pending_.reset();
}

// Called with the mutex held.
void DictationDecoder::ensureThread() {
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void DictationDecoder::run() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quitting_ || pending_ || (modelWanted_ && !loadTried_); });
      if (quitting_) return;
      job = std::move(pending_);
      current_ = job;
    }
    loadModel();
    if (job) decodeJob(*job);
    std::lock_guard lock(mutex_);
    current_.reset();
  }
}

void DictationDecoder::loadModel() {
  if (loadTried_) return;
  loadTried_ = true;
  decoder_ = PocketSphinxDecoder::load(model_, loadError_);
}

void DictationDecoder::decodeJob(Job& job) {
  const auto report = [&job](RecognitionUpdate update) {
    if (!job.cancelled) job.handler(std::move(update));
  };
  if (!decoder_) return report({std::nullopt, loadError_});
  if (!decoder_->begin()) return report({std::nullopt, "the speech decoder did not start"});
  std::string text;
  for (;;) {
    auto taken = job.audio->take();
    if (taken.aborted || job.cancelled) return decoder_->abandon();
    if (!decoder_->process(taken.samples.data(), taken.samples.size())) {
      decoder_->abandon();
      return report({std::nullopt, "the speech decoder refused the audio"});
    }
    if (taken.ended) break;
    if (!job.partials) continue;
    std::string now = decoder_->text();
    if (now == text) continue;
    text = std::move(now);
    report({RecognitionUpdate::Result{text, false}, std::nullopt});
  }
  const auto final = decoder_->finish();
  if (!final) return report({std::nullopt, "the speech decoder failed"});
  report({RecognitionUpdate::Result{*final, true}, std::nullopt});
}

}  // namespace qn
