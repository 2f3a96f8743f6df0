#pragma once

#include <cstdint>
#include <string>

namespace qn {

// What a screen reader says for a job, in the interface language: its title, its state and its
// progress ("Job A: Working off-screen, 2 of 5"). The parts it lacks are left out.
std::string spokenJob(const std::string& title, const std::string& state, int64_t done,
                      int64_t total, bool zh);

}  // namespace qn
