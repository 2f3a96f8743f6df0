#!/usr/bin/env bash
# Runs a command while every core is kept busy, the way a loaded build machine is, and exits with
# the command's status. For finding tests that depend on how fast the machine is:
#   tests/under-load.sh ctest --test-dir build -L gui --repeat until-fail:3
# QN_LOAD_BURNERS sets how many busy processes run (one per core by default).
# shellcheck disable=SC2317 # stop_burners runs from the EXIT trap
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 CMD [ARGS...]" >&2
  exit 2
fi

burners=()
stop_burners() {
  local pid
  for pid in "${burners[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${burners[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_burners EXIT

for _ in $(seq "${QN_LOAD_BURNERS:-$(nproc)}"); do
  yes >/dev/null &
  burners+=($!)
done

status=0
"$@" || status=$?
exit "$status"
