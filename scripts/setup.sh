#!/usr/bin/env bash
# Installs everything the build, the tests and the application need on Debian 12.
# Safe to run twice: packages already present are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-websockets-dev qt6-svg-dev libqt6opengl6-dev qt6-tools-dev-tools qcoro-qt6-dev
  nlohmann-json3-dev libssl-dev libzip-dev libdeflate-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  fonts-material-design-icons-iconfont
  xvfb xauth libgl1-mesa-dri xdotool imagemagick
  dbus libxkbcommon-dev libxkbcommon-x11-dev
  python3-websockets
  libqrencode-dev chromium chromium-driver python3-selenium
  libreoffice-writer-nogui
  libpocketsphinx-dev pocketsphinx-en-us qt6-multimedia-dev espeak-ng sox
  desktop-file-utils appstream shared-mime-info dpkg-dev file
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ -x scripts/fetch-fonts.sh ]; then
  scripts/fetch-fonts.sh
fi
