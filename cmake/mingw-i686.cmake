# Cross build for 32-bit Windows with Debian's mingw-w64 (the posix thread variant:
# g++-mingw-w64-i686-posix). Used by scripts/build-windows.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(FERRAVIN_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${FERRAVIN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FERRAVIN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${FERRAVIN_MINGW_PREFIX}-windres)

# Headers and libraries come from the target's tree only; programs (the build's own tools) from
# the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${FERRAVIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -O2 for a release: GCC 12 at -O3 reports a false -Wrestrict inside std::string's operator+
# (GCC bug 105329), which -Werror would turn into a failed build.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a release build")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a release build")
