#!/bin/sh
# Terminal viewer, start to first screen: the time from starting `pyx-tui DOC` (or `less DOC`,
# the peer) in a tmux pane until the pane shows the document's first screen, for real-world
# documents of 1 MB and 10 MB (bench/corpus.sh); the median of RUNS starts each. For pyx also the
# time until the whole document is rendered (the status line no longer says "rendering"), and
# the peak memory of a whole session (open, wait until rendered, "G", quit) beside less's. The
# "instant" row draws its screen with printf and head: what the measuring itself costs.
#
#   [RUNS=n] bench/viewer/first_screen.sh PYX_TUI_BINARY [SIZE...]   (sizes in bytes)
set -eu

pyx=${1:?usage: first_screen.sh PYX_TUI_BINARY [SIZE...]}
shift
[ $# -gt 0 ] || set -- 1048576 10485760
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${RUNS:-5}
work=$(mktemp -d /tmp/pyx-bench-viewer-XXXXXX)
sock=$work/tmux-0.sock
serial=0
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

for tool in tmux less python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/viewer: $tool is missing" >&2; exit 1; }
done

now() { date +%s%N; }
pane() { tmux -S "$sock" capture-pane -p -t 0; }

# Starts COMMAND in a fresh 100x40 pane (a tmux server of its own), through a shell that notes
# the time just before it.
start() {
  tmux -S "$sock" kill-server 2>/dev/null || true
  serial=$((serial + 1))
  sock=$work/tmux-$serial.sock
  tmux -S "$sock" -f /dev/null new-session -d -x 100 -y 40 \
    "sh -c 'while [ ! -e $work/go ]; do sleep 0.01; done; date +%s%N > $work/t0; exec $1'; sleep 600"
  rm -f "$work/t0"
  touch "$work/go"
}

# Milliseconds from the start until the alternate screen shows at least ten rows of text.
first_screen() {
  rm -f "$work/go"
  start "$1"
  while :; do
    if [ -s "$work/t0" ] && [ "$(tmux -S "$sock" display-message -p -t 0 '#{alternate_on}')" = 1 ] &&
      [ "$(pane | grep -c '[^ ]')" -ge 10 ]; then
      break
    fi
  done
  t1=$(now)
  echo $(((t1 - $(cat "$work/t0")) / 1000000))
}

# Switches to the alternate screen and shows the start of the file at once.
cat >"$work/instant.sh" <<'EOF'
printf '\033[?1049h'
head -c 4000 "$1"
exec sleep 600
EOF

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for size in "$@"; do
  doc=/tmp/pyx-bench-corpus-$size.md
  "$root/bench/corpus.sh" "$doc" "$size"
  echo "document: $doc, $(wc -c <"$doc") bytes"
  for name in instant pyx less; do
    case $name in
      instant) cmd="sh $work/instant.sh $doc" ;;
      pyx) cmd="$pyx $doc" ;;
      less) cmd="less $doc" ;;
    esac
    times=""
    for _ in $(seq "$runs"); do times="$times $(first_screen "$cmd")"; done
    echo "  $name: first screen, median of $runs: $(echo $times | tr ' ' '\n' | median) ms   (all:$times)"
  done

  # pyx: until everything is rendered; then peak memory of a session, beside less's.
  rm -f "$work/go" "$work/mem"
  start "/usr/bin/time -f %M -o $work/mem $pyx $doc"
  while [ ! -s "$work/t0" ]; do sleep 0.01; done
  while ! pane | grep -q '[^ ]' || pane | tail -1 | grep -q rendering; do sleep 0.02; done
  t1=$(now)
  echo "  pyx: whole document rendered after $(((t1 - $(cat "$work/t0")) / 1000000)) ms"
  tmux -S "$sock" send-keys -t 0 G
  sleep 0.5
  tmux -S "$sock" send-keys -t 0 q
  while [ ! -s "$work/mem" ]; do sleep 0.05; done
  echo "  pyx: peak memory $(tail -1 "$work/mem") KiB"
  rm -f "$work/go" "$work/mem"
  start "/usr/bin/time -f %M -o $work/mem less $doc"
  while [ ! -s "$work/t0" ] || ! pane | grep -q '[^ ]'; do sleep 0.02; done
  tmux -S "$sock" send-keys -t 0 G
  sleep 1
  tmux -S "$sock" send-keys -t 0 q
  while [ ! -s "$work/mem" ]; do sleep 0.05; done
  echo "  less: peak memory $(tail -1 "$work/mem") KiB"
done
