#pragma once

#include <memory>
#include <thread>

#include "platform/Speech.h"

namespace qn {

class DictationDecoder;

// Speech on this Linux desktop: PocketSphinx on the device for English, the sound server's
// default source as the microphone.
class GtkSpeech final : public Speech {
 public:
  GtkSpeech();
  ~GtkSpeech() override;

  // True for the locale identifiers the recogniser serves: those whose language is English.
  static bool servesLocale(const std::string& locale);

  std::unique_ptr<SpeechRecognizer> recognizer(const std::string& locale) override;
  SpeechAuthorization authorizationStatus() const override;
  void requestAuthorization(std::function<void(SpeechAuthorization)> done) override;
  void requestMicrophoneAccess(std::function<void(bool granted)> done) override;
  std::unique_ptr<AudioCapture> makeAudioCapture() override;

 private:
  std::shared_ptr<DictationDecoder> decoder_;
  std::thread microphoneCheck_;
};

}  // namespace qn
