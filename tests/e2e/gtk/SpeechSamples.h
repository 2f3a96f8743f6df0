#pragma once

// Spoken English that nobody here recorded: the samples of the pocketsphinx-testdata package,
// with what is said in each.
#include <cstdint>
#include <string>
#include <vector>

namespace qn::test {

struct SpeechSample {
  std::string path;   // 16 kHz mono 16-bit, raw or WAV
  std::string words;  // what the speaker says, lower case
};

// "go forward ten meters"
SpeechSample goForwardSample();
// The samples whose words the package gives: the one above and the read book.
std::vector<SpeechSample> speechSamples();

// The sample's audio; empty when it cannot be read.
std::vector<int16_t> readSamples(const std::string& path);

// Plays a raw sample into the sink "out" of the session's sound server, in real time, and
// returns once the sink has played it all; false when it could not be played.
bool playIntoSink(const std::string& rawFile);

// Words that the recognised text leaves out, replaces or adds, against the spoken words:
// the word-level edit distance.
size_t wordErrors(const std::string& spoken, const std::string& recognised);
size_t wordCount(const std::string& text);

}  // namespace qn::test
