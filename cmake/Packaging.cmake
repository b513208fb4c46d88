# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# What `cmake --install` puts where, and the package CPack makes of it:
# on Windows a zip of the program with SDL2.dll beside it; for the browser the
# page's folder; elsewhere the usual Unix tree, and on Linux a Debian package.
set(CPACK_PACKAGE_NAME velmora6)
set(CPACK_PACKAGE_VENDOR "The Velmora 6 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Line-drawn figure of nineteen growing ellipses, on SDL2")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# Whatever umask the build runs under: directories 0755, and install() gives
# files 0644 and programs 0755 on its own. The packages carry these modes.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  # One folder that runs where it is unpacked: Windows finds SDL2.dll beside the exe.
  install(TARGETS velmora6 RUNTIME DESTINATION .)
  install(IMPORTED_RUNTIME_ARTIFACTS SDL2::SDL2 DESTINATION .)
  install(FILES LICENSE README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "velmora6-${PROJECT_VERSION}-win64")
  # The zip gets the exe without its debug sections and symbols (SDL2.dll is
  # installed stripped by its own build).
  set(CPACK_STRIP_FILES ON)
elseif(EMSCRIPTEN)
  # The page for any static web server (index.html and the script and the
  # WebAssembly it loads), and the same page in one file that opens from disk.
  install(FILES $<TARGET_FILE:velmora6> DESTINATION . RENAME index.html)
  install(FILES $<TARGET_FILE_DIR:velmora6>/velmora6.js $<TARGET_FILE_DIR:velmora6>/velmora6.wasm
    $<TARGET_FILE:velmora6_offline> LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "velmora6-${PROJECT_VERSION}-web")
else()
  include(GNUInstallDirs)
  install(TARGETS velmora6 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/velmora6.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The project's own address, in the "name <address>" form Debian's
  # Maintainer field takes.
  set(CPACK_PACKAGE_CONTACT "Velmora 6 developers <developers@velmora6.org>")

  set(CPACK_GENERATOR TGZ)
  # The package gets the program stripped (`cmake --install` leaves it as
  # built). A release build has no debug information to keep in a separate
  # package.
  set(CPACK_STRIP_FILES ON)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(CPACK_GENERATOR DEB)
    # The extended description, the copyright file (which holds LICENSE's
    # text) and the changelog, the manual page, the metadata and the icon.
    include(cmake/LinuxDesktop.cmake)
    # Stripped as Debian strips a program: after the symbol table, the
    # compilers' version comments too.
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:velmora6>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  else()
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # CPack names the package after the build machine's architecture. A
  # cross-built program is for the target's, which Debian names after its
  # multiarch triplet (aarch64-linux-gnu: arm64).
  if(CMAKE_CROSSCOMPILING)
    execute_process(
      COMMAND dpkg-architecture -qDEB_HOST_ARCH -t${CMAKE_LIBRARY_ARCHITECTURE}
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends is read off the libraries the program links (dpkg-shlibdeps, from
  # dpkg-dev): the SDL2 runtime package, never the -dev package it was built with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake)
  # ...and two that no link shows. The program asks SDL for an accelerated
  # renderer: on X11 that is OpenGL through GLX (libGL.so.1), on Wayland
  # through EGL (libEGL.so.1), and SDL opens both only at run time, so
  # dpkg-shlibdeps cannot see them, and neither SDL's package nor its
  # dependencies bring them. Without libGL a minimal system (a fresh server
  # with X forwarding, a container, a new minimal desktop) fails at
  # CSDL::CreateRenderer with "Couldn't find matching render driver"; without
  # libEGL, SDL 2.32's Wayland backend crashes (SIGSEGV) before the first
  # frame, whatever the renderer. libgl1 and libegl1 bring, through their own
  # Depends, Mesa's drivers, with llvmpipe where there is no GPU; a system
  # with another vendor's GL keeps it, since libglvnd dispatches to whichever
  # is installed. The names are the same on every Debian architecture. CPack
  # puts the libraries dpkg-shlibdeps finds after them.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
endif()

include(CPack)
