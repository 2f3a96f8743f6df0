#!/usr/bin/env bash
# Faults around the built shell and its service, on the private desktop of with-desktop.sh. Each
# case starts the real bundle with a fresh data directory, breaks one thing, and checks that the
# shell ends as it should, with no hang, no lost user file and no process left behind. Cases that
# change the file system run in a private mount namespace, so nothing leaks out of the test.
#
# Usage: shell_faults_test.sh BUILD_DIR [CASE...]
set -euo pipefail
build=$(cd "$1" && pwd)
shift
app="$build/QUENTRA.app/Contents/MacOS/QUENTRA"
here=$(cd "$(dirname "$0")" && pwd)
export QUENTRA_NO_MOVE_PROMPT=1 QUENTRA_BROWSER=

fail() {
  echo "FAIL [$case]: $*" >&2
  for f in "$work/shell.out" "$data/logs/server.log"; do [[ -f $f ]] && tail -20 "$f" >&2; done
  exit 1
}
# Waits until the command succeeds; at most $2 tenths of a second.
wait_for() {
  local i
  for ((i = 0; i < ${2:-300}; i++)); do eval "$1" && return 0; sleep 0.1; done
  fail "timed out: $1"
}
# Read from /proc: one case breaks ps.
alive() { [[ -r /proc/$1/stat && $(cut -d')' -f2 "/proc/$1/stat" 2>/dev/null) != " Z"* ]]; }

# A fresh data directory holding a file of the user's that no fault may touch.
setup() {
  work=$(mktemp -d)
  data=${1:-$work/data}
  mkdir -p "$data"
  echo "the user's own notes" >"$data/notes.txt"
  port=$(node "$here/../support/free-port.js")
  socket="qn-faults-$$-$RANDOM"
}
start_shell() {
  "$app" --data-dir "$data" --port "$port" --socket "$socket" >"$work/shell.out" 2>&1 &
  shell_pid=$!
}
service_pid() { grep -o '内置服务进程已启动 (pid [0-9]*' "$work/shell.out" | grep -o '[0-9]*$' | tail -1; }
page_loaded() { grep -q " GET / 200" "$work/shell.out" "$data/logs/server.log" 2>/dev/null; }
# The system asks the shell to quit: it must end at once and stop the service it started.
quit_shell() {
  local service
  service=$(service_pid)
  kill -TERM "$shell_pid"
  wait_for '! alive "$shell_pid"' 100
  wait "$shell_pid" || fail "the shell ended with status $?"
  [[ -z $service ]] || wait_for '! alive "$service"' 50
  [[ $(cat "$data/notes.txt" 2>/dev/null) == "the user's own notes" ]] || fail "the user's file changed"
  tmux -L "$socket" kill-server 2>/dev/null || true
}

case_service_killed() {
  setup
  start_shell
  wait_for page_loaded
  local service
  service=$(service_pid)
  kill -KILL "$service"
  # The shell notes the end and stays, showing what it showed.
  wait_for 'grep -q "内置服务进程退出" "$work/shell.out"' 100
  sleep 1
  alive "$shell_pid" || fail "the shell ended with its service"
  quit_shell
}

case_port_taken_after_start() {
  setup
  start_shell
  wait_for page_loaded
  kill -KILL "$(service_pid)"
  wait_for 'grep -q "内置服务进程退出" "$work/shell.out"' 100
  # Another program takes the port: quitting must stop nothing of it.
  node -e 'require("node:http").createServer((q, r) => r.end("other")).listen(Number(process.argv[1]), "127.0.0.1")' "$port" &
  local other=$!
  wait_for 'curl -sf "http://127.0.0.1:$port/" >/dev/null'
  quit_shell
  alive "$other" || fail "the other program on the port was stopped"
  kill "$other"
  wait "$other" 2>/dev/null || true
}

