#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/SystemCommands.h"

namespace qn {

// The places and commands of the desktop the application was first written for: the relaunch
// runs that desktop's script for real, so it can be checked word for word. The trash and the
// volume query act on real files in folders a test chooses.
class SimSystemCommands : public SystemCommands {
 public:
  std::string applicationsFolder() override { return applications; }
  bool installedBySystem(const std::string& bundlePath) override {
    return std::find(systemBundles.begin(), systemBundles.end(), bundlePath) != systemBundles.end();
  }
  std::vector<std::string> volumeFolders() override { return {"/Volumes/"}; }
  std::shared_ptr<ChildProcess> startWhenEnded(pid_t pid, const std::string& bundlePath,
                                               const std::string& volume) override;
  std::string registrationTool(const std::string&) override {
    return "/System/Library/Frameworks/CoreServices.framework/Frameworks/"
           "LaunchServices.framework/Support/lsregister";
  }
  std::string userDefaultsFile() override { return defaultsFile; }
  bool moveToTrash(const std::string& path, std::string* error) override;
  std::optional<bool> volumeIsReadOnly(const std::string& path) override;

  // The script that waits until the process is gone, opens the application at target and, when
  // a volume is passed as its first argument, ejects it two seconds later.
  static std::string relaunchScript(pid_t pid, const std::string& target);

  std::string applications = "/Applications";
  // Bundles the system's package manager installed.
  std::vector<std::string> systemBundles;
  std::string defaultsFile;
  // Trashed items are renamed into this folder; with it empty, or with trashError set, moving
  // to the trash fails with trashError.
  std::string trashFolder;
  std::string trashError;
  std::vector<std::string> trashed;
  // Paths inside these folders are on a read-only volume; none answers that it cannot be told.
  std::optional<std::vector<std::string>> readOnlyFolders = std::vector<std::string>{};
};

}  // namespace qn
