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
for dep in libqt6widgets6 libqscintilla2-qt6 libicu fonts-ipafont-gothic; do
  grep -q "$dep" <<<"$depends" || fail "missing dependency $dep in: $depends"
done
for f in ./usr/lib/torvane/torvane ./usr/lib/torvane/Readme.txt ./usr/lib/torvane/Readme.en.txt \
         ./usr/lib/torvane/window/torvane-window.so \
         ./usr/share/applications/com.example.torvane.desktop ./usr/share/icons/hicolor/scalable/apps/torvane.svg \
         ./usr/share/metainfo/com.example.torvane.metainfo.xml \
         ./usr/share/man/man1/torvane.1.gz ./usr/share/bash-completion/completions/torvane \
         ./usr/share/zsh/vendor-completions/_torvane \
         ./usr/share/doc/torvane/copyright ./usr/share/doc/torvane/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || fail "package lacks $f"
done
grep -q ' ./usr/bin/torvane -> ../lib/torvane/torvane$' <<<"$contents" || fail "package lacks the bin link"
# dpkg shows the control file indented by one column.
long=$(sed -n '/^ Description:/,/^ [A-Z][A-Za-z-]*:/p' <<<"$info" | sed '$d' | cut -c2- | awk 'length > 80')
[ -z "$long" ] || fail "description lines wider than 80 columns: $long"
unpacked="$out/unpacked"
dpkg-deb -x "$deb" "$unpacked"
head -1 < <(gzip -dc "$unpacked/usr/share/doc/torvane/changelog.gz") | grep -q "^torvane ($version) " \
  || fail "the changelog's latest entry is not version $version"
grep -q '^License: GPL-3+$' "$unpacked/usr/share/doc/torvane/copyright" || fail "copyright names no licence"
"$(dirname "$0")/check-metainfo.sh" "$unpacked/usr" "$version" >/dev/null
report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || fail "lintian:"$'\n'"$report"
if grep -E '^[EW]: ' <<<"$report"; then fail "lintian reports errors or warnings"; fi
echo "$(basename "$deb"): 1 passed, 0 failed"
