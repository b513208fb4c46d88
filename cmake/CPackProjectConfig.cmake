# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Read by cpack for each generator it runs. Without dpkg-shlibdeps (Debian:
# dpkg-dev), CPack's DEB generator says only "Using only user-provided
# dependencies" and makes a package whose Depends lacks every linked
# library, SDL2's among them: that package is not made.
# Found as CPack finds it: a program must be executable (CMP0109).
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  cmake_policy(PUSH)
  cmake_policy(SET CMP0109 NEW)
  find_program(velmora6_shlibdeps dpkg-shlibdeps)
  cmake_policy(POP)
  if(NOT velmora6_shlibdeps)
    message(FATAL_ERROR "The Debian package's Depends are read off its libraries by "
      "dpkg-shlibdeps, which is missing (Debian: dpkg-dev)")
  endif()
endif()
