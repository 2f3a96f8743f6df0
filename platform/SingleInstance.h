#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qn {

// One running shell per data directory. The first launch claims the directory; a later one with
// the same directory hands its links to it and ends. Only the user's own launches can reach a
// running shell.
class SingleInstance {
 public:
  // What a later launch hands over, on the main thread: the links to open in order, or none to
  // bring the window back.
  using Handler = std::function<void(std::vector<std::string> urls)>;

  virtual ~SingleInstance() = default;
  // True when this process now holds the directory and later launches reach handler; false when
  // another process holds it and has been handed urls (this one should end with status 0). Call
  // once, after the desktop is set up and before the main loop runs.
  virtual bool claim(const std::string& dataDir, const std::vector<std::string>& urls,
                     Handler handler) = 0;
};

}  // namespace qn
