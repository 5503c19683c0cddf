#!/bin/sh
# The window's figures for an empty document and the 1 MB and 10 MB documents, each in a fresh
# Xvfb, side by side in one table: the first frames are judged against the empty document's.
# Usage: bench/window/run.sh BUILD_DIR [DOCUMENT...] (BUILD_DIR configured with -DPYX_BENCH=ON;
# the documents default to /tmp/corpus-1mb.md and /tmp/corpus-10mb.md, made by bench/corpus.sh)
# BENCH=path runs another build of pyx_window_bench (the one before a change) on the same files.
set -eu
build=${1:-build}
bench=${BENCH:-$build/bench/window/pyx_window_bench}
[ -n "${BENCH:-}" ] || ninja -C "$build" pyx_window_bench >/dev/null
if [ $# -gt 0 ]; then shift; fi
[ $# -gt 0 ] || set -- /tmp/corpus-1mb.md /tmp/corpus-10mb.md
out=$(mktemp -d)
empty=$out/empty.md
: >"$empty"
columns="$empty $*"
# One start first, its figures dropped, so that the first column does not pay alone for
# libraries and fonts not yet in the page cache.
xvfb-run -a -s '-noreset -screen 0 1280x1024x24' "$bench" "$empty" 0 first >/dev/null
for doc in $columns; do
  # Each document from a folder of its own: the window watches the document's folder, and
  # /tmp's traffic from other programs would count as the window's idle work.
  mkdir "$out/doc" && cp "$doc" "$out/doc/"
  xvfb-run -a -s '-noreset -screen 0 1280x1024x24' sh -c \
    'exec "$0" "$1" "$(date +%s%N)"' "$bench" "$out/doc/$(basename "$doc")" \
    >"$out/$(basename "$doc").txt"
  rm -r "$out/doc"
done
# One row per figure, one column per document.
printf '%-22s' figure
for doc in $columns; do printf ' %12s' "$(basename "$doc" .md)"; done
printf '\n'
awk '{ print $1 }' "$out/$(basename "$empty").txt" | while read -r name; do
  printf '%-22s' "$name"
  for doc in $columns; do
    printf ' %12s' "$(awk -v n="$name" '$1 == n { print $2 }' "$out/$(basename "$doc").txt")"
  done
  printf ' %s\n' "$(awk -v n="$name" '$1 == n { print $3 }' "$out/$(basename "$empty").txt")"
done
rm -rf "$out"
