#!/usr/bin/env bash
# Runs the benchmarks against a build: the probe micro-benchmarks, then the whole-process launch
# benchmark on a private virtual desktop. Report medians; the machine is shared and noisy.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
# The reference page starts a browser for its demo once it has loaded; only the demo's own
# benchmark wants one, and it says so.
export QUENTRA_BROWSER=
# A GTK or GLib critical ends the program that raised it, so no benchmark measures a faulty run.
export G_DEBUG=fatal-criticals
"$build/bench/health_probe_bench" --benchmark_min_time=0.5
"$root/tests/e2e/with-desktop.sh" node "$root/bench/launch_bench.js" "$build/QUENTRA.app" "$build/bench/bare_webview" "${QN_BENCH_RUNS:-7}"
"$build/bench/companion_reader_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
"$root/tests/e2e/with-desktop.sh" node "$root/bench/companion_process_bench.js" "$build/bin/brinket" 10000
"$build/bench/frame_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
"$root/tests/e2e/with-desktop.sh" node "$root/bench/frame_process_bench.js" "$build/bin/brinket" 3000
"$root/tests/e2e/with-desktop.sh" "$build/bench/drawer_controls_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
"$root/tests/e2e/with-desktop.sh" "$build/bench/bubble_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
"$build/bench/guard_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
"$root/tests/e2e/with-desktop.sh" "$build/bench/worker_ports_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
"$root/tests/e2e/with-desktop.sh" node "$root/bench/worker_guard_process_bench.js" "$build/bin/brinket" "$build/tests/e2e/companion/qn_test_window" 60
QN_DESKTOP_ACCESSIBILITY=on "$root/tests/e2e/with-desktop.sh" node "$root/bench/demo_bench.js" "$root/service/server.js" "$build/bin/brinket" "${QN_BENCH_RUNS:-5}" 30
"$root/tests/e2e/with-desktop.sh" node "$root/bench/dictation_process_bench.js" "$build/QUENTRA.app" 10
