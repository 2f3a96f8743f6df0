#!/usr/bin/env bash
# Starts the built QUENTRA bundle. Without a display it starts a virtual one, waits until the
# service page has been requested, starts a demo thread and the browser job, opens the
# companion's drawer, saves a screenshot to <build>/run.png and stops again.
#
# Usage: run.sh BUILD_DIR [QUENTRA OPTIONS...]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
app="$build/QUENTRA.app/Contents/MacOS/QUENTRA"
root=$(cd "$(dirname "$0")/.." && pwd)
# The development bundle is not a copy a user downloaded: it is never offered a move.
export QUENTRA_NO_MOVE_PROMPT=1

if [[ -n "${DISPLAY:-}" && "${QN_RUN_HEADLESS:-}" != "inner" ]]; then
  exec "$app" "$@"
fi
if [[ "${QN_RUN_HEADLESS:-}" != "inner" ]]; then
  echo "No DISPLAY: starting QUENTRA on a virtual display."
  # With the accessibility bus on, so the companion can move the demo's browser.
  QN_RUN_HEADLESS=inner QN_DESKTOP_ACCESSIBILITY=on exec "$root/tests/e2e/with-desktop.sh" "$0" "$build" "$@"
fi

# On the virtual display: find the data directory the shell will use, to watch its service log.
data_dir="${QUENTRA_DATA_DIR:-$HOME/Library/Application Support/QUENTRA}"
port="${QUENTRA_PORT:-47681}"
args=("$@")
for ((i = 0; i < ${#args[@]} - 1; i++)); do
  case "${args[i]}" in
    --data-dir | -d) data_dir="${args[i + 1]}" ;;
    --port | -p) port="${args[i + 1]}" ;;
  esac
done
post() {
  curl -s -m 10 -X POST -H 'Content-Type: application/json' -d "${2:-{\}}" \
    "http://127.0.0.1:$port$1" >/dev/null || true
}
# Waits until the service log (since this start) matches the pattern; at most 30 s.
wait_log() {
  for _ in $(seq 300); do
    tail -c +"$((start_size + 1))" "$log" 2>/dev/null | grep -q "$1" && return 0
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
log="$data_dir/logs/server.log"
start_size=$(stat -c %s "$log" 2>/dev/null || echo 0)

"$app" "$@" &
app_pid=$!
loaded=""
for _ in $(seq 300); do
  if tail -c +"$((start_size + 1))" "$log" 2>/dev/null | grep -q ' GET / 200'; then
    loaded=yes
    break
  fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -n "$loaded" ]]; then
  # Show the whole system: an AI thread, the browser job with the companion's tab, its drawer
  # and the live mirror.
  post /api/threads/start
  post /api/demo/start
  wait_log '"kind":"frame","first":true' || echo "The mirror got no picture."
  brinket=$(pgrep -n -f 'Resources/bin/brinket --board' || true)
  sleep 3 # the job moves on; the browser's page paints
  if [[ -n "$brinket" ]]; then
    # The tab is the companion's narrow window at the screen's edge; resting on it opens the drawer.
    for win in $(xdotool search --onlyvisible --pid "$brinket" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$win")"
      if ((WIDTH == 34)); then
        xdotool mousemove $((X + 17)) $((Y + 47))
        break
      fi
    done
  fi
  sleep 1.5
fi
sleep 1.5  # let the page paint
import -window root "$build/run.png"
# Quitting from here leaves AI threads running, as a logout would: stop the demo's own.
post /api/threads/stop '{"name":"demo-1"}'
kill -TERM "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
if [[ -n "$loaded" ]]; then
  echo "QUENTRA showed the service page; screenshot saved to $build/run.png"
else
  echo "QUENTRA did not load the service page; screenshot of what it showed saved to $build/run.png"
  exit 1
fi
