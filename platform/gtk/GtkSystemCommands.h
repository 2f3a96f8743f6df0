#pragma once

#include "platform/SystemCommands.h"

namespace qn {

class GtkSystemCommands final : public SystemCommands {
 public:
  std::string applicationsFolder() override;
  bool installedBySystem(const std::string& bundlePath) override;
  std::vector<std::string> volumeFolders() override;
  std::shared_ptr<ChildProcess> startWhenEnded(pid_t pid, const std::string& bundlePath,
                                               const std::string& volume) override;
  std::string registrationTool(const std::string& bundlePath) override;
  std::string userDefaultsFile() override;
  bool moveToTrash(const std::string& path, std::string* error) override;
  std::optional<bool> volumeIsReadOnly(const std::string& path) override;
};

}  // namespace qn
