#!/usr/bin/env bash
# A share whose every folder read waits: a tree of 1,111 folders and 11,110 entries seen
# through our own FUSE file system (testing/slow_folders_fs.c) with WAIT_US microseconds per
# folder read (default 1000). In one hyperfine run, all writing to /dev/null: the default
# `torvane --print`, `--threads 1`, GNU find, fd (fdfind, if installed) and bfs; then the
# medians and their ratios, whether the default's output is byte for byte that of
# `--threads 1`, and the peak memory of each (/usr/bin/time -f %M). Skips (exit 0) where
# /dev/fuse is missing or a mount fails.
#   bench/print_slow_share_vs_find.sh [RUNS]
# Environment: PROGRAM (the torvane to measure), BASE (another torvane, e.g. one built from
# main, added as `base`), SWEEP (thread counts, e.g. "4 8 16 32 64", each added as -j N),
# WAIT_US.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
program=${PROGRAM:-$(cat "$root/build/release/program-path" 2>/dev/null || true)}
fs="$root/build/release/testing/slow_folders_fs"
wait_us=${WAIT_US:-1000}
[ -x "$program" ] && [ -x "$fs" ] || { echo "build first: scripts/build.sh release --target torvane --target slow_folders_fs" >&2; exit 1; }
[ -c /dev/fuse ] || { echo "skipped: no /dev/fuse here"; exit 0; }
work=$(mktemp -d)
backing="$work/backing" view="$work/view" json="$work/times.json"
mkdir -p "$backing" "$view"
cleanup() { mountpoint -q "$view" && fusermount3 -u "$view"; rm -rf "$work"; }
trap cleanup EXIT
# Ten folders of ten folders of ten folders, ten files in each of the last.
(cd "$backing" && mkdir -p {0..9}/{0..9}/{0..9} && for d in */*/*; do touch "$d"/f{0..9}.txt; done)
# Enough file system threads that the far side is not what limits reads in flight.
"$fs" "$backing" "$wait_us" "$view" -o max_threads=256 || { echo "skipped: mounting the slow file system failed"; exit 0; }
names=("torvane --print" "torvane --print -j 1" "find" "bfs")
commands=("$program --print $view" "$program --print --threads 1 $view" "find $view -mindepth 1" "bfs $view -mindepth 1")
if command -v fdfind >/dev/null; then
  names+=("fd"); commands+=("fdfind -u . $view")
else
  echo "fd left out: no fdfind (Debian package fd-find)"
fi
if [ -n "${BASE:-}" ]; then names+=("base --print"); commands+=("$BASE --print $view"); fi
for n in ${SWEEP:-}; do names+=("torvane --print -j $n"); commands+=("$program --print -j $n $view"); done
hyperfine -N --warmup 2 --runs "$runs" --export-json "$json" "${commands[@]}" >/dev/null
"$program" --print "$view" >"$work/default.txt"
"$program" --print --threads 1 "$view" >"$work/one.txt"
if cmp -s "$work/default.txt" "$work/one.txt"; then same="byte-identical"; else same="DIFFERENT"; fi
memory=()
for c in "${commands[@]}"; do
  # The largest of three runs: a run's peak scatters little, a thread's stack more.
  peak=0
  for _ in 1 2 3; do
    k=$(/usr/bin/time -f %M $c 2>&1 >/dev/null | tail -1)
    [ "$k" -gt "$peak" ] && peak=$k
  done
  memory+=("$peak")
done
python3 - "$json" "$same" "$(wc -l <"$work/one.txt")" "${#names[@]}" "${names[@]}" "${memory[@]}" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
same, lines, count = sys.argv[2], sys.argv[3], int(sys.argv[4])
names = sys.argv[5:5 + count]
memory = sys.argv[5 + count:]
med = {n: statistics.median(r["times"]) for n, r in zip(names, results)}
print(f"{lines} lines; default output {same} to --threads 1")
print(f"{'':24} {'wall median':>12} {'peak memory':>12}")
for n, kib in zip(names, memory):
    print(f"{n:24} {med[n] * 1000:9.0f} ms {int(kib) / 1024:9.1f} MiB")
ours = med["torvane --print"]
targets = {"find": 0.15, "fd": 0.3}
for anchor in ("find", "fd", "bfs", "torvane --print -j 1", "base --print"):
    if anchor in med:
        target = f" (target at most {targets[anchor]})" if anchor in targets else ""
        print(f"torvane --print / {anchor}: {ours / med[anchor]:.2f}{target}")
PY
