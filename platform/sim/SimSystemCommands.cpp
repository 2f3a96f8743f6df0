#include "platform/sim/SimSystemCommands.h"

#include <cstdio>

namespace qn {

std::string SimSystemCommands::relaunchScript(pid_t pid, const std::string& target) {
  return "while kill -0 " + std::to_string(pid) + " 2>/dev/null; do sleep 0.2; done\n" +
         "/usr/bin/open \"" + target +
         "\"\nif [ -n \"$1\" ]; then sleep 2; /usr/bin/hdiutil detach \"$1\" -quiet || true; fi";
}

std::shared_ptr<ChildProcess> SimSystemCommands::startWhenEnded(pid_t pid,
                                                                const std::string& bundlePath,
                                                                const std::string& volume) {
  SpawnOptions relaunch;
  relaunch.executable = "/bin/sh";
  relaunch.arguments = {"-c", relaunchScript(pid, bundlePath), "sh", volume};
  // Its own session, so it outlives this process and whatever ends this process's group.
  relaunch.newSession = true;
  return ChildProcess::spawn(relaunch, nullptr);
}

bool SimSystemCommands::moveToTrash(const std::string& path, std::string* error) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string destination =
      trashFolder + "/" + std::to_string(trashed.size() + 1) + "-" + name;
  if (trashFolder.empty() || !trashError.empty() ||
      std::rename(path.c_str(), destination.c_str()) != 0) {
    if (error)
      *error = trashError.empty() ? "The item could not be moved to the trash." : trashError;
    return false;
  }
  trashed.push_back(path);
  return true;
}

std::optional<bool> SimSystemCommands::volumeIsReadOnly(const std::string& path) {
  if (!readOnlyFolders) return std::nullopt;
  for (const std::string& folder : *readOnlyFolders) {
    if (path.starts_with(folder + "/")) return true;
  }
  return false;
}

}  // namespace qn
