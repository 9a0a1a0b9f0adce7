#!/usr/bin/env bash
# Makes the Linux distribution of the setup that carries its own libraries: builds the program in
# Release (in build-release/, so the test command's Debug tree in build/ keeps its configuration)
# and lays out
#
#   build/package/ferravin-vorns-linux-x86_64/   setup, win32/, msvbvm50.dll, lib/ (the shared
#                                                libraries a desktop cannot be expected to have),
#                                                plugins/ (the Qt plugins the program loads),
#                                                qt.conf, REQUIRES.txt (what it needs of the
#                                                system)
#   build/package/ferravin-vorns-linux-x86_64.tar.xz
#   build/package/SHA256SUMS
#
# The program finds lib/ through its run path ($ORIGIN/lib), each library its neighbours through
# $ORIGIN, each plugin lib/ through $ORIGIN/../../lib, and Qt finds plugins/ through qt.conf
# beside the program; nothing names a folder of the build machine, so the folder runs from
# anywhere, a read-only disc too. The Windows archive joins them when the Windows build's
# distribution exists (see package_windows below).
#
# Usage: scripts/package.sh [--build DIR] [--out DIR] [--no-archive]
#   --build DIR         package what the configured build tree DIR has built (its dist/ and
#                       qt-plugins.txt) instead of building Release; the tests package
#                       the Debug tree this way
#   --out DIR           where the folder, the archive and SHA256SUMS go (default build/package)
#   --no-archive        lay out the folder only
#   --windows-only      only the Windows archive (of build-win/dist) and the checksums
#   --system-libraries  print the patterns of the libraries that stay with the system and end
set -euo pipefail

# The libraries that stay with the system, as extended regular expressions over the name the
# loader asks for, each with its reason (the convention of AppImage's excludelist): every desktop
# has them, and a copy of ours would clash with the system's C library, drivers or daemons.
# Everything else the program loads is carried in lib/; what these load in turn is the system's.
system_libraries=(
  # The C library's loader: the system's own, the one that matches its C library.
  'ld-linux-x86-64\.so\.2'
  # The C library and its parts: one with the loader and the kernel, never mixed with another.
  'lib(c|m|dl|pthread|rt|resolv|util|mvec|anl)\.so\.[0-9]+'
  # The C++ library: what the system loads into the process (a graphics driver, an input method)
  # needs the system's copy, often newer; Debian 12's would also raise the C library to 2.36.
  'libstdc\+\+\.so\.6'
  # GCC's unwinder: goes with the system's C++ library.
  'libgcc_s\.so\.1'
  # The OpenGL and EGL dispatch libraries: they load the installed driver and must match it.
  'lib(GL|EGL|GLX|OpenGL|GLESv2)\.so\.[0-9]+'
  # The drivers' own libraries: installed with the driver.
  'lib(GLdispatch|glapi|drm|gbm)\.so\.[0-9]+'
  # X11's client libraries: part of every X11 desktop and of XWayland.
  'lib(X11|X11-xcb|Xext|Xau|Xdmcp|Xrender|Xi|Xfixes|Xcursor|Xrandr)\.so\.[0-9]+'
  # xcb and its protocol extensions (the libxcb package, beside every libX11); the xcb-util
  # helpers (icccm, image, keysyms, render-util, util) are not everywhere and go in lib/.
  'libxcb\.so\.1'
  'libxcb-(randr|render|shape|shm|sync|xfixes|xkb|xinput|xinerama|glx|dri[23]|present)\.so\.[01]'
  # X11 session management: speaks to the desktop's session manager.
  'lib(SM|ICE)\.so\.6'
  # Fonts: must read the system's font configuration and its caches.
  'lib(fontconfig\.so\.1|freetype\.so\.6)'
  # Text shaping: the system's copy is built against the system's FreeType.
  'libharfbuzz\.so\.0'
  # GLib: one event loop and type system with the desktop's modules loaded into the process.
  'lib(glib|gobject|gio|gthread|gmodule)-2\.0\.so\.0'
  # D-Bus: speaks to the system's bus daemons (the accessibility bus among them).
  'libdbus-1\.so\.3'
  # zlib: on every system, with an interface that has not changed in decades.
  'libz\.so\.1'
)

