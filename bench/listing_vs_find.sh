#!/usr/bin/env bash
# The listing of a big tree against `find DIR -mindepth 1` and the minimal C walker
# (bfs_walker), all writing to /dev/null, interleaved in one hyperfine run; prints the
# medians and the ratios of medians.
#   bench/listing_vs_find.sh [--cold] [--print] [TREE] [RUNS]
# --cold drops the page cache before every run (root only: it slows the whole machine for a
# while, so use few runs); --print adds `torvane --print` to the commands.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cold=0 print=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cold) cold=1; shift ;;
    --print) print=1; shift ;;
    *) break ;;
  esac
done
tree=${1:-/tmp/torvane-bench-tree}
runs=${2:-15}
bin="$root/build/release/bench"
[ -d "$tree" ] || { echo "no tree at $tree: run $bin/search_bench --runs 1 --tree $tree once first" >&2; exit 1; }
[ -x "$bin/list_paths" ] && [ -x "$bin/bfs_walker" ] || { echo "build first: scripts/build.sh release" >&2; exit 1; }
commands=("$bin/list_paths $tree" "find $tree -mindepth 1" "$bin/bfs_walker $tree")
[ "$print" = 1 ] && commands+=("$root/build/release/cli/torvane --print $tree")
options=(-N --runs "$runs")
if [ "$cold" = 1 ]; then
  options+=(--prepare "sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches'")
else
  options+=(--warmup 2)
fi
json=$(mktemp)
hyperfine "${options[@]}" --export-json "$json" "${commands[@]}" >/dev/null
python3 - "$json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
# Wall-time medians are the figures; hyperfine keeps only the mean of user + system time,
# which is printed beside them because on a busy machine it scatters less.
def med(r):
    return statistics.median(r["times"])
def cpu(r):
    return r["user"] + r["system"]
names = ["list_paths", "find", "bfs_walker", "torvane --print"]
print(f"{'':16} {'wall median':>12} {'cpu mean':>10}")
for name, r in zip(names, results):
    print(f"{name:16} {med(r):10.3f} s {cpu(r):8.3f} s")
ours, find, walker = results[0], results[1], results[2]
for label, anchor, target in (("find", find, 1.0), ("bfs_walker", walker, 1.6)):
    print(f"list_paths / {label}: wall {med(ours) / med(anchor):.2f} (target at most {target}),"
          f" cpu {cpu(ours) / cpu(anchor):.2f}")
if len(results) > 3:
    for label, anchor in (("find", find), ("bfs_walker", walker)):
        print(f"torvane --print / {label}: wall {med(results[3]) / med(anchor):.2f}")
PY
rm -f "$json"
