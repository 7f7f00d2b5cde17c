#!/usr/bin/env bash
# Builds the Debian package torvane_<version>_<arch>.deb into build/package/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh" release >/dev/null
cpack --config "$root/build/release/CPackConfig.cmake" -B "$root/build/package"
ls "$root"/build/package/*.deb
