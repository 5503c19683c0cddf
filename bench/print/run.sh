#!/usr/bin/env bash
# Print-mode benchmark: one large real-world Markdown document (the CommonMark spec text and the
# Markdown files under /usr/share/doc, concatenated at run time) printed by `pyx-tui -print` and
# by `lowdown -tterm` in one hyperfine run, with the time ratio and each one's peak memory.
#
#   bench/print/run.sh [BUILD_DIR]     (default build-bench; configured with -DPYX_BENCH=ON)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build-bench}
WORK=$BUILD/bench-print
WIDTH=80
TARGET_BYTES=$((6 * 1024 * 1024))  # size of the document

for tool in hyperfine lowdown /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPYX_BENCH=ON >/dev/null
fi
ninja -C "$BUILD" pyx_print_bench >/dev/null
ninja -C "$BUILD" pyx-tui >/dev/null 2>&1 || true
PYX="$BUILD/pyx-tui"
DRIVER="$BUILD/bench/print/pyx_print_bench"
mkdir -p "$WORK"

# The document: the CommonMark spec first, then Markdown from /usr/share/doc until it is big
# enough. Built once per build directory.
DOC=$WORK/corpus.md
if [ ! -s "$DOC" ]; then
  SPEC=$WORK/spec.txt
  if [ ! -s "$SPEC" ]; then
    (cd "$WORK" && npm pack --silent commonmark-spec@0.31.2 >/dev/null 2>&1 &&
      tar -xzf commonmark-spec-0.31.2.tgz package/spec.txt && mv package/spec.txt spec.txt) ||
      echo "note: commonmark-spec not fetched; using /usr/share/doc only" >&2
  fi
  : >"$DOC"
  [ -s "$SPEC" ] && cat "$SPEC" >>"$DOC"
  find /usr/share/doc \( -name '*.md' -o -name '*.md.gz' -o -name '*.markdown' \) -type f |
    LC_ALL=C sort >"$WORK/sources.txt"
  while read -r f; do
    [ "$(stat -c %s "$DOC")" -ge "$TARGET_BYTES" ] && break
    zcat -f "$f" >>"$DOC"
    printf '\n\n' >>"$DOC"
  done <"$WORK/sources.txt"
fi
echo "document: $DOC ($(stat -c %s "$DOC") bytes, $(wc -l <"$DOC") lines), width $WIDTH"

# Standard output goes to a pipe, so pyx prints without colour (as for any redirect); the driver
# shows the cost of colour with the same code path.
COMMANDS=()
if [ -x "$PYX" ] && "$PYX" -print -width "$WIDTH" "$DOC" >/dev/null 2>&1; then
  COMMANDS+=(-n "pyx-tui -print" "$PYX -print -width $WIDTH $DOC")
else
  echo "note: pyx-tui -print is not usable in this build; timing the ANSI driver only" >&2
  PYX=""
fi
COMMANDS+=(-n "pyx ANSI, plain" "$DRIVER $DOC $WIDTH plain dark")
COMMANDS+=(-n "pyx ANSI, colour" "$DRIVER $DOC $WIDTH colour dark")
COMMANDS+=(-n "lowdown -tterm" "lowdown -tterm --term-columns=$WIDTH $DOC")
JSON=$WORK/hyperfine.json
hyperfine --warmup 2 --runs "${RUNS:-10}" --export-json "$JSON" "${COMMANDS[@]}"

python3 - "$JSON" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
peer = results["lowdown -tterm"]
for name, mean in results.items():
    print(f"{name:20s} {mean*1000:9.1f} ms   {mean/peer:5.2f} x lowdown")
PY

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
echo "peak memory (max RSS):"
[ -n "$PYX" ] && echo "  pyx-tui -print    $(peak "$PYX" -print -width "$WIDTH" "$DOC") KiB"
echo "  pyx ANSI, plain   $(peak "$DRIVER" "$DOC" "$WIDTH" plain dark) KiB"
echo "  pyx ANSI, colour  $(peak "$DRIVER" "$DOC" "$WIDTH" colour dark) KiB"
echo "  lowdown -tterm    $(peak lowdown -tterm --term-columns="$WIDTH" "$DOC") KiB"
