# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# The Windows build of the unit and SDL tests (preset windows-tests), with
# Debian's MinGW-w64 of posix threads (package g++-mingw-w64-x86-64-posix):
# GoogleTest uses std::mutex, which the win32-threads compiler that builds
# the program lacks ("'mutex' in namespace 'std' does not name a type").
# Everything else is the program's toolchain; the program that ships keeps
# the win32 compiler.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_C_COMPILER ${velmora6_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${velmora6_mingw}-g++-posix)
# The GCC runtime and winpthreads linked in, so that a test binary needs no
# DLL but SDL2.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
