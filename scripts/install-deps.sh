#!/usr/bin/env bash
# Installs the Debian packages Rastrum builds, tests and runs with, if any are missing.
# Quick when everything is present: it only asks dpkg.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libfreetype-dev libfontconfig-dev libharfbuzz-dev zlib1g-dev
  qt6-base-dev libcups2-dev
  libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  texlive-binaries fonts-dejavu-core python3-fonttools
  texlive-base texlive-latex-base dvipng libpng-dev
  cups printer-driver-cups-pdf poppler-utils
  xvfb xauth xdotool desktop-file-utils groff-base libxml2-utils
)
if [ "${RASTRUM_WITH_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-dev)
fi
# The Debian package: building it (dpkg-shlibdeps), checking it (lintian, man), and what it
# recommends.
if [ "${RASTRUM_WITH_DEB:-0}" = 1 ]; then
  packages+=(dpkg-dev lintian man-db texlive-latex-base)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
