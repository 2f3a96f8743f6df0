// What the shell reads from its service and about its threads: the body of the health answer,
// the body of the thread-state answer, the staged-update file, and the process list from which
// the tmux trace finds the threads' servers. The same bytes are given to each reader.
//
// Checked besides the sanitizers: an answer with status 200 always counts as something
// listening, and one with another status never as a service. No reader throws: an exception
// ends the harness as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "shell/HealthStatus.h"
#include "shell/ServiceAnswers.h"
#include "shell/TmuxTrace.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "service_answers_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);

  const qn::HealthStatus health =
      qn::classifyHealth(qn::HttpResult{qn::HttpResult::Kind::Response, 200, body});
  check(health.running, "an answer on the port that counts as nothing listening");
  const qn::HealthStatus otherStatus =
      qn::classifyHealth(qn::HttpResult{qn::HttpResult::Kind::Response, 404, body});
  check(!otherStatus.isQuentra && !otherStatus.running,
        "a failed health answer that counts as a service");

  (void)qn::runningThreadsIn(body);
  (void)qn::parsePendingUpdate(body);

  const std::vector<std::string> psLines = qn::split(body, '\n', true);
  const std::string entry =
      qn::tmuxTraceEntry("2026-01-01T00:00:00Z", 1, "fuzz", "quentra", psLines);
  check(entry.ends_with('\n'), "a trace entry that does not end its line");
  return 0;
}
