#pragma once

#include <string>
#include <vector>

#include "platform/Opener.h"

namespace qn {

// Keeps what it is asked to open.
class SimOpener : public Opener {
 public:
  void openURL(const std::string& url) override { urls.push_back(url); }
  void openFile(const std::string& path) override { files.push_back(path); }
  std::vector<std::string> urls;
  std::vector<std::string> files;
};

}  // namespace qn
