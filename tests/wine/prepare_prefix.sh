#!/usr/bin/env bash
# Makes a fresh Wine prefix look like a Windows 95 machine for setup.exe: the classic look in the
# Windows Standard colours (classic_look.reg) and the "MS Sans Serif" font in its Fonts folder.
# Debian keeps Wine's own MS Sans Serif (package fonts-wine) in /usr/share/wine/fonts, where this
# Wine does not look for it, so the prefix gets a copy, as a Windows installation has one.
# Usage: prepare_prefix.sh <prefix>   (WINEPREFIX and the rest of Wine's environment as set)
set -euo pipefail

prefix=$1
here=$(cd "$(dirname "$0")" && pwd)
font=/usr/share/wine/fonts/sserife.fon

[ -f "$font" ] || { echo "missing $font (package fonts-wine)" >&2; exit 1; }
export WINEPREFIX=$prefix
wineboot -i >/dev/null 2>&1
wineserver -w
mkdir -p "$prefix/drive_c/windows/Fonts"
cp "$font" "$prefix/drive_c/windows/Fonts/"
wine regedit "$here/classic_look.reg" >/dev/null 2>&1
wineserver -w
