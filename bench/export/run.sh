#!/bin/sh
# Exports one large real-world document with pyx -o and with cmark-gfm (GFM extensions on) in
# one hyperfine run, then reports the time ratio and each program's peak memory.
# Usage: [RUNS=n] run.sh PYX_BINARY [WORK_DIR]
set -eu

pyx=${1:?usage: run.sh PYX_BINARY [WORK_DIR]}
work=${2:-$(mktemp -d /tmp/pyx-bench-export-XXXXXX)}
mkdir -p "$work"
doc=$work/large.md
target_bytes=$((4 * 1024 * 1024))  # the document is grown to at least this size

for tool in hyperfine cmark-gfm /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/export: $tool is missing" >&2; exit 1; }
done

# Markdown files under /usr/share/doc, decompressed, in a fixed order, until the document is
# large enough (starting over when they run out).
sources=$(find /usr/share/doc -type f \( -name '*.md' -o -name '*.md.gz' -o -name '*.markdown' \) | LC_ALL=C sort)
[ -n "$sources" ] || { echo "bench/export: no Markdown under /usr/share/doc" >&2; exit 1; }
: >"$doc"
while [ "$(wc -c <"$doc")" -lt "$target_bytes" ]; do
  for f in $sources; do
    case $f in
      *.gz) gzip -dc "$f" ;;
      *) cat "$f" ;;
    esac >>"$doc"
    printf '\n\n' >>"$doc"
    [ "$(wc -c <"$doc")" -lt "$target_bytes" ] || break
  done
done
echo "document: $doc, $(wc -c <"$doc") bytes, $(wc -l <"$doc") lines"

cmark="cmark-gfm --to html -e table -e strikethrough -e autolink -e tasklist"
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$work/hyperfine.json" \
  -n pyx "$pyx -o $work/pyx.html $doc" \
  -n cmark-gfm "$cmark $doc > $work/cmark.html"

python3 - "$work/hyperfine.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"pyx mean {r['pyx']*1000:.1f} ms, cmark-gfm mean {r['cmark-gfm']*1000:.1f} ms, "
      f"ratio pyx/cmark-gfm {r['pyx']/r['cmark-gfm']:.2f}")
PY

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
echo "peak memory: pyx $(peak "$pyx" -o "$work/pyx.html" "$doc") KiB," \
  "cmark-gfm $(peak $cmark "$doc") KiB"
echo "output: pyx $(wc -c <"$work/pyx.html") bytes, cmark-gfm $(wc -c <"$work/cmark.html") bytes"
