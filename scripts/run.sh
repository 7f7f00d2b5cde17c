#!/usr/bin/env bash
# Builds the program and runs it on the given folders or files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh" release >/dev/null
if [ -x "$root/build/release/cli/torvane" ]; then
  exec "$root/build/release/cli/torvane" "$@"
fi
echo "torvane: the window is not built yet; nothing to run." >&2
exit 1
