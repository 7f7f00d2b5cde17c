#!/usr/bin/env bash
# Builds the program file, its window module and its guide (nothing else) and runs it on the
# given folders or files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
build="$root/build/release"
[ -f "$build/CMakeCache.txt" ] || echo "torvane: building the program once; this takes a few minutes" >&2
"$root/scripts/build.sh" release --target torvane >/dev/null
# CMake writes where it put the program file, so that no script has to know.
program=$(cat "$build/program-path")
exec "$program" "$@"
