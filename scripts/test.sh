#!/usr/bin/env bash
# Builds and runs every test twice, a normal build and one under ASan and UBSan, then the
# tests that start threads under ThreadSanitizer, then gives each fuzz target a short run
# (TORVANE_FUZZ_SECONDS, default 20; 0 skips them).
#   scripts/test.sh --quick   only the normal build and its tests, for day-to-day work
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variants=(release asan)
quick=0
case "${1:-}" in
  --quick) quick=1; variants=(release) ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
"$root/scripts/setup-deps.sh"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for variant in "${variants[@]}"; do
  echo "== $variant build"
  "$root/scripts/build.sh" "$variant"
  echo "== $variant tests"
  ctest --test-dir "$root/build/$variant" --output-on-failure --parallel "$(nproc)"
done
[ "$quick" = 0 ] || exit 0
echo "== tsan build (the tests that start threads)"
"$root/scripts/build.sh" tsan
echo "== tsan tests"
# Any report outside the suppressed libraries ends its test with a failure.
# The suppressions name functions, so the reports must be symbolised.
TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$root/tests/tsan.supp \
external_symbolizer_path=/usr/lib/llvm-14/bin/llvm-symbolizer ${TSAN_OPTIONS:-}" \
  ctest --test-dir "$root/build/tsan" -L threads --output-on-failure --parallel "$(nproc)"
fuzz_seconds=${TORVANE_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then
  echo "== fuzz targets, ${fuzz_seconds}s each"
  "$root/scripts/fuzz.sh" "$fuzz_seconds"
fi
