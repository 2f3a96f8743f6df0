// PocketSphinxDecoder: on-device recognition with PocketSphinx (the 5prealpha API of Debian 12:
// a decoder configured by a sphinxbase command line).
//   [x] US English from pocketsphinx-en-us: acoustic model, trigram language model, dictionary
//   [x] utterances split at pauses by the decoder's voice activity detection, as the
//       pocketsphinx_continuous tool does, so the text matches the tool's
//   [x] partial text from the first pass; final text after the last utterance's full search
//   [x] adaptation carried from one dictation to the next (the cepstral mean and the noise
//       estimate), as it is from one utterance to the next within a run of the tool
//   [ ] punctuation: the model has none, so the text is lower-case words without punctuation
//   [ ] other languages: Debian packages no other model

#include "platform/gtk/PocketSphinxDecoder.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <filesystem>

#include "base/LateLibrary.h"

namespace qn {
namespace {

// The recogniser's calls. Its libraries and theirs (a dozen, the numeric ones among them) are
// opened the first time a model is loaded rather than when the program starts.
struct PocketSphinx {
  decltype(&cmd_ln_init) cmdLnInit;
  decltype(&cmd_ln_free_r) cmdLnFree;
  decltype(&ps_args) args;
  decltype(&ps_init) init;
  decltype(&ps_free) free;
  decltype(&ps_start_utt) startUtt;
  decltype(&ps_process_raw) processRaw;
  decltype(&ps_get_in_speech) getInSpeech;
  decltype(&ps_end_utt) endUtt;
  decltype(&ps_get_hyp) getHyp;
};

bool bindPocketSphinx(LateLibrary& library, PocketSphinx& calls) {
  library.bind(calls.cmdLnInit, "cmd_ln_init");
  library.bind(calls.cmdLnFree, "cmd_ln_free_r");
  library.bind(calls.args, "ps_args");
  library.bind(calls.init, "ps_init");
  library.bind(calls.free, "ps_free");
  library.bind(calls.startUtt, "ps_start_utt");
  library.bind(calls.processRaw, "ps_process_raw");
  library.bind(calls.getInSpeech, "ps_get_in_speech");
  library.bind(calls.endUtt, "ps_end_utt");
  library.bind(calls.getHyp, "ps_get_hyp");
  return library.complete();
}

// Debian 12's libpocketsphinx3, the command-line calls from the sphinxbase it needs. Null when it
// cannot be opened.
const PocketSphinx* pocketSphinx() {
  return LateLibrary::once<PocketSphinx>("libpocketsphinx.so.3", bindPocketSphinx);
}

// The command-line tool decodes files in pieces of this many samples and looks for the end of
// speech after each; doing the same keeps the utterance boundaries, and so the text, its own.
constexpr size_t piece = 2048;

void appendWords(std::string& text, const std::string& words) {
  if (words.empty()) return;
  if (!text.empty()) text += ' ';
  text += words;
}

}  // namespace

PocketSphinxModel PocketSphinxModel::usEnglish() {
  const std::string folder = "/usr/share/pocketsphinx/model/en-us/";
  return {folder + "en-us", folder + "en-us.lm.bin", folder + "cmudict-en-us.dict"};
}

bool PocketSphinxModel::installed() const {
  std::error_code error;
  return std::filesystem::is_directory(acousticModel, error) &&
         std::filesystem::is_regular_file(languageModel, error) &&
         std::filesystem::is_regular_file(dictionary, error);
}

std::unique_ptr<PocketSphinxDecoder> PocketSphinxDecoder::load(const PocketSphinxModel& model,
                                                               std::string& error) {
  if (!model.installed()) {
    error = "the speech model is not installed (" + model.acousticModel + ")";
    return nullptr;
  }
  const PocketSphinx* ps = pocketSphinx();
  if (ps == nullptr) {
    error = "the speech recogniser's library (libpocketsphinx3) cannot be opened";
    return nullptr;
  }
  // The library's own log goes nowhere: the shell's output is its diagnostic log.
  cmd_ln_t* config = ps->cmdLnInit(nullptr, ps->args(), TRUE, "-hmm", model.acousticModel.c_str(),
                                   "-lm", model.languageModel.c_str(), "-dict",
                                   model.dictionary.c_str(), "-logfn", "/dev/null", nullptr);
  if (config == nullptr) {
    error = "the speech model's settings were refused";
    return nullptr;
  }
  ps_decoder_t* decoder = ps->init(config);
  if (decoder == nullptr) {
    ps->cmdLnFree(config);
    error = "the speech model could not be loaded (" + model.acousticModel + ")";
    return nullptr;
  }
  return std::unique_ptr<PocketSphinxDecoder>(new PocketSphinxDecoder(decoder, config));
}

PocketSphinxDecoder::PocketSphinxDecoder(ps_decoder_s* decoder, cmd_ln_s* config)
    : decoder_(decoder), config_(config) {}

PocketSphinxDecoder::~PocketSphinxDecoder() {
  abandon();
  pocketSphinx()->free(decoder_);
  pocketSphinx()->cmdLnFree(config_);
}

bool PocketSphinxDecoder::begin() {
  abandon();
  finished_.clear();
  inUtterance_ = pocketSphinx()->startUtt(decoder_) >= 0;
  return inUtterance_;
}

// The audio may come in pieces of any size; the end of speech is looked for whenever a whole
// piece of the tool's size has been decoded, at the same places in the audio as the tool does.
bool PocketSphinxDecoder::process(const int16_t* samples, size_t count) {
  if (!inUtterance_) return false;
  while (count > 0) {
    const size_t n = std::min(count, piece - pieceFilled_);
    if (pocketSphinx()->processRaw(decoder_, samples, n, FALSE, FALSE) < 0) return false;
    samples += n;
    count -= n;
    pieceFilled_ += n;
    if (pieceFilled_ < piece) break;
    pieceFilled_ = 0;
    if (!notePause()) return false;
  }
  return true;
}

// Ends the utterance at a pause after speech and starts the next.
bool PocketSphinxDecoder::notePause() {
  if (pocketSphinx()->getInSpeech(decoder_) != 0) {
    heardSpeech_ = true;
    return true;
  }
  if (!heardSpeech_) return true;
  if (!endUtterance()) return false;
  inUtterance_ = pocketSphinx()->startUtt(decoder_) >= 0;
  return inUtterance_;
}

// The current utterance's words count as soon as the decoder has any, not only once the next
// look for a pause has found speech.
std::string PocketSphinxDecoder::text() const {
  std::string text = finished_;
  if (inUtterance_) appendWords(text, hypothesis());
  return text;
}

// The tool looks for speech after its last, shorter piece too.
std::optional<std::string> PocketSphinxDecoder::finish() {
  if (!inUtterance_) return std::nullopt;
  if (pocketSphinx()->getInSpeech(decoder_) != 0) heardSpeech_ = true;
  if (!endUtterance()) return std::nullopt;
  return finished_;
}

void PocketSphinxDecoder::abandon() {
  if (inUtterance_) pocketSphinx()->endUtt(decoder_);
  inUtterance_ = false;
  heardSpeech_ = false;
  pieceFilled_ = 0;
}

// Ends the utterance with the decoder's full search and keeps its words when it had speech.
bool PocketSphinxDecoder::endUtterance() {
  inUtterance_ = false;
  const bool ended = pocketSphinx()->endUtt(decoder_) >= 0;
  if (ended && heardSpeech_) appendWords(finished_, hypothesis());
  heardSpeech_ = false;
  return ended;
}

std::string PocketSphinxDecoder::hypothesis() const {
  const char* words = pocketSphinx()->getHyp(decoder_, nullptr);
  return words == nullptr ? std::string() : std::string(words);
}

}  // namespace qn
