// Standard input of the companion on the simulated desktop: the bytes are cut into lines as the
// reader cuts them, each command is handled on the main loop with time passing between lines,
// and the input ends as a closed pipe does. The worker of the desktop test fixtures is present,
// so "init" with its pid (4242) reaches the show, hide, peek and key paths.
//
// The first byte picks the mode (bit 0: board, bit 1: guard, bit 2: Chinese texts) and, in its
// upper five bits, the time that passes after each line (0 to 1.55 s, in steps of 0.05 s): no
// time at all keeps most runs fast, and longer steps let the timers of the drawer, the show
// checks and the guard run. The rest is standard input. Checked besides the sanitizers: framing
// does not depend on how the bytes are split into reads, every event is one JSON object naming its
// "ev", and every "keys" or "key" command is answered at once by exactly one "keys" event echoing
// its "seq".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/JsonMembers.h"
#include "companion/CommandReader.h"
#include "companion/LineFramer.h"
#include "companion/worker/WorkerFixture_testing.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "companion_lines_fuzz: %s\n", what);
  std::abort();
}

std::vector<std::string> framed(std::string_view input, size_t chunk) {
  std::vector<std::string> lines;
  const auto keep = [&](std::string_view line) { lines.emplace_back(line); };
  qn::LineFramer framer(4096);
  while (!input.empty()) {
    const std::string_view piece = input.substr(0, chunk);
    framer.feed(piece, keep);
    input.remove_prefix(piece.size());
  }
  framer.finish(keep);
  return lines;
}

qn::CompanionOptions optionsFrom(uint8_t mode) {
  qn::CompanionOptions options;
  options.boardMode = (mode & 1) != 0;
  options.guardMode = options.quietUI = (mode & 2) != 0;
  options.zh = (mode & 4) != 0;
  return options;
}

void checkEvents(const std::vector<std::string>& lines, size_t from) {
  for (size_t i = from; i < lines.size(); ++i) {
    const auto event = nlohmann::json::parse(lines[i], nullptr, false);
    check(event.is_object() && qn::stringMember(event, "ev").has_value(),
          "an event that is not an object naming its \"ev\"");
    check(lines[i].find('\n') == lines[i].size() - 1, "an event that is not one whole line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A small line limit, so the fuzzer reaches the skipping of overlong lines.
  const auto lines = framed(input, input.size() + 1);
  check(framed(input, 1 + data[0] % 7) == lines, "framing depends on the size of the reads");

  qn::test::WorkerFixture sim(optionsFrom(data[0]));
  const double step = (data[0] >> 3) * 0.05;
  for (const std::string& line : lines) {
    auto command = qn::parseCommandLine(line);
    if (!command) continue;
    const size_t before = sim.lines.size();
    sim.app->handle(*command);
    checkEvents(sim.lines, before);
    const auto name = qn::stringMember(*command, "cmd");
    if (name == "keys" || name == "key") {
      // The answer is written after the keys are posted, so it is the last new event.
      check(sim.lines.size() > before, "a keys command without an answer");
      int answers = 0;
      for (size_t i = before; i < sim.lines.size(); ++i)
        answers += nlohmann::json::parse(sim.lines[i])["ev"] == "keys";
      const auto answer = nlohmann::json::parse(sim.lines.back());
      const auto seq = command->find("seq");
      check(answers == 1 && answer["ev"] == "keys" &&
                answer["seq"] == (seq == command->end() ? nlohmann::json(0) : *seq),
            "a keys command not answered by one last \"keys\" event echoing its seq");
    }
    if (sim.terminated) return 0;
    const size_t beforeTimers = sim.lines.size();
    if (step > 0) {
      sim.loop.advance(step);
    } else {
      sim.loop.runPending();
    }
    checkEvents(sim.lines, beforeTimers);
    if (sim.terminated) return 0;
  }
  // End of input: the worker is asked to quit and the companion ends within 7.5 s.
  sim.app->orphan();
  for (int tick = 0; tick < 16 && !sim.terminated; ++tick) sim.loop.advance(0.5);
  check(sim.terminated, "the companion outlived the end of its input");
  return 0;
}
