#!/usr/bin/env bash
# The listing options on the benchmark tree, in one hyperfine run, every command writing to
# /dev/null; prints the medians and three ratios:
#   --exclude pruning about half of the folders against the unfiltered listing (at most 0.55),
#   --long against find -printf of the same fields (at most 1.0),
#   --max-depth 1 on the tree against --print on a folder of 30 entries (at most 2.0).
#   bench/listing_options_vs_find.sh [TREE] [RUNS]
set -euo pipefail
. "$(dirname "$0")/tree_bench.sh"
small=$(mktemp -d)
json=$(mktemp)
trap 'rm -rf "$small" "$json"' EXIT
for i in $(seq 1 30); do : > "$small/file $i.txt"; done
# Five of the 22 folder names of every level: what is left reads 47 % of the folders.
prune=(-E 'dir 0*' -E 'd0*' -E .hid03)
hyperfine -N --warmup 2 --runs "$runs" --export-json "$json" \
  "$program --print $tree" \
  "$program --print ${prune[*]@Q} $tree" \
  "$program --print --long $tree" \
  "find $tree -mindepth 1 -printf '%p\t%s\t%TY-%Tm-%Td %TH:%TM:%TS\n'" \
  "$program --print --max-depth 1 $tree" \
  "$program --print $small"
python3 - "$json" <<'PY'
import json, statistics, sys
m = [statistics.median(r["times"]) for r in json.load(open(sys.argv[1]))["results"]]
whole, pruned, long, find, shallow, small = m
print(f"medians: --print {whole:.3f} s, --exclude {pruned:.3f} s, --long {long:.3f} s, find -printf {find:.3f} s,"
      f" --max-depth 1 {shallow * 1000:.1f} ms, --print on 30 entries {small * 1000:.1f} ms")
print(f"--exclude / --print {pruned / whole:.2f} (target at most 0.55)")
print(f"--long / find -printf {long / find:.2f} (target at most 1.0)")
print(f"--max-depth 1 / --print on 30 entries {shallow / small:.2f} (target at most 2.0)")
PY
