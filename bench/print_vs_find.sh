#!/usr/bin/env bash
# `torvane --print DIR` against `find DIR -mindepth 1`, both writing to /dev/null, in one
# hyperfine run; prints the medians and their ratio.
#   bench/print_vs_find.sh [TREE] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/torvane-bench-tree}
runs=${2:-10}
program=$(cat "$root/build/release/program-path" 2>/dev/null || true)
[ -d "$tree" ] || { echo "no tree at $tree: run build/release/bench/search_bench once first" >&2; exit 1; }
[ -x "$program" ] || { echo "build first: scripts/build.sh release" >&2; exit 1; }
json=$(mktemp)
hyperfine -N --warmup 2 --runs "$runs" --export-json "$json" \
  "$program --print $tree" "find $tree -mindepth 1"
python3 - "$json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
ours, find = (statistics.median(r["times"]) for r in results)
print(f"medians: torvane --print {ours:.3f} s, find {find:.3f} s, ratio {ours / find:.2f} (target at most 1.5)")
PY
rm -f "$json"
