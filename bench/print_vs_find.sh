#!/usr/bin/env bash
# `torvane --print DIR` against `find DIR -mindepth 1`, both writing to /dev/null, in one
# hyperfine run; prints the medians and their ratio.
#   bench/print_vs_find.sh [TREE] [RUNS]
set -euo pipefail
. "$(dirname "$0")/tree_bench.sh"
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
