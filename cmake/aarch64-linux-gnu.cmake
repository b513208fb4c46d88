# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# 64-bit ARM Linux (Debian's arm64: the Raspberry Pi 3 and later and the
# Zero 2 W, ARM laptops and servers), cross-built with g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(velmora6_debian_arch arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
