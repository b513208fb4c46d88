// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Usage: armv8_probe crc32b|neon
// Built for the armhf processor (cmake/armhf-cpu.cmake), it runs one
// instruction beyond it, which the assembler is told to take here alone:
// ARMv8's CRC32, or a NEON addition. Prints the result and exits with 0
// where the processor has that instruction; dies of SIGILL where it has not.
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    unsigned value = (unsigned)argc;
    if (argc == 2 && strcmp(argv[1], "crc32b") == 0) {
        __asm__ volatile(".arch armv8-a\n\t.arch_extension crc\n\tcrc32b %0, %0, %0" : "+r"(value));
    } else if (argc == 2 && strcmp(argv[1], "neon") == 0) {
        __asm__ volatile(".fpu neon\n\tvdup.32 q0, %0\n\tvadd.i32 q0, q0, q0\n\tvmov.32 %0, d0[0]"
                         : "+r"(value)
                         :
                         : "d0", "d1");
    } else {
        fputs("usage: armv8_probe crc32b|neon\n", stderr);
        return 2;
    }
    printf("%08x\n", value);
    return 0;
}
