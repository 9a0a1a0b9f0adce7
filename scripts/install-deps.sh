#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the setup need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  googletest libgtest-dev
  xvfb xauth xdotool x11-utils x11-apps imagemagick fonts-dejavu-core
  dbus dbus-x11 at-spi2-core python3 python3-pyatspi
  liblnk-utils
  strace python3-xlib
  bubblewrap patchelf xz-utils
  clang libclang-rt-dev
  wine wine64 gcc-mingw-w64-x86-64
  # The Windows program and its tests: the 32-bit cross compiler and Wine's 32-bit loader (from
  # Debian's i386 architecture).
  g++-mingw-w64-i686-posix wine32:i386 fonts-wine
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
# wine32 is a package of the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
