// DictationAudio: 16 kHz mono 16-bit samples handed from the capture thread to the decoder.

#include "platform/gtk/DictationAudio.h"

namespace qn {

void DictationAudio::push(const int16_t* samples, size_t count) {
  {
    std::lock_guard lock(mutex_);
    if (ended_ || aborted_) return;
    queued_.insert(queued_.end(), samples, samples + count);
  }
  changed_.notify_all();
}

void DictationAudio::end() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

void DictationAudio::abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    queued_.clear();
  }
  changed_.notify_all();
}

DictationAudio::Taken DictationAudio::take() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !queued_.empty() || ended_ || aborted_; });
  Taken taken;
  taken.aborted = aborted_;
  taken.samples.swap(queued_);
  taken.ended = ended_;
  return taken;
}

}  // namespace qn
