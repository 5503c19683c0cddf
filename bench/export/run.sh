#!/bin/sh
# Exports the benchmark document (bench/corpus.sh, 10 MB by default) to HTML with pyx -o and with
# its peers in one hyperfine run: cmark-gfm with the GFM extensions, lowdown, and md4c through
# a small driver. Reports each mean time against cmark-gfm's and each program's peak memory.
# Usage: [RUNS=n] [SIZE=bytes] run.sh PYX_BINARY MD4C_DRIVER [WORK_DIR]
set -eu

pyx=${1:?usage: run.sh PYX_BINARY MD4C_DRIVER [WORK_DIR]}
md4c=${2:?usage: run.sh PYX_BINARY MD4C_DRIVER [WORK_DIR]}
work=${3:-$(mktemp -d /tmp/pyx-bench-export-XXXXXX)}
mkdir -p "$work"
doc=$work/corpus.md

for tool in hyperfine cmark-gfm lowdown /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "bench/export: $tool is missing" >&2; exit 1; }
done
"$(dirname "$0")/../corpus.sh" "$doc" "${SIZE:-10485760}"
echo "document: $doc, $(wc -c <"$doc") bytes, $(wc -l <"$doc") lines"

cmark="cmark-gfm --to html -e table -e strikethrough -e autolink -e tasklist"
hyperfine --warmup 1 --runs "${RUNS:-10}" --export-json "$work/hyperfine.json" \
  -n pyx "$pyx -o $work/pyx.html $doc" \
  -n cmark-gfm "$cmark $doc > $work/cmark.html" \
  -n md4c "$md4c $doc > $work/md4c.html"
# lowdown needs about a minute for this document, so it runs once, after the others.
hyperfine --runs 1 --export-json "$work/lowdown.json" \
  -n lowdown "lowdown -Thtml $doc > $work/lowdown.html"

python3 - "$work/hyperfine.json" "$work/lowdown.json" <<'PY'
import json, sys
results = [r for path in sys.argv[1:] for r in json.load(open(path))["results"]]
peer = next(r["mean"] for r in results if r["command"] == "cmark-gfm")
for r in results:
    print(f"{r['command']:10s} mean {r['mean']*1000:8.1f} ms  user {r['user']*1000:7.1f} ms"
          f"  sys {r['system']*1000:6.1f} ms  {r['mean']/peer:5.2f} x cmark-gfm")
PY

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
echo "peak memory (max RSS, KiB):"
echo "  pyx        $(peak "$pyx" -o "$work/pyx.html" "$doc")"
echo "  cmark-gfm  $(peak $cmark "$doc")"
echo "  lowdown    $(peak lowdown -Thtml "$doc")"
echo "  md4c       $(peak "$md4c" "$doc")"
echo "output bytes: pyx $(wc -c <"$work/pyx.html"), cmark-gfm $(wc -c <"$work/cmark.html")," \
  "lowdown $(wc -c <"$work/lowdown.html"), md4c $(wc -c <"$work/md4c.html")"
