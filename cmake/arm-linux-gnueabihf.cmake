# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# 32-bit ARM Linux with hardware floating point (Debian's armhf: ARMv7, the
# older Raspberry Pi boards' 32-bit systems), cross-built with
# g++-arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(velmora6_debian_arch armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
