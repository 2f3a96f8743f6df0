#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace qn {

// True when a live process has this id. A zombie (ended, not yet reaped by its parent) counts as
// gone: it will never act again.
bool processExists(pid_t pid);

// Sends sig; false when the process is gone or may not be signalled.
bool signalProcess(pid_t pid, int sig);

// When the process started, in clock ticks since boot (field 22 of /proc/<pid>/stat).
std::optional<unsigned long long> processStartTime(pid_t pid);

// The parent's id (field 4 of /proc/<pid>/stat).
std::optional<pid_t> parentProcessId(pid_t pid);

// The process's command line as "ps -o command=" shows it: the arguments joined by blanks, or the
// name in brackets when it has none (a kernel thread). Empty when the process is gone or its
// command line is not valid UTF-8. Read from /proc, which spares a child process.
std::string processCommandLine(pid_t pid);

// One line "<pid> <parent pid> <command line>" for every process, as "ps -axo
// pid=,ppid=,command=" prints them; none when the processes cannot be listed.
std::optional<std::vector<std::string>> processTable();

// Sleeps the calling thread.
void sleepSeconds(double seconds);

}  // namespace qn
