#!/usr/bin/env bash
# 全コピー on a big listing, the real program under Xvfb (no window manager): the window
# lists DIR, the copy button is clicked with xdotool, and xclip reads the clipboard.
#   bench/copy_all_xclip.sh [TORVANE] [DIR] [RUNS]
# Prints for each run, from the click:
#   answer  - until the window first answers a request for the clipboard's formats
#             (TARGETS): the click's handler has returned and the window owns the clipboard;
#   bytes   - until `xclip -o -selection clipboard` has read the whole list;
#   longest - the longest wait for an answer to TARGETS, asked every 20 ms meanwhile;
# and the medians. PROBE=0 leaves the prober out: its processes share the cores with the
# window, the server and the reader, and slow the transfer down. Needs xvfb-run, xdotool and
# xclip (scripts/setup-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${TORVANE_XVFB:-}" ]; then
  exec env TORVANE_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
torvane=${1:-$(cat "$root/build/release/program-path")}
dir=${2:-/tmp/torvane-winperf/tree/part0}
runs=${3:-5}
[ -d "$dir" ] || { echo "no tree at $dir: make it with build/release/bench/window_growth_bench --make" >&2; exit 1; }
work=$(mktemp -d /tmp/torvane-copy-all.XXXXXX)
pid= prober=
trap 'kill $prober $pid 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORMTHEME=
expected=$(find "$dir" -mindepth 1 | wc -c)
now() { date +%s.%N; }

# Processor time of a process in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Waits until the listing is done: the process has used no processor time for 0.6 s.
wait_idle() {
  local last=-1 same=0 t
  while [ "$same" -lt 3 ]; do
    sleep 0.2
    t=$(ticks "$1") || { echo "the window ended early" >&2; exit 1; }
    if [ "$t" = "$last" ]; then same=$((same + 1)); else same=0; fi
    last=$t
  done
}

# Asks for the clipboard's formats every 20 ms until $work/done exists; writes the
# seconds from the click to each answer and how long each took.
probe() {
  local start=$1 t0 t1
  while [ -d "$work" ] && [ ! -e "$work/done" ]; do
    t0=$(now)
    if xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1; then
      t1=$(now)
      echo "$(echo "$t1 - $start" | bc) $(echo "$t1 - $t0" | bc)" >>"$work/answers"
    fi
    sleep 0.02
  done
}

answer=() bytes=() longest=()
for run in $(seq "$runs"); do
  rm -f "$work/done" "$work/answers"
  "$torvane" "$dir" >/dev/null 2>&1 &
  pid=$!
  wid=$(xdotool search --sync --onlyvisible --name '^Torvane$' | head -1)
  wait_idle "$pid"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The copy button: 138 x 22, 4 pixels from the window's right edge, above the status bar.
  x=$((WIDTH - 142 + 69)) y=$((HEIGHT - 37))
  xdotool mousemove --window "$wid" "$x" "$y"
  sleep 0.3
  start=$(now)
  xdotool click 1
  if [ "${PROBE:-1}" != 0 ]; then
    probe "$start" &
    prober=$!
  else
    prober=
  fi
  got=0
  while [ "$got" -ne "$expected" ]; do
    # Fails while nobody owns the clipboard yet.
    got=$( (timeout 60 xclip -o -selection clipboard 2>/dev/null || true) | wc -c)
    if [ "$(echo "$(now) - $start > 60" | bc)" = 1 ]; then echo "no copy after 60 s ($got bytes)" >&2; exit 1; fi
  done
  done_at=$(echo "$(now) - $start" | bc)
  # The whole list is selected, and so the X11 selection too.
  primary=$( (timeout 60 xclip -o -selection primary 2>/dev/null || true) | wc -c)
  [ "$primary" -eq "$expected" ] || echo "run $run: the X11 selection holds $primary bytes" >&2
  touch "$work/done"
  [ -z "$prober" ] || wait "$prober"
  first=$(awk 'NR == 1 {print $1}' "$work/answers" 2>/dev/null || echo nan)
  long=$(awk 'BEGIN {m = 0} $2 > m {m = $2} END {print m}' "$work/answers" 2>/dev/null || echo nan)
  printf 'run %d: %d bytes; answer %.3f s, bytes %.3f s, longest wait for an answer %.3f s\n' \
    "$run" "$expected" "$first" "$done_at" "$long"
  answer+=("$first") bytes+=("$done_at") longest+=("$long")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
printf 'medians of %d: answer %.3f s, bytes %.3f s (target at most 0.5 s), longest wait %.3f s\n' \
  "$runs" "$(median "${answer[@]}")" "$(median "${bytes[@]}")" "$(median "${longest[@]}")"
