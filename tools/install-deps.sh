#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Quick when they are all present: apt-get is only called for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6
  libasound2-dev libfluidsynth-dev timgm6mb-soundfont
  lilypond-fonts python3-fonttools fonts-liberation2 libmspack-dev
  libgtest-dev libgmock-dev clang
  xvfb xdotool imagemagick midicsv python3-mido sox poppler-utils libwmf-bin fonts-urw-base35
  openbox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
