#!/bin/sh
# Writes one large real-world Markdown document for the benchmarks: the CommonMark spec text
# (fetched once with npm, skipped when that fails) and then the Markdown files under
# /usr/share/doc in byte order, repeated until the document holds at least SIZE bytes. The same
# inputs give the same document, so every benchmark measures the same text.
# Usage: bench/corpus.sh OUT SIZE      e.g. bench/corpus.sh /tmp/10mb.md 10485760
set -eu
out=${1:?usage: corpus.sh OUT SIZE}
size=${2:?usage: corpus.sh OUT SIZE}
[ -s "$out" ] && [ "$(wc -c <"$out")" -ge "$size" ] && exit 0

cache=${XDG_CACHE_HOME:-$HOME/.cache}/pyx-bench
mkdir -p "$cache"
if [ ! -s "$cache/spec.txt" ]; then
  (cd "$cache" && npm pack --silent commonmark-spec@0.31.2 >/dev/null 2>&1 &&
    tar -xzf commonmark-spec-0.31.2.tgz package/spec.txt && mv package/spec.txt spec.txt) ||
    echo "corpus: commonmark-spec not fetched; /usr/share/doc only" >&2
fi
sources=$(find /usr/share/doc -type f \( -name '*.md' -o -name '*.md.gz' -o -name '*.markdown' \) |
  LC_ALL=C sort)
[ -n "$sources" ] || { echo "corpus: no Markdown under /usr/share/doc" >&2; exit 1; }

tmp=$out.tmp
: >"$tmp"
[ -s "$cache/spec.txt" ] && cat "$cache/spec.txt" >>"$tmp"
while [ "$(wc -c <"$tmp")" -lt "$size" ]; do
  for f in $sources; do
    case $f in
      *.gz) gzip -dc "$f" ;;
      *) cat "$f" ;;
    esac >>"$tmp"
    printf '\n\n' >>"$tmp"
    [ "$(wc -c <"$tmp")" -lt "$size" ] || break
  done
done
mv "$tmp" "$out"
