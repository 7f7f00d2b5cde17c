#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout a desktop user gets.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/lib/torvane/torvane" ] || fail "program file not in lib/torvane"
[ -f "$prefix/lib/torvane/Readme.txt" ] || fail "guide not beside the program file"
[ -f "$prefix/lib/torvane/Readme.en.txt" ] || fail "English guide not beside the program file"
[ -f "$prefix/lib/torvane/window/torvane-window.so" ] || fail "window module not beside the program file"
[ -f "$prefix/share/man/man1/torvane.1.gz" ] || fail "no manual page"
gzip -dc "$prefix/share/man/man1/torvane.1.gz" | grep -q '^\.TH TORVANE 1 .*"torvane '"$2"'"' \
  || fail "manual page of another version"
[ -f "$prefix/share/bash-completion/completions/torvane" ] || fail "no bash completion"
[ -f "$prefix/share/zsh/site-functions/_torvane" ] || fail "no zsh completion"
[ -f "$prefix/share/doc/torvane/copyright" ] || fail "no copyright file"
[ -L "$prefix/bin/torvane" ] || fail "bin/torvane is not a link"
[ "$(readlink -f "$prefix/bin/torvane")" = "$(readlink -f "$prefix/lib/torvane/torvane")" ] \
  || fail "bin/torvane does not lead to the program file"
desktop="$prefix/share/applications/com.example.torvane.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx 'Exec=torvane %F' "$desktop" || fail "desktop entry Exec line"
grep -qx 'MimeType=inode/directory;text/plain;' "$desktop" || fail "desktop entry MimeType line"
"$(dirname "$0")/check-metainfo.sh" "$prefix" "$2" >/dev/null
[ -f "$prefix/share/icons/hicolor/scalable/apps/torvane.svg" ] || fail "no scalable icon"
for s in 16 32 48 256; do
  [ -f "$prefix/share/icons/hicolor/${s}x${s}/apps/torvane.png" ] || fail "no ${s}px icon"
done
# The link must start the real program, which must find its version through it, and its
# window beside the real program file.
"$prefix/bin/torvane" --version | grep -q "$2" || fail "--version through the link"
export XDG_RUNTIME_DIR="$prefix/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$prefix/bin/torvane" --screenshot "$prefix/shot.png" "$prefix/lib" 2>/dev/null \
  || fail "the window does not open through the link"
[ -s "$prefix/shot.png" ] || fail "no picture of the window"
echo "install layout: 1 passed, 0 failed"
