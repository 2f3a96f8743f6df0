#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ChildProcess.h"

namespace qn {

// The places and file services of the system, and the operations of moving the application into
// the applications folder and registering it with the desktop.
class SystemCommands {
 public:
  virtual ~SystemCommands() = default;

  // The folder applications are installed in, without a trailing separator.
  virtual std::string applicationsFolder() = 0;
  // Whether the system's package manager installed the bundle where it is: such a copy is kept
  // up to date by the package manager and stays where it was put.
  virtual bool installedBySystem(const std::string& bundlePath) = 0;
  // The folders removable volumes and disk images are mounted under, each ending in "/": a
  // bundle at <folder><volume>/... came from the volume <folder><volume>.
  virtual std::vector<std::string> volumeFolders() = 0;
  // Starts the application bundle once the process pid has ended, leaving it running by itself,
  // and when volume is not empty ejects that volume two seconds later, ignoring a failure. The
  // work is done by a process in a session of its own, which outlives this one; it is returned,
  // or none when it could not be started.
  virtual std::shared_ptr<ChildProcess> startWhenEnded(pid_t pid, const std::string& bundlePath,
                                                       const std::string& volume) = 0;
  // The registration tool used when none is configured: run as <tool> -f <bundle>, it makes
  // the desktop know the bundle (its name, icon and URL scheme) and exits 0 on success.
  virtual std::string registrationTool(const std::string& bundlePath) = 0;
  // The file the user's defaults are kept in.
  virtual std::string userDefaultsFile() = 0;

  // Moves the file or folder to the user's trash. On failure returns false and sets *error to
  // the system's description.
  virtual bool moveToTrash(const std::string& path, std::string* error) = 0;
  // Whether the volume holding the path is mounted read-only; none when that cannot be told.
  virtual std::optional<bool> volumeIsReadOnly(const std::string& path) = 0;
};

}  // namespace qn
