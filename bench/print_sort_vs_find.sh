#!/usr/bin/env bash
# `torvane --print --sort DIR` against `find DIR -mindepth 1 | sort -f`, both writing to
# /dev/null under the same locale, in one hyperfine run; then the peak memory of one
# `--print --sort` against 2 x the listing's bytes + 20 MiB.
#   bench/print_sort_vs_find.sh [TREE] [RUNS] [LOCALE]
# LOCALE (default C.UTF-8) that the system lacks is looked for in /tmp/torvane-locales
# (sort_bench makes en_US.UTF-8 there with localedef) and given to sort through LOCPATH.
set -euo pipefail
. "$(dirname "$0")/tree_bench.sh"
locale=${3:-C.UTF-8}
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
export LC_ALL=$locale
if ! locale -a 2>/dev/null | grep -qix "$(echo "$locale" | sed 's/UTF-8/utf8/I')"; then
  [ -d "/tmp/torvane-locales/$locale" ] || { echo "no locale $locale: run sort_bench once first" >&2; exit 1; }
  export LOCPATH=/tmp/torvane-locales
fi
json=$(mktemp)
hyperfine --warmup 2 --runs "$runs" --export-json "$json" \
  "$program --print --sort $tree >/dev/null" "find $tree -mindepth 1 | sort -f >/dev/null"
listing=$("$program" --print "$tree" | wc -c)
peak=$( { /usr/bin/time -f %M "$program" --print --sort "$tree" >/dev/null; } 2>&1 | tail -1)
python3 - "$json" "$listing" "$peak" "$locale" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
listing, peak_kib, locale = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
ours, anchor = (statistics.median(r["times"]) for r in results)
print(f"{locale}: medians: torvane --print --sort {ours:.3f} s, find | sort -f {anchor:.3f} s, "
      f"ratio {ours / anchor:.2f} (target at most 0.8)")
limit = 2 * listing + 20 * 2**20
print(f"peak memory {peak_kib * 1024 / 2**20:.1f} MiB for a listing of {listing / 2**20:.1f} MiB; "
      f"limit 2 x listing + 20 MiB = {limit / 2**20:.1f} MiB")
PY
rm -f "$json"
