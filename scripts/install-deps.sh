#!/usr/bin/env bash
# Installs the Debian packages Rastrum builds, tests and runs with, if any are missing.
# Quick when everything is present: it only asks dpkg, and needs no root then. With something
# missing it installs it as root, or, run by another user, says in one line what to install.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libfreetype-dev libfontconfig-dev libharfbuzz-dev zlib1g-dev
  qt6-base-dev qt6-svg-dev libcups2-dev
  libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra python3-fonttools
  fonts-lato fonts-open-sans fonts-liberation2 fonts-crosextra-carlito
  texlive-binaries texlive-base texlive-latex-base texlive-lang-cyrillic dvipng libpng-dev
  ghostscript cups printer-driver-cups-pdf poppler-utils
  xvfb xauth xdotool desktop-file-utils groff-base libxml2-utils
  debootstrap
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

if [ "$(id -u)" -ne 0 ]; then
  echo "Rastrum needs these Debian packages: ${missing[*]}; install them as root (sudo apt-get install --no-install-recommends ${missing[*]}) and run make again." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
