# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64-win32): Win32 threads, so no winpthread DLL to ship.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(velmora6_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${velmora6_mingw}-gcc-win32)
set(CMAKE_CXX_COMPILER ${velmora6_mingw}-g++-win32)
set(CMAKE_RC_COMPILER ${velmora6_mingw}-windres)

# Headers and libraries come from the MinGW tree and from the prefixes the
# build names (SDL2's), never from the Linux host's own.
set(CMAKE_FIND_ROOT_PATH /usr/${velmora6_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
