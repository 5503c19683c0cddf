#!/bin/sh
# Per-key cost of the terminal viewer for a 100-line and a 100,000-line document.
# Usage: bench/viewer/run.sh BUILD_DIR (configured with -DPYX_BENCH=ON)
set -eu
build=${1:-build}
ninja -C "$build" pyx_viewer_bench >/dev/null
if [ $# -gt 0 ]; then shift; fi
exec "$build/bench/viewer/pyx_viewer_bench" --benchmark_min_time=1 "$@"
