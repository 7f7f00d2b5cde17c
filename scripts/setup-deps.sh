#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; skips what is there.
set -euo pipefail
packages=(
  build-essential dpkg-dev file cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev libqscintilla2-qt6-dev qt6-svg-dev qt6-translations-l10n qt6-l10n-tools libxcb1-dev
  libicu-dev fonts-ipafont-gothic
  hyperfine time xvfb xauth xclip xdotool desktop-file-utils appstream locales
  lintian groff-base zsh
  clang-14 libclang-rt-14-dev
  llvm-14 # its symbolizer names the functions that the ThreadSanitizer suppressions match
  bfs
  libfuse3-dev fuse3 # the slow file system of the slow-share benchmark and test
)
# One query for all of them: a query per package takes most of a second, every run.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
  | awk '/ install ok installed$/ { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
