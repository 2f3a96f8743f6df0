// GtkSpeech: qn::Speech on the Linux desktop.
//   [x] recogniser: PocketSphinx with the US English model of pocketsphinx-en-us, on the device,
//       for every locale whose language is English ("en", "en-US", "en_GB", ...); none for any
//       other locale, so status reports it unavailable and a dictation ends in "unavailable"
//   [x] decoding on a thread of its own (DictationDecoder.cpp); the model is loaded there the
//       first time an English recogniser is asked for
//   [x] authorisation: "authorized" at once; the desktop has no speech permission to withhold
//   [x] microphone access: granted exactly when a capture stream on the sound server's default
//       source opens, checked on a thread of its own
//   [x] microphone capture: the default source through libpulse (PulseCapture.cpp)
//   [ ] punctuation: the model has none
//   [ ] languages other than English: Debian packages no other PocketSphinx model

#include "platform/gtk/GtkSpeech.h"

#include <cctype>

#include "platform/gtk/DictationDecoder.h"
#include "platform/gtk/PulseCapture.h"

namespace qn {
namespace {

class DictationTask final : public RecognitionTask {
 public:
  DictationTask(std::shared_ptr<DictationDecoder> decoder,
                std::shared_ptr<DictationDecoder::Job> job)
      : decoder_(std::move(decoder)), job_(std::move(job)) {}
  void cancel() override { decoder_->cancel(job_); }

 private:
  std::shared_ptr<DictationDecoder> decoder_;
  std::shared_ptr<DictationDecoder::Job> job_;
};

class DictationRecognizer final : public SpeechRecognizer {
 public:
  explicit DictationRecognizer(std::shared_ptr<DictationDecoder> decoder)
      : decoder_(std::move(decoder)) {}

  bool isAvailable() const override { return decoder_->model().installed(); }
  bool supportsOnDeviceRecognition() const override { return true; }

  std::shared_ptr<RecognitionRequest> makeRequest(const RecognitionOptions& options) override {
    return std::make_shared<DictationRequest>(options);
  }

  // A request of another backend carries no audio this desktop can read: it is refused.
  std::unique_ptr<RecognitionTask> recognitionTask(
      std::shared_ptr<RecognitionRequest> request,
      std::function<void(RecognitionUpdate)> handler) override {
    const auto dictation = std::dynamic_pointer_cast<DictationRequest>(request);
    if (!dictation) {
      handler({std::nullopt, "the request is not one of this recogniser"});
      return nullptr;
    }
    auto job = decoder_->decode(dictation->audio, dictation->options.shouldReportPartialResults,
                                std::move(handler));
    return std::make_unique<DictationTask>(decoder_, std::move(job));
  }

 private:
  std::shared_ptr<DictationDecoder> decoder_;
};

}  // namespace

GtkSpeech::GtkSpeech()
    : decoder_(std::make_shared<DictationDecoder>(PocketSphinxModel::usEnglish())) {}

GtkSpeech::~GtkSpeech() {
  if (microphoneCheck_.joinable()) microphoneCheck_.join();
}

bool GtkSpeech::servesLocale(const std::string& locale) {
  const size_t end = locale.find_first_of("-_@.");
  std::string language = locale.substr(0, end);
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return language == "en";
}

std::unique_ptr<SpeechRecognizer> GtkSpeech::recognizer(const std::string& locale) {
  if (!servesLocale(locale)) return nullptr;
  auto recognizer = std::make_unique<DictationRecognizer>(decoder_);
  if (recognizer->isAvailable()) decoder_->warmUp();
  return recognizer;
}

SpeechAuthorization GtkSpeech::authorizationStatus() const {
  return SpeechAuthorization::Authorized;
}

void GtkSpeech::requestAuthorization(std::function<void(SpeechAuthorization)> done) {
  done(SpeechAuthorization::Authorized);
}

// Opening a stream can take a while on a busy or remote sound server, so the check runs beside
// the main thread; the answer comes from that thread.
void GtkSpeech::requestMicrophoneAccess(std::function<void(bool)> done) {
  if (microphoneCheck_.joinable()) microphoneCheck_.join();
  microphoneCheck_ = std::thread([done = std::move(done)] { done(PulseCapture::sourceOpens()); });
}

std::unique_ptr<AudioCapture> GtkSpeech::makeAudioCapture() {
  return std::make_unique<PulseCapture>();
}

}  // namespace qn
