#!/usr/bin/env bash
# `torvane --print` of a tree behind a FUSE view whose every folder read waits (as on a
# share, where the default reads many folders at once) prints byte for byte what
# `--threads 1` prints. Exits 77 (skipped) where FUSE cannot be mounted.
#   slow-share-print.sh PROGRAM SLOW_FOLDERS_FS
set -euo pipefail
program=$1
fs=$2
skip() { echo "SKIPPED: $*"; exit 77; }
[ -c /dev/fuse ] || skip "no /dev/fuse"
command -v fusermount3 >/dev/null || skip "no fusermount3"
work=$(mktemp -d)
backing="$work/backing" view="$work/view"
mkdir -p "$backing" "$view"
cleanup() { mountpoint -q "$view" && fusermount3 -u "$view"; rm -rf "$work"; }
trap cleanup EXIT
# 328 folders in three levels (the hidden ones empty), their names and files in an order that
# sorting would change: 1,290 entries.
(cd "$backing" && mkdir -p {h,b,f,d,g,a,e,c}/{7,0,5,1}{x,Y}/{z,ä,"a b",.k} &&
  for d in */*/*; do touch "$d"/{file,Z,"n n",日本,.hidden}; done && ln -s h link && ln -s gone dangling)
"$fs" "$backing" 1000 "$view" -o max_threads=64 || skip "mounting the slow file system failed"
"$program" --print "$view" >"$work/default.txt"
"$program" --print --threads 1 "$view" >"$work/one.txt"
lines=$(wc -l <"$work/one.txt")
[ "$lines" -eq 1290 ] || { echo "FAIL: --threads 1 printed $lines lines, not 1290" >&2; exit 1; }
cmp "$work/default.txt" "$work/one.txt" || { echo "FAIL: the default's lines differ from --threads 1's" >&2; exit 1; }
echo "slow share: 1 passed, 0 failed"
