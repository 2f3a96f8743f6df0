#!/usr/bin/env bash
# End to end, on the private desktop of with-desktop.sh: the built bundle with the reference
# service; the page's "Start a demo thread" and "Start job" buttons clicked on screen; the
# companion's tab, its drawer and, with chromium, the browser's page in the mirror; then "Quit
# QUENTRA" from the keyboard, the quit question answered, and nothing the demo started left.
#
# Usage: demo_quit_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
app="$build/QUENTRA.app/Contents/MacOS/QUENTRA"
work=$(mktemp -d)
data="$work/data"
socket="qn-demo-e2e-$$"
port=$(node "$(dirname "$0")/../../support/free-port.js")
log="$data/logs/server.log"
export QUENTRA_NO_MOVE_PROMPT=1
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; cp "$log" /tmp/qn-demo-e2e.log 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  [[ -f $log ]] && tail -40 "$log" >&2
  import -window root "$work/fail.png" 2>/dev/null && cp "$work/fail.png" /tmp/qn-demo-e2e-fail.png
  exit 1
}
# Waits until the command succeeds; at most $2 tenths of a second.
wait_for() {
  local i
  for ((i = 0; i < ${2:-300}; i++)); do eval "$1" && return 0; sleep 0.1; done
  fail "timed out: $1"
}
# The page's controls, as the page reported them, in screen coordinates.
click_button() {
  local layout win x y seen
  # The page reports its layout 0.1 s after it changes: wait until no new report came for 1 s.
  seen=$(grep -c 'page event layout' "$log")
  for _ in $(seq 50); do
    sleep 1
    (($(grep -c 'page event layout' "$log") == seen)) && break
    seen=$(grep -c 'page event layout' "$log")
  done
  layout=$(grep -o 'page event layout .*' "$log" | tail -1 | sed 's/^page event layout //')
  win=$(xdotool search --onlyvisible --pid "$shell_pid" --name QUENTRA | head -1)
  # xwininfo's absolute position is the client area's; xdotool's may include the frame.
  X=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ { print $4 }')
  Y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ { print $4 }')
  HEIGHT=$(xwininfo -id "$win" | awk '/Height:/ { print $2 }')
  read -r x y < <(node -e 'const l = JSON.parse(process.argv[1]); const p = l[process.argv[2]];
    const top = Number(process.argv[4]) - l.viewport[1];
    console.log(p[0] + Number(process.argv[3]), p[1] + top + Number(process.argv[5]));' \
    "$layout" "$1" "$X" "$HEIGHT" "$Y")
  xdotool mousemove "$x" "$y" click 1
}

"$app" --data-dir "$data" --port "$port" --socket "$socket" >"$work/shell.log" 2>&1 &
shell_pid=$!
# A first start on a loaded machine: the engine, node and the page all start at once.
wait_for 'grep -q "page event layout" "$log" 2>/dev/null' 600

# Clicks the button until the condition holds: on a loaded machine the page may still move its
# controls when the first click lands.
click_until() {
  local i
  for i in 1 2 3; do
    click_button "$1"
    for _ in $(seq 100); do eval "$2" && return 0; sleep 0.1; done
  done
  fail "clicking $1 never led to: $2"
}
click_until thread-start 'tmux -L "$socket" has-session 2>/dev/null'
# The page starts the browser out of sight once it has loaded: no window of it is on screen.
if command -v chromium >/dev/null; then
  wait_for 'grep -q "\"kind\":\"browser-warm\"" "$log"' 400
  warm_pid=$(grep -o '"kind":"browser-warm","pid":[0-9]*' "$log" | grep -o '[0-9]*$')
  [[ -z $(xdotool search --onlyvisible --pid "$warm_pid" 2>/dev/null) ]] ||
    fail "the browser started ahead of the job shows a window"
fi
click_until job-start 'pgrep -f "Resources/bin/brinket --board --anchor $shell_pid" >/dev/null'
brinket=$(pgrep -f "Resources/bin/brinket --board --anchor $shell_pid")
wait_for 'grep -q "\"first\":true" "$log"' 400

# The tab: the companion's 34 points wide window; resting on it opens the drawer, a narrow
# window right beside it (the mirror beside it is much wider).
tab=""
find_tab() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$brinket"); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    ((WIDTH == 34)) && tab="$X $Y" && return 0
  done
  return 1
}
wait_for find_tab 100
read -r tx ty <<<"$tab"
xdotool mousemove $((tx + 17)) $((ty + 47))
drawer_open() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$brinket"); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    ((WIDTH != 34 && WIDTH < 400 && X + WIDTH <= tx && X + WIDTH >= tx - 30)) && return 0
  done
  return 1
}
wait_for drawer_open 100
echo "tab and drawer on screen"

