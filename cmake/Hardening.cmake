# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# The hardening a distribution builds a desktop program with, each part only
# where the toolchain takes it. tests/release reads it back from the binary.
#
#   ELF (Linux, the BSDs): position-independent executable, full RELRO with
#     immediate binding;
#   PE (Windows): address-space randomisation with high entropy and
#     no-execute data;
#   where the C library has it: the strong stack protector;
#   glibc, optimized and unsanitized: fortified libc calls.
#
# WebAssembly (Emscripten) takes none of them: its executable format is
# neither, its libc has no stack-protector guard (the check's link fails) and
# it has no ifunc. WebAssembly keeps code and return addresses out of the
# memory the program writes, and the browser runs it in its sandbox.
#
# Included before any target exists: CMAKE_POSITION_INDEPENDENT_CODE is read
# when a target is made, and the sanitizers of VELMORA6_SANITIZE go on every
# target of the build, tests included. Defines velmora6_hardening (link it to
# what ships).
include(CheckCXXSourceCompiles)

add_library(velmora6_hardening INTERFACE)

# A sanitizer report ends the run (no recovering to report more), and its
# stacks are walked by frame pointer.
if(VELMORA6_SANITIZE)
  add_compile_options(-fsanitize=${VELMORA6_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${VELMORA6_SANITIZE})
endif()

if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(OUTPUT_VARIABLE velmora6_pie_log LANGUAGES CXX)
  if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
    message(WARNING "The linker cannot make a position-independent executable:\n${velmora6_pie_log}")
  endif()
  target_link_options(velmora6_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
elseif(MINGW)
  target_link_options(velmora6_hardening INTERFACE
    LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
elseif(MSVC)
  target_link_options(velmora6_hardening INTERFACE /DYNAMICBASE /HIGHENTROPYVA /NXCOMPAT)
endif()

# Compiled and linked, since a compiler may take the flag where the C library
# lacks __stack_chk_fail. MinGW's comes from libssp, so the flag goes on the
# link line too.
if(NOT MSVC)
  set(CMAKE_REQUIRED_FLAGS -fstack-protector-strong)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fstack-protector-strong)
  check_cxx_source_compiles([[
    #include <cstring>
    int main(int argc, char** argv) { char b[64]; std::strcpy(b, argv[0]); return b[argc]; }
  ]] VELMORA6_HAVE_STACK_PROTECTOR)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(VELMORA6_HAVE_STACK_PROTECTOR)
    target_compile_options(velmora6_hardening INTERFACE -fstack-protector-strong)
    target_link_options(velmora6_hardening INTERFACE -fstack-protector-strong)
  endif()
endif()

# _FORTIFY_SOURCE does nothing without optimization (and glibc warns, which
# warnings-as-errors turns into a failure), and it fights the sanitizers' own
# interceptors of the same calls. -U first: some compilers predefine it, and a
# second definition with another value is a warning too.
check_cxx_source_compiles([[
  #include <cstdio>
  #ifndef __GLIBC__
  #error not glibc
  #endif
  int main() { return 0; }
]] VELMORA6_HAVE_GLIBC)
if(VELMORA6_HAVE_GLIBC AND NOT VELMORA6_SANITIZE)
  target_compile_options(velmora6_hardening INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()

