#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; skips what is there.
set -euo pipefail
packages=(
  build-essential dpkg-dev file cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev libqscintilla2-qt6-dev qt6-svg-dev qt6-translations-l10n
  libicu-dev fonts-ipafont-gothic
  hyperfine time xvfb desktop-file-utils locales
  lintian groff-base zsh
  clang-14 libclang-rt-14-dev
  bfs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
