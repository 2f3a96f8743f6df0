#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/Speech.h"
#include "platform/gtk/DictationAudio.h"

struct pa_simple;

namespace qn {

// The default capture source of the sound server (PulseAudio, or PipeWire's PulseAudio
// service), read as 16 kHz mono 16-bit audio on a thread of its own that feeds the tapped
// request.
class PulseCapture final : public AudioCapture {
 public:
  ~PulseCapture() override;

  // True when a capture stream on the default source can be opened now.
  static bool sourceOpens();

  void installTap(unsigned bufferFrames, std::shared_ptr<RecognitionRequest> request) override;
  void removeTap() override;
  void prepare() override {}
  std::optional<std::string> start() override;
  void stop() override;
  bool isRunning() const override { return thread_.joinable(); }

 private:
  void read(pa_simple* stream, unsigned bufferFrames);
  std::shared_ptr<DictationAudio> tapped();

  std::mutex tapMutex_;
  std::shared_ptr<DictationAudio> tap_;  // the tapped request's audio
  unsigned bufferFrames_ = 1024;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace qn
