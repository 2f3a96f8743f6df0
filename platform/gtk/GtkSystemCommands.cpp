// GtkSystemCommands: qn::SystemCommands on a freedesktop Linux system.
//   [x] applications folder: "/Applications", as on the system the bundle layout comes from
//   [x] installed by the system: the package's desktop entry in a system data folder names it
//   [x] volumes: what udisks mounts under /run/media/<user>/ and /media/<user>/, and /media/
//   [x] start once a process has ended: the bundle's executable, in a session of its own
//   [x] eject: udisks unmounts the volume (umount as the fallback) and deletes its loop device
//   [x] registration: Contents/Resources/bin/register_desktop.sh of the bundle
//   [x] defaults: <XDG config>/QUENTRA/defaults.json
//   [x] trash: the freedesktop trash through GIO
//   [x] read-only volumes: the mount's read-only flag (statvfs)

#include "platform/gtk/GtkSystemCommands.h"

#include <gio/gio.h>
#include <sys/statvfs.h>

namespace qn {

std::string GtkSystemCommands::applicationsFolder() {
  return "/Applications";
}

bool GtkSystemCommands::installedBySystem(const std::string& bundlePath) {
  // The package's desktop entry carries the bundle it was installed with, as the registration
  // tool reads it too.
  const std::string marker = "X-QUENTRA-Bundle=" + bundlePath;
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) {
    gchar* entry = g_build_filename(*dir, "applications", "quentra.desktop", nullptr);
    gchar* text = nullptr;
    bool named = false;
    if (g_file_get_contents(entry, &text, nullptr, nullptr)) {
      gchar** lines = g_strsplit(text, "\n", -1);
      for (gchar** line = lines; *line && !named; ++line) named = marker == *line;
      g_strfreev(lines);
    }
    g_free(text);
    g_free(entry);
    if (named) return true;
  }
  return false;
}

std::vector<std::string> GtkSystemCommands::volumeFolders() {
  const std::string user = g_get_user_name();
  return {"/run/media/" + user + "/", "/media/" + user + "/", "/media/"};
}

namespace {

// Waits for the process ($1) to end, starts the bundle's executable ($2) in a session of its own
// and, given a volume ($3), unmounts it two seconds later through udisks (umount as the
// fallback) and deletes its loop device. The paths arrive as arguments, never as script text.
constexpr const char* kStartWhenEnded = R"(while kill -0 "$1" 2>/dev/null; do sleep 0.2; done
setsid "$2/Contents/MacOS/QUENTRA" </dev/null >/dev/null 2>&1 &
[ -n "$3" ] || exit 0
sleep 2
dev=$(findmnt -n -o SOURCE --mountpoint "$3" 2>/dev/null)
{ [ -n "$dev" ] && udisksctl unmount --no-user-interaction -b "$dev"; } >/dev/null 2>&1 ||
  umount "$3" >/dev/null 2>&1 || exit 0
case "$dev" in /dev/loop*) udisksctl loop-delete --no-user-interaction -b "$dev" >/dev/null 2>&1;; esac
exit 0)";

}  // namespace

std::shared_ptr<ChildProcess> GtkSystemCommands::startWhenEnded(pid_t pid,
                                                                const std::string& bundlePath,
                                                                const std::string& volume) {
  SpawnOptions options;
  options.executable = "/bin/sh";
  options.arguments = {"-c", kStartWhenEnded, "sh", std::to_string(pid), bundlePath, volume};
  options.standardOutput = ChildOutput::null();
  options.standardError = ChildOutput::null();
  // Its own session, so it outlives this process and whatever ends this process's group.
  options.newSession = true;
  return ChildProcess::spawn(options, nullptr);
}

std::string GtkSystemCommands::registrationTool(const std::string& bundlePath) {
  return bundlePath + "/Contents/Resources/bin/register_desktop.sh";
}

std::string GtkSystemCommands::userDefaultsFile() {
  return std::string(g_get_user_config_dir()) + "/QUENTRA/defaults.json";
}

bool GtkSystemCommands::moveToTrash(const std::string& path, std::string* error) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* failure = nullptr;
  const bool trashed = g_file_trash(file, nullptr, &failure);
  if (!trashed && error) *error = failure ? failure->message : "";
  g_clear_error(&failure);
  g_object_unref(file);
  return trashed;
}

std::optional<bool> GtkSystemCommands::volumeIsReadOnly(const std::string& path) {
  // GIO leaves filesystem::readonly unset for local files, so the mount flags are read directly.
  struct statvfs volume {};
  if (::statvfs(path.c_str(), &volume) != 0) return std::nullopt;
  return (volume.f_flag & ST_RDONLY) != 0;
}

}  // namespace qn
