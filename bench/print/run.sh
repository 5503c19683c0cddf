#!/bin/sh
# Print-mode benchmark: one real-world document (bench/corpus.sh) printed by `pyx-tui -print`
# beside cmark-gfm writing HTML (GFM extensions on) and lowdown writing terminal text, in one
# hyperfine run; then the time ratios and each program's peak memory. The ANSI driver times the
# terminal text path with colour, which print mode leaves out when its output is not a terminal,
# and with the hyperlinks a terminal gets on top.
#
#   [RUNS=n] bench/print/run.sh [BUILD_DIR] [SIZE]
#     BUILD_DIR  a build with -DPYX_BENCH=ON (default build-bench, configured when missing)
#     SIZE       document size in bytes (default 10 MiB)
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-bench}
size=${2:-10485760}
width=80

for tool in hyperfine cmark-gfm lowdown python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/print: $tool is missing" >&2; exit 1; }
done
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPYX_BENCH=ON >/dev/null
fi
ninja -C "$build" pyx-tui pyx_print_bench >/dev/null
pyx=$build/pyx-tui
driver=$build/bench/print/pyx_print_bench

doc=/tmp/pyx-bench-corpus-$size.md
"$root/bench/corpus.sh" "$doc" "$size"
echo "document: $doc, $(wc -c <"$doc") bytes, $(wc -l <"$doc") lines, width $width"

cmark="cmark-gfm --to html -e table -e strikethrough -e autolink -e tasklist"
json=$(mktemp /tmp/pyx-bench-print-XXXXXX.json)
# Standard output is a pipe, so pyx prints without colour, as for any redirect.
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$json" \
  -n "pyx-tui -print" "$pyx -print -width $width $doc" \
  -n "pyx ANSI, colour" "$driver $doc $width colour dark" \
  -n "pyx ANSI, links" "$driver $doc $width colour dark links" \
  -n "cmark-gfm" "$cmark $doc" \
  -n "lowdown -tterm" "lowdown -tterm --term-columns=$width $doc"

python3 - "$json" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
peer = results["cmark-gfm"]
for name, mean in results.items():
    print(f"{name:18s} {mean * 1000:9.1f} ms   {mean / peer:5.2f} x cmark-gfm")
PY
rm -f "$json"

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
echo "peak memory (max RSS):"
echo "  pyx-tui -print    $(peak "$pyx" -print -width "$width" "$doc") KiB"
echo "  pyx ANSI, colour  $(peak "$driver" "$doc" "$width" colour dark) KiB"
echo "  pyx ANSI, links   $(peak "$driver" "$doc" "$width" colour dark links) KiB"
echo "  cmark-gfm         $(peak $cmark "$doc") KiB"
echo "  lowdown -tterm    $(peak lowdown -tterm --term-columns="$width" "$doc") KiB"