repo=$(cd "$(dirname "$0")/.." && pwd)
build=""
out="$repo/build/package"
archive=yes
windows_only=no
while [ $# -gt 0 ]; do
  case "$1" in
    --windows-only) windows_only=yes; shift ;;
    --build) build=$(realpath "$2"); shift 2 ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --no-archive) archive=no; shift ;;
    --system-libraries) printf '%s\n' "${system_libraries[@]}"; exit 0 ;;
    *) echo "usage: $0 [--build DIR] [--out DIR] [--no-archive] [--windows-only] [--system-libraries]" >&2; exit 2 ;;
  esac
done

name=ferravin-vorns-linux-x86_64
folder="$out/$name"

"$repo/scripts/install-deps.sh"
for tool in cmake patchelf objcopy objdump readelf strip tar xz sha256sum; do
  command -v "$tool" >/dev/null || { echo "package: missing $tool" >&2; exit 1; }
done

if [ "$windows_only" = yes ]; then
  :  # nothing of the Linux build is needed
elif [ -z "$build" ]; then
  build="$repo/build-release"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERRAVIN_TESTS=OFF >/dev/null
  cmake --build "$build" -j2 --target setup
fi
dist="$build/dist"
plugin_list="$build/qt-plugins.txt"
if [ "$windows_only" = no ]; then
  [ -x "$dist/setup" ] || { echo "package: no program at $dist/setup" >&2; exit 1; }
  [ -f "$plugin_list" ] || { echo "package: no $plugin_list (configure $build anew)" >&2; exit 1; }
fi

# The names of the libraries an ELF file asks the loader for.
needed() {
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

is_elf() {
  [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]
}

lay_out() {
  rm -rf "$folder"
  mkdir -p "$folder/lib" "$folder/plugins"
  cp "$dist/setup" "$dist/msvbvm50.dll" "$folder/"
  cp -r "$dist/win32" "$folder/"
  strip --strip-all "$folder/setup"

  local modules=() plugin kind
  while IFS= read -r plugin; do
    [ -n "$plugin" ] || continue
    [ -f "$plugin" ] || { echo "package: no Qt plugin $plugin" >&2; exit 1; }
    kind=$(basename "$(dirname "$plugin")")
    mkdir -p "$folder/plugins/$kind"
    cp "$plugin" "$folder/plugins/$kind/"
    modules+=("$plugin")
  done <"$plugin_list"

  local patterns resolved="$out/libraries.txt" library
  patterns=$(IFS=';'; echo "${system_libraries[*]}")
  cmake "-DEXECUTABLE=$dist/setup" "-DMODULES=$(IFS=';'; echo "${modules[*]}")" \
    "-DSYSTEM=$patterns" "-DOUTPUT=$resolved" -P "$repo/scripts/package_libraries.cmake"
  # Each library under the name the loader asks for, as a file of its own (never a link: a disc
  # or an archive tool may not keep links).
  while IFS= read -r library; do
    [ -n "$library" ] || continue
    cp -L "$library" "$folder/lib/$(basename "$library")"
  done <"$resolved"
  rm -f "$resolved"
  chmod 0644 "$folder"/lib/* "$folder"/plugins/*/*
  # The build machine's debug files are not shipped: their links go too.
  local file
  for file in "$folder"/lib/* "$folder"/plugins/*/*; do
    objcopy --remove-section=.gnu_debuglink --remove-section=.gnu_debugaltlink "$file"
  done

  # Run paths relative to each file: the program to lib/, a library to its own folder, a plugin
  # two folders up. A library that loads nothing from lib/ keeps none. ($ORIGIN is the loader's.)
  # shellcheck disable=SC2016
  patchelf --set-rpath '$ORIGIN/lib' "$folder/setup"
  for file in "$folder"/lib/* "$folder"/plugins/*/*; do
    # shellcheck disable=SC2016
    local rpath='$ORIGIN'
    # shellcheck disable=SC2016
    case "$file" in "$folder"/plugins/*) rpath='$ORIGIN/../../lib' ;; esac
    local uses_lib=no dependency
    for dependency in $(needed "$file"); do
      [ -e "$folder/lib/$dependency" ] && uses_lib=yes
    done
    if [ "$uses_lib" = yes ]; then
      patchelf --set-rpath "$rpath" "$file"
    else
      patchelf --remove-rpath "$file"
    fi
  done

  # Qt's paths, relative to this file's folder: the plugins beside the program, nothing else of
  # the build machine's Qt.
  printf '[Paths]\nPrefix = .\nPlugins = plugins\n' >"$folder/qt.conf"

  write_requires
}

# The newest version of a symbol family (GLIBC, GLIBCXX, CXXABI) any ELF file of the package
# asks of the system.
newest_version() {
  local family=$1 file
  for file in "$folder/setup" "$folder"/lib/* "$folder"/plugins/*/*; do
    is_elf "$file" || continue
    objdump -T "$file" | grep -F '*UND*' | grep -o "${family}_[0-9][0-9.]*" || true
  done | sort -u -V | tail -n 1
}

# The GCC release whose C++ library first gave a GLIBCXX version, as words for REQUIRES.txt.
gcc_release() {
  case "$1" in
    GLIBCXX_3.4.28) echo " (GCC 10 or newer)" ;;
    GLIBCXX_3.4.29) echo " (GCC 11 or newer)" ;;
    GLIBCXX_3.4.30) echo " (GCC 12 or newer)" ;;
    GLIBCXX_3.4.31) echo " (GCC 13 or newer)" ;;
    GLIBCXX_3.4.32) echo " (GCC 13.2 or newer)" ;;
    GLIBCXX_3.4.33) echo " (GCC 14 or newer)" ;;
  esac
}

