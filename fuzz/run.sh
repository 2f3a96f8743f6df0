#!/usr/bin/env bash
# Runs each libFuzzer harness of a fuzzing build for a bounded time and fails on the first input
# that crashes one or makes a sanitizer report.
#
# Usage: fuzz/run.sh BUILD_DIR SECONDS [HARNESS...]   (default: every harness)
# Each harness starts from its committed seeds (fuzz/corpus/<harness>) and from what earlier runs
# of this build found (BUILD_DIR/fuzz/corpus/<harness>, where new inputs go). An input that fails
# is kept as BUILD_DIR/fuzz/artifacts/<harness>-crash-<sha1>; run the harness on that file alone
# to see it again. FUZZ_ARGS adds libFuzzer options (for example -runs=1000000 or -jobs=2).
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 BUILD_DIR SECONDS [HARNESS...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
harnesses=("$@")
[[ ${#harnesses[@]} -gt 0 ]] || harnesses=(companion_lines frame_data shell_urls service_answers)

mkdir -p "$build/fuzz/artifacts"
status=0
for harness in "${harnesses[@]}"; do
  binary="$build/fuzz/fuzz_$harness"
  found="$build/fuzz/corpus/$harness"
  log="$build/fuzz/$harness.log"
  mkdir -p "$found"
  dict=()
  [[ -f $root/fuzz/dict/$harness.dict ]] && dict=(-dict="$root/fuzz/dict/$harness.dict")
  # The harnesses' own output (log lines of the code under test) is closed; libFuzzer and the
  # sanitizers still report on standard error. A single input may take at most 10 s.
  started=$SECONDS
  # shellcheck disable=SC2086 # FUZZ_ARGS is a list of options
  if "$binary" -max_total_time="$seconds" -timeout=10 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/artifacts/$harness-" "${dict[@]}" ${FUZZ_ARGS:-} \
    "$found" "$root/fuzz/corpus/$harness" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  echo "fuzz $harness: $result, ${runs:-?} executions in $((SECONDS - started)) s, ${coverage:-no coverage line}"
  if [[ $result != ok ]]; then
    grep -E 'ERROR|SUMMARY|_fuzz:|Test unit written' "$log" | head -20 >&2 || true
    echo "  full log: $log" >&2
  fi
done
exit $status
