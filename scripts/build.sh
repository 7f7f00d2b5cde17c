#!/usr/bin/env bash
# Configures and builds one variant, all of it or the targets named:
#   scripts/build.sh release|asan [--target TARGET]... [cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-release}; shift || true
targets=()
while [ "${1:-}" = --target ]; do
  targets+=(--target "$2"); shift 2
done
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
case "$variant" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=Debug -DTORVANE_SANITIZE=ON) ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
dir="$root/build/$variant"
[ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" "${gen[@]}" "${flags[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
