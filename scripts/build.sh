#!/usr/bin/env bash
# Configures and builds one variant, all of it or the targets named:
#   scripts/build.sh release|asan|tsan [--target TARGET]... [cmake args...]
# The first build configures; cmake args given later configure the same folder again.
# tsan is a clang build under ThreadSanitizer; it builds only the tests that start threads
# unless targets are named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-release}; shift || true
targets=()
while [ "${1:-}" = --target ]; do
  targets+=(--target "$2"); shift 2
done
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
compilers=()
case "$variant" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=Debug -DTORVANE_SANITIZE=address) ;;
  tsan)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_SANITIZE=thread)
           compilers=(CC=clang-14 CXX=clang++-14)
           [ ${#targets[@]} -gt 0 ] || targets=(--target thread_tests) ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
dir="$root/build/$variant"
[ -f "$dir/CMakeCache.txt" ] && [ $# -eq 0 ] || env "${compilers[@]}" cmake -S "$root" -B "$dir" "${gen[@]}" "${flags[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