# The web engine's page process killed from outside: the page comes back and paints again, rather
# than leaving a white window.
case_page_process_killed() {
  setup
  start_shell
  wait_for 'grep -q "GET /api/first-paint" "$data/logs/server.log" 2>/dev/null'
  local page paints
  page=$(pgrep -P "$shell_pid" -f WebKitWebProcess | head -1)
  [[ -n $page ]] || fail "no page process of the shell's"
  paints=$(grep -c "GET /api/first-paint" "$data/logs/server.log")
  kill -KILL "$page"
  wait_for '(($(grep -c "GET /api/first-paint" "$data/logs/server.log") > paints))' 200
  alive "$shell_pid" || fail "the shell ended with its page process"
  quit_shell
}

case_logs_is_a_file() {
  setup
  echo "not a folder" >"$data/logs"
  start_shell
  # The log cannot be opened: the service writes to the shell's own output instead.
  wait_for 'grep -q " GET / 200" "$work/shell.out"'
  [[ $(cat "$data/logs") == "not a folder" ]] || fail "the file named logs was changed"
  quit_shell
}

case_data_dir_read_only() {
  setup "$(mktemp -d)/data"
  mount -t tmpfs -o size=1m tmpfs "$data"
  echo "the user's own notes" >"$data/notes.txt"
  mount -o remount,ro "$data"
  start_shell
  wait_for 'grep -q " GET / 200" "$work/shell.out"'
  [[ ! -e $data/service.pid ]] || fail "service.pid appeared on a read-only directory"
  quit_shell
  umount "$data"
}

case_disk_full() {
  setup "$(mktemp -d)/data"
  mount -t tmpfs -o size=256k tmpfs "$data"
  echo "the user's own notes" >"$data/notes.txt"
  mkdir "$data/logs"
  # Whatever space is left goes to a filler: the pid file cannot be written.
  dd if=/dev/zero of="$data/filler" bs=4k 2>/dev/null || true
  start_shell
  # The log cannot grow either: the service goes on answering without it.
  wait_for 'grep -q "服务已成功就绪" "$work/shell.out"'
  curl -sf "http://127.0.0.1:$port/" >/dev/null || fail "the service stopped answering"
  sleep 1
  curl -sf "http://127.0.0.1:$port/api/health" >/dev/null || fail "the service ended on a full disk"
  # No half-written pid file: either none or one with the whole number.
  if [[ -e $data/service.pid ]]; then
    [[ $(cat "$data/service.pid") == "$(service_pid)" ]] || fail "a torn service.pid"
  fi
  ls -a "$data" | grep -q '\.tmp' && fail "a temporary file was left: $(ls -a "$data")"
  quit_shell
  umount "$data"
}

case_tmux_missing() {
  setup
  mount --bind /dev/null "$(command -v tmux)"
  start_shell
  wait_for page_loaded
  quit_shell
  umount "$(command -v tmux)"
}

case_ps_failing() {
  setup
  # A leftover named in service.pid: a live process of another program.
  sleep 600 &
  local other=$!
  echo "$other" >"$data/service.pid"
  printf '#!/bin/sh\necho "ps: broken" >&2\nexit 1\n' >"$work/ps"
  chmod +x "$work/ps"
  mount --bind "$work/ps" /bin/ps
  start_shell
  wait_for page_loaded
  # Without ps nothing names the process as ours: it is left alone, only the stale file goes.
  alive "$other" || fail "a process that was not ours was signalled"
  quit_shell
  kill "$other"
  wait "$other" 2>/dev/null || true
  umount /bin/ps
}

cases=("$@")
namespaces=0
unshare --mount true 2>/dev/null && namespaces=1
if ((${#cases[@]} == 0)); then
  cases=(service_killed port_taken_after_start page_process_killed logs_is_a_file)
  # The others mount over the file system, which needs a mount namespace of our own.
  if ((namespaces)); then
    cases+=(data_dir_read_only disk_full tmux_missing ps_failing)
  else
    echo "skipped: the read-only, full-disk, tmux and ps cases (no mount namespace here)"
  fi
fi
# Mounts stay inside this namespace; the desktop and the session bus are shared as they are.
if ((namespaces)) && [[ ${QN_FAULTS_NAMESPACE:-} != inner ]]; then
  QN_FAULTS_NAMESPACE=inner exec unshare --mount --propagation private "$0" "$build" "${cases[@]}"
fi
for case in "${cases[@]}"; do
  "case_$case"
  echo "ok: $case"
done
echo "PASS: the shell survived every fault"
