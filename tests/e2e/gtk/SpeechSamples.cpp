#include "tests/e2e/gtk/SpeechSamples.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "base/ChildProcess.h"
#include "base/Files.h"

namespace qn::test {
namespace {

const std::string testData = "/usr/share/pocketsphinx/test/data/";

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

}  // namespace

SpeechSample goForwardSample() {
  return {testData + "goforward.raw", "go forward ten meters"};
}

// The read book's transcription has one line a file: "<s> words </s> (name)".
std::vector<SpeechSample> speechSamples() {
  std::vector<SpeechSample> samples = {goForwardSample()};
  const std::string folder = testData + "librivox/";
  std::istringstream lines(readFile(folder + "transcription").value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.rfind('(');
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::string spoken;
    for (const std::string& word : words(line.substr(0, open))) {
      if (word == "<s>" || word == "</s>") continue;
      if (!spoken.empty()) spoken += ' ';
      spoken += word;
    }
    samples.push_back({folder + line.substr(open + 1, close - open - 1) + ".wav", spoken});
  }
  return samples;
}

// The WAV files of the package have the plain 44-byte header before their samples.
std::vector<int16_t> readSamples(const std::string& path) {
  const auto bytes = readFile(path);
  if (!bytes) return {};
  size_t offset = bytes->starts_with("RIFF") ? 44 : 0;
  if (bytes->size() < offset) return {};
  std::vector<int16_t> samples((bytes->size() - offset) / sizeof(int16_t));
  std::copy_n(bytes->data() + offset, samples.size() * sizeof(int16_t),
              reinterpret_cast<char*>(samples.data()));
  return samples;
}

// A long playback buffer: with a short one, pacat starved of the processor on a busy machine
// leaves gaps in the speech. The sink still plays it in real time.
bool playIntoSink(const std::string& rawFile) {
  SpawnOptions options;
  options.executable = "/usr/bin/pacat";
  options.arguments = {"--playback",   "--raw",        "--format=s16le",
                       "--rate=16000", "--channels=1", "--latency-msec=1000",
                       "--device=out", rawFile};
  return ChildProcess::run(options) == 0;
}

size_t wordErrors(const std::string& spoken, const std::string& recognised) {
  const auto reference = words(spoken);
  const auto hypothesis = words(recognised);
  std::vector<size_t> row(hypothesis.size() + 1);
  for (size_t j = 0; j < row.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= reference.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= hypothesis.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min(
          {row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row.back();
}

size_t wordCount(const std::string& text) {
  return words(text).size();
}

}  // namespace qn::test
