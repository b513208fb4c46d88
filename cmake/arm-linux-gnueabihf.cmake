# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# 32-bit ARM Linux with hardware floating point (Debian's armhf: ARMv7, so
# the Raspberry Pi 2 and later on a 32-bit system, not the ARMv6 Pi 1 and
# Zero; docs/README-arm.md), cross-built with
# g++-arm-linux-gnueabihf, for the processor of armhf-cpu.cmake: stated,
# rather than left to the compiler's defaults, so that the package's claim is
# this file's.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(velmora6_debian_arch armhf)
include(${CMAKE_CURRENT_LIST_DIR}/armhf-cpu.cmake)
set(velmora6_cpu_flags "-march=${VELMORA6_ARMHF_MARCH} -mfpu=${VELMORA6_ARMHF_MFPU} -mfloat-abi=hard")
set(CMAKE_C_FLAGS_INIT ${velmora6_cpu_flags})
set(CMAKE_CXX_FLAGS_INIT ${velmora6_cpu_flags})
set(velmora6_qemu_cpu ${VELMORA6_ARMHF_QEMU_CPU})
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
