#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time over its corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 20 seconds each, every target
#   FUZZ_MERGE=1 scripts/fuzz.sh 600 TARGET  also folds the new inputs into fuzz/corpus/
# New inputs of a run stay in build/fuzz/new/TARGET; a finding is written to
# build/fuzz/findings/TARGET/ and the script fails. Replay one with: build/fuzz/fuzz/TARGET FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(codepage_fuzz replace_all_fuzz caption_fuzz layout_fuzz state_glyph_fuzz form_text_fuzz
                                   line_template_fuzz limits_fuzz)

dir="$root/build/fuzz"
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTORVANE_FUZZ=ON -DTORVANE_WITH_QT=OFF >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
passed=0
for t in "${targets[@]}"; do
  corpus="$root/fuzz/corpus/$t"
  new="$dir/new/$t"
  findings="$dir/findings/$t"
  mkdir -p "$corpus" "$new" "$findings"
  dict=()
  [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
  echo "== $t: ${seconds}s"
  # The first folder takes what the run finds; the repository's corpus is only read.
  if ! "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$new" "$corpus" 2>"$dir/$t.log"; then
    tail -n 60 "$dir/$t.log"
    echo "== $t: FINDING (kept in $findings)"
    status=1
    continue
  fi
  grep -E "^stat::(number_of_executed_units|new_units_added)|^#[0-9]+.*DONE" "$dir/$t.log" | tr '\n' ' '
  echo
  passed=$((passed + 1))
  if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    "$dir/fuzz/$t" -merge=1 "${dict[@]}" "$corpus" "$new" 2>>"$dir/$t.log" >/dev/null
  fi
done
echo "fuzz: $passed passed, $(( ${#targets[@]} - passed )) failed"
exit $status
