# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# The processor the armhf package is built for, in one place: the toolchain
# file compiles for it, the tests run the armhf programs on a qemu model of it
# (tests/arm), and arm.armhf_cpu holds the shipped package's ELF attributes
# to it. Debian's armhf baseline: ARMv7-A, VFPv3 with 16 double registers,
# the hard-float ABI, NEON not required.
set(VELMORA6_ARMHF_MARCH armv7-a)
set(VELMORA6_ARMHF_MFPU vfpv3-d16)
# qemu-arm's default model, "max", runs ARMv8's AArch32 instructions too.
# cortex-a8 is ARMv7-A with VFPv3: no integer divide, no VFPv4 fused
# multiply-add (which cortex-a7 and cortex-a15 have), and neon=off takes NEON
# away. qemu 7.2 cannot take away VFPv3's upper 16 double registers.
set(VELMORA6_ARMHF_QEMU_CPU cortex-a8,neon=off)
