# What the benchmarks on a tree share, sourced by them with their arguments: TREE (the tree
# that search_bench makes) and RUNS. Sets root, tree, runs and program, or ends the script
# saying what to make first.
root=$(cd "$(dirname "${BASH_SOURCE[1]}")/.." && pwd)
tree=${1:-/tmp/torvane-bench-tree}
runs=${2:-10}
program=$(cat "$root/build/release/program-path" 2>/dev/null || true)
[ -d "$tree" ] || { echo "no tree at $tree: run build/release/bench/search_bench once first" >&2; exit 1; }
[ -x "$program" ] || { echo "build first: scripts/build.sh release" >&2; exit 1; }
