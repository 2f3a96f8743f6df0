#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct ps_decoder_s;
struct cmd_ln_s;

namespace qn {

// The files of an acoustic model, its language model and its pronunciation dictionary.
struct PocketSphinxModel {
  std::string acousticModel;
  std::string languageModel;
  std::string dictionary;

  // US English as the Debian package pocketsphinx-en-us installs it.
  static PocketSphinxModel usEnglish();
  bool installed() const;
};

// Dictation text from 16 kHz mono 16-bit audio, decoded by PocketSphinx. Like the pocketsphinx
// command-line tool, it ends an utterance at each pause and starts the next, so the final pass of
// the decoder only ever looks at the last stretch of speech; the text is the utterances' words
// joined. Used by one thread at a time.
class PocketSphinxDecoder {
 public:
  // None when the model cannot be loaded; error then says why.
  static std::unique_ptr<PocketSphinxDecoder> load(const PocketSphinxModel& model,
                                                   std::string& error);
  ~PocketSphinxDecoder();
  PocketSphinxDecoder(const PocketSphinxDecoder&) = delete;
  PocketSphinxDecoder& operator=(const PocketSphinxDecoder&) = delete;

  // Starts a new dictation with no text; false when the decoder refuses.
  bool begin();
  // Decodes more audio; false when the decoder refuses it.
  bool process(const int16_t* samples, size_t count);
  // The best text so far: finished utterances and the current one's hypothesis.
  std::string text() const;
  // No more audio: the final text, none when the decoder failed.
  std::optional<std::string> finish();
  // Drops the dictation without a final pass.
  void abandon();

 private:
  PocketSphinxDecoder(ps_decoder_s* decoder, cmd_ln_s* config);
  bool notePause();
  bool endUtterance();
  std::string hypothesis() const;

  ps_decoder_s* decoder_;
  cmd_ln_s* config_;
  bool inUtterance_ = false;  // the decoder is between start and end of an utterance
  bool heardSpeech_ = false;  // the current utterance has had speech in it
  size_t pieceFilled_ = 0;    // samples decoded since the tool would last have looked for a pause
  std::string finished_;      // the words of the utterances already ended
};

}  // namespace qn
