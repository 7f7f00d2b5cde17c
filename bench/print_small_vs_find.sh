#!/usr/bin/env bash
# Start-up cost: `torvane --print DIR` against `find DIR` on a folder of three entries, both
# writing to /dev/null. Wall times by hyperfine (interleaved), then the task clock by
# `perf stat -r 20` in ROUNDS alternating rounds, which a loaded machine scatters far less;
# prints the medians and their ratios.
#   bench/print_small_vs_find.sh [RUNS] [ROUNDS] [PROGRAM]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-300}
rounds=${2:-10}
program=${3:-$(cat "$root/build/release/program-path" 2>/dev/null || true)}
[ -x "$program" ] || { echo "build first: scripts/build.sh release" >&2; exit 1; }
dir=$(mktemp -d)
json=$(mktemp)
clocks=$(mktemp)
trap 'rm -rf "$dir" "$json" "$clocks"' EXIT
touch "$dir/a.txt" "$dir/b.txt"
mkdir "$dir/sub"
hyperfine -N --warmup 20 --runs "$runs" --export-json "$json" \
  "$program --print $dir" "find $dir" >/dev/null
if command -v perf >/dev/null; then
  for _ in $(seq "$rounds"); do
    for name in torvane find; do
      if [ $name = torvane ]; then cmd=("$program" --print "$dir"); else cmd=(find "$dir"); fi
      clock=$(perf stat -x, -e task-clock -r 20 "${cmd[@]}" 2>&1 >/dev/null | grep task-clock | cut -d, -f1)
      echo "$name $clock" >>"$clocks"
    done
  done
fi
python3 - "$json" "$clocks" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
ours, find = (statistics.median(r["times"]) for r in results)
print(f"wall medians: torvane --print {ours * 1000:.2f} ms, find {find * 1000:.2f} ms, ratio {ours / find:.2f}")
clocks = {}
for line in open(sys.argv[2]):
    name, value = line.split()
    clocks.setdefault(name, []).append(float(value))
if clocks:
    ours, find = statistics.median(clocks["torvane"]), statistics.median(clocks["find"])
    print(f"task-clock medians: torvane --print {ours:.2f} ms, find {find:.2f} ms, ratio {ours / find:.2f} "
          "(target at most 1.2)")
PY
