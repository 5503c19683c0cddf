#!/bin/sh
# The window's figures for the 1 MB and 10 MB documents, each in a fresh Xvfb.
# Usage: bench/window/run.sh BUILD_DIR [DOCUMENT...] (BUILD_DIR configured with -DPYX_BENCH=ON;
# the documents default to /tmp/corpus-1mb.md and /tmp/corpus-10mb.md, made by bench/corpus.sh)
set -eu
build=${1:-build}
ninja -C "$build" pyx_window_bench >/dev/null
if [ $# -gt 0 ]; then shift; fi
[ $# -gt 0 ] || set -- /tmp/corpus-1mb.md /tmp/corpus-10mb.md
for doc in "$@"; do
  xvfb-run -a -s '-noreset -screen 0 1280x1024x24' sh -c \
    'exec "$0" "$1" "$(date +%s%N)"' "$build/bench/window/pyx_window_bench" "$doc"
  echo
done
