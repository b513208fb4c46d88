# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Cross-builds for Linux on another processor with Debian's cross compilers
# (host packages such as g++-aarch64-linux-gnu: no foreign architecture is
# added to the build machine), against a Debian root holding the target
# architecture's packages (a multiarch root, the build machine's own
# architecture native) used as the sysroot: SDL2, the C and C++ libraries and
# every header of the target come from there. Included by a toolchain file
# per target, which sets velmora6_debian_arch (Debian's name of the
# architecture) and CMAKE_SYSTEM_PROCESSOR first. The GNU triplet (also
# Debian's multiarch folder) and the qemu that emulates the processor are
# asked of scripts/lib/debian/debian.sh, their one home.
#
# The root is given as CMAKE_SYSROOT (scripts/build-arm.sh makes it with
# scripts/lib/debian/sysroot.sh). The build runs nothing built for the target (the
# icon comes from a native tree, cmake/LinuxDesktop.cmake); CTest runs the
# tests' programs, and lists a GoogleTest program's tests, under qemu's user
# emulation, their libraries from the root.
set(CMAKE_SYSTEM_NAME Linux)

foreach(question triplet qemu)
  execute_process(
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/debian/debian.sh ${question} ${velmora6_debian_arch}
    OUTPUT_VARIABLE velmora6_${question} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(velmora6_qemu qemu-${velmora6_qemu}-static)

set(CMAKE_C_COMPILER ${velmora6_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${velmora6_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${velmora6_triplet})

if(NOT CMAKE_SYSROOT)
  message(FATAL_ERROR "Give the target's Debian root as -DCMAKE_SYSROOT=… (scripts/build-arm.sh makes one)")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# velmora6_qemu_cpu, where the toolchain file sets it, is the qemu model of
# the processor built for, so that an instruction beyond it faults.
set(CMAKE_CROSSCOMPILING_EMULATOR ${velmora6_qemu} -L ${CMAKE_SYSROOT})
if(velmora6_qemu_cpu)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${velmora6_qemu_cpu})
endif()
