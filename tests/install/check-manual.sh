#!/usr/bin/env bash
# The manual page: groff finds nothing to warn about, it has its sections, and it describes
# every option that --help lists.
#   check-manual.sh PAGE PROGRAM
set -euo pipefail
page=$1
program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns:"$'\n'"$warnings"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
  grep -qx "\.SH $section" "$page" || fail "no section $section"
done
for word in LC_ALL LC_COLLATE LANG TORVANE_INFO_URL Readme.txt 'find (1)' 'sort (1)' 'xargs (1)'; do
  grep -qF "$word" "$page" || fail "the page does not mention $word"
done
# The page as a reader sees it, so that roff escapes do not hide an option.
text=$(groff -man -Tutf8 -P -cbou "$page" 2>/dev/null)
options=$("$program" --help | grep -oE '(^|[ ,])--?[a-zA-Z0-9][a-z-]*' | tr -d ' ,' | sort -u)
[ -n "$options" ] || fail "--help lists no options"
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$text" || fail "the page does not describe $option"
done
echo "manual page: 1 passed, 0 failed"
