#!/usr/bin/env bash
# The Debian package of a build, checked from outside: its control fields and contents; then,
# run as root on a machine without QUENTRA installed, installed with dpkg, started from /opt on
# the private desktop (run under with-desktop.sh), handed a quentra: link through gio, and
# removed without a trace.
#
# Usage: package_test.sh BUILD_DIR
# shellcheck disable=SC2317 # the checks and the clean-up run through check and the EXIT trap
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qn-package.XXXXXX")
shell_pid=""
installed_here=0
cleanup() {
  [[ -n $shell_pid ]] && kill "$shell_pid" 2>/dev/null && wait "$shell_pid" 2>/dev/null
  ((installed_here)) && dpkg -r quentra >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/quentra_*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
contents=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
has() { grep -qxF -- "$1" <<<"$contents"; }

check "package name" [ "$(field Package)" = quentra ]
check "architecture" [ "$(field Architecture)" = "$(dpkg --print-architecture)" ]
depends=$(field Depends)
for dependency in nodejs tmux libcurl4 libpocketsphinx3 libpulse0 libgtk-3-0 libwebkit2gtk-4.1-0 libatspi2.0-0 libturbojpeg0; do
  check "depends on $dependency" grep -q "\\b$dependency\\b" <<<"$depends"
done
check "recommends an emoji font and the speech model" \
  [ "$(field Recommends)" = "fonts-noto-color-emoji, pocketsphinx-en-us" ]
bundle=./opt/quentra/QUENTRA.app/Contents
for file in "$bundle/Info.json" "$bundle/MacOS/QUENTRA" "$bundle/Resources/bin/brinket" \
  "$bundle/Resources/app/server.js" "$bundle/Resources/app/macapp/update_helper.sh" \
  "$bundle/Resources/AppIcon.icns" "$bundle/Resources/bin/register_desktop.sh" \
  ./usr/share/applications/quentra.desktop ./usr/share/icons/hicolor/256x256/apps/quentra.png \
  ./usr/share/icons/hicolor/scalable/apps/quentra.svg; do
  check "holds $file" has "$file"
done
check "the launcher runs the bundle" has "./usr/bin/quentra -> /opt/quentra/QUENTRA.app/Contents/MacOS/QUENTRA"
check "the bundle runs the system's node" has "$bundle/Resources/node/bin/node -> /usr/bin/node"
check "nothing from the build tree" bash -c "! grep -q -- '$build' <<<\"\$1\"" _ "$contents"
dpkg-deb -x "$deb" "$work/root"
for program in MacOS/QUENTRA Resources/bin/brinket; do
  check "$program ships without debugging information" \
    bash -c '! readelf -S "$1" | grep -q debug_info' _ "$work/root/opt/quentra/QUENTRA.app/Contents/$program"
  # Opened when first needed: their libraries must not load before the program's start.
  check "$program links neither libcurl nor the recogniser nor the sound server's client" \
    bash -c '! readelf -d "$1" | grep -E "NEEDED.*(libcurl|libpocketsphinx|libsphinxbase|libpulse)"' \
    _ "$work/root/opt/quentra/QUENTRA.app/Contents/$program"
done
entry=$work/root/usr/share/applications/quentra.desktop
for line in "Exec=/usr/bin/quentra %u" "MimeType=x-scheme-handler/quentra;" "Icon=quentra" \
  "X-QUENTRA-Bundle=/opt/quentra/QUENTRA.app"; do
  check "desktop entry: $line" grep -qxF -- "$line" "$entry"
done

if [[ $(id -u) -ne 0 ]] || dpkg-query -W quentra >/dev/null 2>&1; then
  echo "not installed: this needs root and a machine without QUENTRA installed"
  exit $((failures > 0))
fi

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; exit 1; }
installed_here=1
port=$(node "$(dirname "$0")/../tests/support/free-port.js")
data=$work/data
# The link's launch (by gio, with this environment) finds the shell of the same data directory.
export QUENTRA_PORT=$port QUENTRA_DATA_DIR=$data QUENTRA_NO_MOVE_PROMPT=1
quentra --port "$port" -d "$data" >"$work/shell.log" 2>&1 &
shell_pid=$!
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
healthy() { curl -sf "http://127.0.0.1:$port/api/health" | grep -q QUENTRA; }
check "the installed shell starts its service" wait_for 30 healthy
service=$(pgrep -f "server.js" -a | grep -F "$port" | head -1 || true)
[[ -n $service ]] || service=$(pgrep -a -P "$shell_pid" || true)
check "the service runs from /opt" grep -q /opt/quentra/QUENTRA.app/Contents/Resources/app/server.js <<<"$service"
check "the desktop knows the handler" wait_for 20 bash -c 'gio mime x-scheme-handler/quentra | grep -q quentra.desktop'
check "no second entry in the user's home" test ! -e "${XDG_DATA_HOME:-$HOME/.local/share}/applications/quentra.desktop"
gio open "quentra://skill/x" >"$work/gio.log" 2>&1 || cat "$work/gio.log" >&2
wait_for 20 grep -q 'skill' "$data/logs/server.log" ||
  cat "$work/gio.log" "$work/shell.log" "$data/logs/server.log" >&2
check "the link reaches the running shell's page" grep -q 'skill' "$data/logs/server.log"
kill "$shell_pid"
wait "$shell_pid" 2>/dev/null || true
shell_pid=""

dpkg -r quentra >"$work/dpkg.log" 2>&1 || cat "$work/dpkg.log" >&2
installed_here=0
check "nothing left in /opt" test ! -e /opt/quentra
check "no launcher left" test ! -e /usr/bin/quentra
check "no entry left" test ! -e /usr/share/applications/quentra.desktop
check "no icon left" test ! -e /usr/share/icons/hicolor/256x256/apps/quentra.png
exit $((failures > 0))
