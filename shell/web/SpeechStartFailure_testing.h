#pragma once

#include <functional>
#include <string>

#include "platform/sim/SimSpeech.h"

namespace qn::test {

// One way a dictation can fail to start, for tables of cases: how the simulated recogniser is
// set up, the locale asked for, and the error the page must get in each language.
struct SpeechStartFailure {
  const char* name;
  std::function<void(SimSpeech&)> setUp;
  const char* lang;
  const char* code;
  std::string zh;
  std::string en;
};

}  // namespace qn::test
