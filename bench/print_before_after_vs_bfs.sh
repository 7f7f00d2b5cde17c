#!/usr/bin/env bash
# Two builds of `torvane --print` and bfs on one tree, one run of each in turn (so that a busy
# spell of the machine falls on all three alike); prints the medians of wall and CPU time and
# the ratios to bfs and of the new build to the old.
#   bench/print_before_after_vs_bfs.sh OLD NEW [TREE] [ROUNDS] [-- OPTIONS...]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OLD NEW [TREE] [ROUNDS] [-- OPTIONS...]" >&2; exit 2; }
old=$1 new=$2; shift 2
tree=/tmp/torvane-bench-tree rounds=25
[ $# -gt 0 ] && [ "$1" != -- ] && { tree=$1; shift; }
[ $# -gt 0 ] && [ "$1" != -- ] && { rounds=$1; shift; }
[ "${1:-}" = -- ] && shift
[ -d "$tree" ] || { echo "no tree at $tree: run build/release/bench/search_bench once first" >&2; exit 1; }
python3 - "$old" "$new" "$tree" "$rounds" "$@" <<'PY'
import resource, statistics, subprocess, sys, time
old, new, tree, rounds, options = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5:]
commands = {"bfs": ["bfs", tree], "old": [old, "--print", *options, tree], "new": [new, "--print", *options, tree]}
wall = {name: [] for name in commands}
cpu = {name: [] for name in commands}
for round in range(rounds + 3):
    for name, command in commands.items():
        before, start = resource.getrusage(resource.RUSAGE_CHILDREN), time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end, after = time.perf_counter(), resource.getrusage(resource.RUSAGE_CHILDREN)
        if round >= 3:  # the first rounds warm the cache
            wall[name].append(end - start)
            cpu[name].append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
w = {name: statistics.median(times) * 1000 for name, times in wall.items()}
c = {name: statistics.median(times) * 1000 for name, times in cpu.items()}
print(f"options {' '.join(options) or '(none)'}, {rounds} rounds, medians: wall bfs {w['bfs']:.1f}, old {w['old']:.1f}, "
      f"new {w['new']:.1f} ms; old / bfs {w['old'] / w['bfs']:.3f}, new / bfs {w['new'] / w['bfs']:.3f}, "
      f"new / old {w['new'] / w['old']:.3f}; CPU old {c['old']:.1f}, new {c['new']:.1f} ms, new / old {c['new'] / c['old']:.3f}")
PY
