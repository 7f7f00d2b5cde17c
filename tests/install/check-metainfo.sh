#!/usr/bin/env bash
# The software-centre metadata of an installed tree: appstreamcli finds nothing to say about it,
# not even a pedantic hint, and it names what the tree holds: its desktop entry, the program
# file and this version, in English and Japanese.
#   check-metainfo.sh PREFIX VERSION      (PREFIX holds bin/ and share/)
set -euo pipefail
prefix=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
files=("$prefix"/share/metainfo/*)
[ ${#files[@]} -eq 1 ] && [[ ${files[0]} == *.metainfo.xml ]] \
  || fail "share/metainfo holds not one metainfo file but: ${files[*]}"
meta=${files[0]}
id=$(basename "$meta" .metainfo.xml)

# The web addresses in it are not ours to reach from a test, so appstreamcli stays offline.
# A hint or an info does not change its exit status; any line of a finding fails here.
says_nothing() {
  local report
  report=$(appstreamcli "$1" --pedantic --no-net --explain "$2" 2>&1) || fail "appstreamcli $1:"$'\n'"$report"
  if grep -qE '^ *[EWIP]: ' <<<"$report"; then fail "appstreamcli $1:"$'\n'"$report"; fi
}
says_nothing validate "$meta"
says_nothing validate-tree "$prefix"

has() { grep -qE -- "$1" "$meta" || fail "the metainfo lacks $1"; }
has "^  <id>$id</id>$"
has "<launchable type=\"desktop-id\">$id\\.desktop</launchable>"
[ -f "$prefix/share/applications/$id.desktop" ] || fail "no desktop entry named $id.desktop"
has '<binary>torvane</binary>'
[ -e "$prefix/bin/torvane" ] || fail "the binary it provides is not in bin/"
has '<metadata_license>(FSFAP|CC0-1\.0)</metadata_license>'
has '<project_license>GPL-3\.0-or-later</project_license>'
has '<content_rating type="oars-1\.[01]"/>'
has '<summary xml:lang="ja">'
has '<p xml:lang="ja">'
has '<image type="source">https://[^<]+\.png</image>'
# The newest release comes first.
first=$(grep -oE '<release version="[^"]*"' "$meta" | head -1)
[ "$first" = "<release version=\"$version\"" ] || fail "the newest release is $first, not $version"
echo "metainfo: 1 passed, 0 failed"
