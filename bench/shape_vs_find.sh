#!/usr/bin/env bash
# Sort keys, templates and JSON Lines against their peers, in one hyperfine run, every
# command writing to /dev/null under the same locale:
#   --format '{name}'   against find -printf '%f\n'              (target at most 1.0)
#   --sort=size         against find -printf '%s\t%p\n' | sort -n (target at most 0.6)
#   --json              against plain --print                    (target at most 1.5)
#   --sort=natural      against --sort                           (target at most 1.2)
#   bench/shape_vs_find.sh [TREE] [RUNS]
set -euo pipefail
. "$(dirname "$0")/tree_bench.sh"
export LC_ALL=C.UTF-8
json=$(mktemp)
hyperfine --warmup 2 --runs "$runs" --export-json "$json" \
  "$program --print --format '{name}' $tree >/dev/null" \
  "find $tree -mindepth 1 -printf '%f\n' >/dev/null" \
  "$program --print --sort=size $tree >/dev/null" \
  "find $tree -mindepth 1 -printf '%s\t%p\n' | sort -n >/dev/null" \
  "$program --print --json $tree >/dev/null" \
  "$program --print $tree >/dev/null" \
  "$program --print --sort=natural $tree >/dev/null" \
  "$program --print --sort $tree >/dev/null"
python3 - "$json" <<'PY'
import json, statistics, sys
m = [statistics.median(r["times"]) for r in json.load(open(sys.argv[1]))["results"]]
pairs = [("--format '{name}'", "find -printf '%f\\n'", 0, 1, 1.0),
         ("--sort=size", "find -printf '%s\\t%p\\n' | sort -n", 2, 3, 0.6),
         ("--json", "--print", 4, 5, 1.5),
         ("--sort=natural", "--sort", 6, 7, 1.2)]
for ours, peer, a, b, target in pairs:
    print(f"{ours}: {m[a]:.3f} s, {peer}: {m[b]:.3f} s, ratio {m[a] / m[b]:.2f} (target at most {target})")
PY
rm -f "$json"
