#!/usr/bin/env bash
# Builds and runs every test twice, a normal build and one under ASan and UBSan, then gives
# each fuzz target a short run (TORVANE_FUZZ_SECONDS, default 20; 0 skips them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for variant in release asan; do
  echo "== $variant build"
  "$root/scripts/build.sh" "$variant"
  echo "== $variant tests"
  ctest --test-dir "$root/build/$variant" --output-on-failure --parallel "$(nproc)"
done
fuzz_seconds=${TORVANE_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then
  echo "== fuzz targets, ${fuzz_seconds}s each"
  "$root/scripts/fuzz.sh" "$fuzz_seconds"
fi
