// PulseCapture: the microphone through libpulse's simple API.
//   [x] the default source (PULSE_SOURCE chooses another), resampled by the server to 16 kHz
//       mono 16-bit, in fragments of the tap's buffer size so audio arrives without delay
//   [x] read on a thread of its own that appends to the tapped request
//   [x] a source that cannot be opened: start fails with the server's description
//   [x] a source that fails while reading ends the dictation's audio, so it ends with the text
//       heard so far
//   [ ] the capture is in the server's hands: stop waits for the read under way (one buffer)

#include "platform/gtk/PulseCapture.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <vector>

#include "base/LateLibrary.h"

namespace qn {
namespace {

// The sound server's calls. Its client libraries (with their codecs, a dozen in all) are opened
// the first time the microphone is wanted rather than when the program starts.
struct PulseSimple {
  decltype(&pa_simple_new) open;
  decltype(&pa_simple_read) read;
  decltype(&pa_simple_free) free;
  decltype(&pa_strerror) describe;
};

bool bindPulseSimple(LateLibrary& library, PulseSimple& calls) {
  library.bind(calls.open, "pa_simple_new");
  library.bind(calls.read, "pa_simple_read");
  library.bind(calls.free, "pa_simple_free");
  library.bind(calls.describe, "pa_strerror");
  return library.complete();
}

// Debian's libpulse0: the simple API, and the error texts of the libpulse it needs. Null when it
// cannot be opened.
const PulseSimple* pulseSimple() {
  return LateLibrary::once<PulseSimple>("libpulse-simple.so.0", bindPulseSimple);
}

// The recogniser's model was trained on 16-bit mono at this rate; the sound server converts
// whatever the microphone gives.
constexpr pa_sample_spec dictationFormat{PA_SAMPLE_S16LE, dictationSampleRate, 1};

// Opens a capture stream on the default source; none, with the server's description, when
// there is no server or no source.
pa_simple* openSource(unsigned bufferFrames, std::string& error) {
  const PulseSimple* pulse = pulseSimple();
  if (pulse == nullptr) {
    error = "the sound server's client library (libpulse0) cannot be opened";
    return nullptr;
  }
  pa_buffer_attr buffer;
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = static_cast<uint32_t>(-1);
  buffer.prebuf = static_cast<uint32_t>(-1);
  buffer.minreq = static_cast<uint32_t>(-1);
  // Without a fragment size the server gathers two seconds before it sends anything.
  buffer.fragsize = static_cast<uint32_t>(bufferFrames * sizeof(int16_t));
  int code = 0;
  pa_simple* stream = pulse->open(nullptr, "QUENTRA", PA_STREAM_RECORD, nullptr, "Dictation",
                                  &dictationFormat, nullptr, &buffer, &code);
  if (stream == nullptr) error = pulse->describe(code);
  return stream;
}

}  // namespace

PulseCapture::~PulseCapture() {
  stop();
}

bool PulseCapture::sourceOpens() {
  std::string error;
  pa_simple* stream = openSource(1024, error);
  if (stream == nullptr) return false;
  pulseSimple()->free(stream);
  return true;
}

void PulseCapture::installTap(unsigned bufferFrames, std::shared_ptr<RecognitionRequest> request) {
  const auto dictation = std::dynamic_pointer_cast<DictationRequest>(request);
  std::lock_guard lock(tapMutex_);
  tap_ = dictation ? dictation->audio : nullptr;
  if (bufferFrames > 0) bufferFrames_ = bufferFrames;
}

void PulseCapture::removeTap() {
  std::lock_guard lock(tapMutex_);
  tap_.reset();
}

std::optional<std::string> PulseCapture::start() {
  if (thread_.joinable()) return std::nullopt;
  std::string error;
  pa_simple* stream = openSource(bufferFrames_, error);
  if (stream == nullptr) return error;
  stopping_ = false;
  thread_ = std::thread([this, stream, frames = bufferFrames_] { read(stream, frames); });
  return std::nullopt;
}

void PulseCapture::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  thread_.join();
}

std::shared_ptr<DictationAudio> PulseCapture::tapped() {
  std::lock_guard lock(tapMutex_);
  return tap_;
}

void PulseCapture::read(pa_simple* stream, unsigned bufferFrames) {
  std::vector<int16_t> buffer(bufferFrames);
  while (!stopping_) {
    int code = 0;
    if (pulseSimple()->read(stream, buffer.data(), buffer.size() * sizeof(int16_t), &code) < 0) {
      if (const auto audio = tapped()) audio->end();
      break;
    }
    if (const auto audio = tapped()) audio->push(buffer.data(), buffer.size());
  }
  pulseSimple()->free(stream);
}

}  // namespace qn