browser_pid=$(grep -o '"kind":"browser","pid":[0-9]*' "$log" | grep -o '[0-9]*$' || true)
[[ -z ${warm_pid:-} || $browser_pid == "$warm_pid" ]] || fail "the job started a second browser"
if [[ -n $browser_pid ]]; then
  # The mirror: the companion's largest window; the demo page's colour inside its picture area.
  mirror_has_page() {
    local w best=0 geo=""
    for w in $(xdotool search --onlyvisible --pid "$brinket"); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      ((WIDTH * HEIGHT > best)) && best=$((WIDTH * HEIGHT)) && geo="$X $Y $WIDTH $HEIGHT"
    done
    read -r mx my mw mh <<<"$geo"
    local pixel
    pixel=$(import -window root -crop "1x1+$((mx + 20))+$((my + 32 + 20))" txt:- | tail -1)
    # The demo page's background, #f4b400, give or take the JPEG's rounding.
    [[ $pixel =~ srgb\(([0-9]+),([0-9]+),([0-9]+) ]] &&
      ((BASH_REMATCH[1] > 225 && BASH_REMATCH[2] > 160 && BASH_REMATCH[2] < 200 && BASH_REMATCH[3] < 40))
  }
  wait_for mirror_has_page 100
  echo "the mirror shows the browser's page"
  # The mirror covers the page's own buttons here: a click on the tab asks for the browser, and
  # the service answers with "show" through the companion.
  xdotool mousemove $((tx + 17)) $((ty + 47)) click 1
  wait_for '[[ $(xdotool getactivewindow getwindowpid 2>/dev/null) == "$browser_pid" ]]' 100
  echo "the browser came forward"
fi

# Quit from the keyboard: the shell asks the service for the running threads (one) and asks;
# the question's first button quits and stops them.
state=$(curl -s "http://127.0.0.1:$port/api/tmux-keep/state")
[[ $state == '{"running":1}' ]] || fail "the service counts the demo thread as $state"
win=$(xdotool search --onlyvisible --pid "$shell_pid" --name QUENTRA | head -1)
service_pid=$(cat "$data/service.pid")
before=$(grep -c 'GET /api/tmux-keep/state' "$log" || true)
shell_windows=$(xdotool search --onlyvisible --pid "$shell_pid" | sort)
# Right after the browser came forward the focus can still be on its way to the shell: a key
# pressed then goes nowhere, so it is pressed again until the shell asks the service.
asked() { (($(grep -c "GET /api/tmux-keep/state" "$log") > before)); }
for _ in 1 2 3 4 5; do
  xdotool windowactivate --sync "$win" key ctrl+q 2>/dev/null || true
  for _ in $(seq 30); do asked && break; sleep 0.1; done
  asked && break
done
wait_for asked 100
new_window() {
  comm -13 <(echo "$shell_windows") <(xdotool search --onlyvisible --pid "$shell_pid" | sort) | head -1
}
wait_for '[[ -n $(new_window) ]]' 100
# The question is the topmost window, above the companion's floating mirror.
on_top() {
  local top
  top=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*$')
  (($(new_window) == top))
}
wait_for on_top 100
# The browser had the keyboard last: give the question the keyboard, then Return.
# A key sent while the alert is still taking the focus can be lost; it is pressed again then.
for _ in 1 2 3; do
  xdotool windowactivate --sync "$(new_window)" key Return 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$shell_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$shell_pid" 2>/dev/null || break
done
wait_for '! kill -0 "$shell_pid" 2>/dev/null' 150
wait "$shell_pid" || true

# Only what this run started counts: other runs on the machine have services and browsers of
# their own. The processes it knows by pid, and whatever of the demo runs on this desktop.
on_this_desktop() {
  local pid
  for pid in $(pgrep -f "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done
  return 0
}
left=""
for pid in $service_pid $brinket ${browser_pid:-} ${warm_pid:-} \
  $(on_this_desktop "Resources/bin/brinket --board --anchor $shell_pid|qn-browser-|app/server.js"); do
  [[ $(ps -o stat= -p "$pid" 2>/dev/null) == [^Z]* ]] && left+="$pid,"
done
[[ -z $left ]] || fail "left running: $(ps -o pid,args -p "${left%,}")"
tmux -L "$socket" has-session 2>/dev/null && fail "the tmux server of the threads is still running"
echo "PASS: nothing the demo started is left"