# REQUIRES.txt: what the package needs of the system, read from its own files.
write_requires() {
  local glibc glibcxx cxxabi file dependency system=()
  glibc=$(newest_version GLIBC)
  glibcxx=$(newest_version GLIBCXX)
  cxxabi=$(newest_version CXXABI)
  for file in "$folder/setup" "$folder"/lib/* "$folder"/plugins/*/*; do
    for dependency in $(needed "$file"); do
      [ -e "$folder/lib/$dependency" ] || system+=("$dependency")
    done
  done
  {
    echo "Ferravin Vorns Setup for Linux (x86-64)"
    echo
    echo "Start it with ./setup in this folder; it runs from any folder, a read-only disc too."
    echo
    echo "It needs of the system:"
    echo "  the GNU C library ${glibc#GLIBC_} or newer ($glibc)"
    echo "  the GNU C++ library libstdc++.so.6 with $glibcxx and $cxxabi$(gcc_release "$glibcxx")"
    echo "  an X11 display (an X11 desktop, or XWayland on a Wayland desktop)"
    echo "  these libraries, which every such desktop has:"
    printf '%s\n' "${system[@]}" | sort -u | sed 's/^/    /'
    echo
    echo "Everything else it loads is in lib/ and plugins/."
  } >"$folder/REQUIRES.txt"
}

# The archive of the folder, the same bytes for the same files.
archive_linux() {
  local stamp
  stamp=$(git -C "$repo" log -1 --format=%ct 2>/dev/null || date +%s)
  rm -f "$out/$name.tar.xz"
  tar -C "$out" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
    -cf - "$name" | xz -T2 -9 >"$out/$name.tar.xz"
}

# The Windows distribution (setup.exe beside win32/ and msvbvm50.dll), zipped when the Windows
# build has laid it out in build-win/dist/ (or $FERRAVIN_WINDOWS_DIST); until then there is
# none to ship and the checksums name the Linux archive alone.
package_windows() {
  local windist=${FERRAVIN_WINDOWS_DIST:-"$repo/build-win/dist"} winname=ferravin-vorns-windows-x86
  rm -f "$out/$winname.zip"
  if [ ! -d "$windist" ]; then
    echo "package: no Windows build at $windist; its archive is left out"
    return
  fi
  rm -rf "${out:?}/$winname"
  cp -r "$windist" "$out/$winname"
  (cd "$out" && cmake -E tar cf "$winname.zip" --format=zip -- "$winname")
  rm -rf "${out:?}/$winname"
}

checksums() {
  (
    cd "$out"
    shopt -s nullglob
    sha256sum -- *.tar.xz *.zip >SHA256SUMS
  )
}

mkdir -p "$out"
if [ "$windows_only" = yes ]; then
  package_windows
  checksums
  exit 0
fi
lay_out
echo "package: laid out $folder ($(du -sh "$folder" | cut -f1))"
if [ "$archive" = yes ]; then
  archive_linux
  package_windows
  checksums
  echo "package: $out/$name.tar.xz ($(du -h "$out/$name.tar.xz" | cut -f1)), $out/SHA256SUMS"
fi
