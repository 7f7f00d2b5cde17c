#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks its control data and contents.
set -euo pipefail
build=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/torvane_"$version"_*.deb)
fail() { echo "FAIL: $*" >&2; exit 1; }
info=$(dpkg-deb --info "$deb")
contents=$(dpkg-deb --contents "$deb")
grep -q '^ Package: torvane$' <<<"$info" || fail "package name"
depends=$(grep '^ Depends:' <<<"$info")
for dep in libqt6widgets6 libqscintilla2-qt6 fonts-ipafont-gothic; do
  grep -q "$dep" <<<"$depends" || fail "missing dependency $dep in: $depends"
done
for f in ./usr/lib/torvane/torvane ./usr/lib/torvane/Readme.txt \
         ./usr/share/applications/torvane.desktop ./usr/share/icons/hicolor/scalable/apps/torvane.svg; do
  grep -q " $f\$" <<<"$contents" || fail "package lacks $f"
done
grep -q ' ./usr/bin/torvane -> ../lib/torvane/torvane$' <<<"$contents" || fail "package lacks the bin link"
echo "$(basename "$deb"): 1 passed, 0 failed"
