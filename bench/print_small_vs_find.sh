#!/usr/bin/env bash
# Start-up cost: `torvane --print DIR` against `find DIR` on a folder of three entries, both
# writing to /dev/null, interleaved by hyperfine; prints the medians and their ratio.
#   bench/print_small_vs_find.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-300}
program=$(cat "$root/build/release/program-path" 2>/dev/null || true)
[ -x "$program" ] || { echo "build first: scripts/build.sh release" >&2; exit 1; }
dir=$(mktemp -d)
json=$(mktemp)
trap 'rm -rf "$dir" "$json"' EXIT
touch "$dir/a.txt" "$dir/b.txt"
mkdir "$dir/sub"
hyperfine -N --warmup 20 --runs "$runs" --export-json "$json" \
  "$program --print $dir" "find $dir" >/dev/null
python3 - "$json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
ours, find = (statistics.median(r["times"]) for r in results)
print(f"medians: torvane --print {ours * 1000:.2f} ms, find {find * 1000:.2f} ms, "
      f"ratio {ours / find:.2f} (target at most 2.0)")
PY
