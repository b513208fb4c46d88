# What `cmake --install` puts where, and the package CPack makes of it:
# on Windows a zip of the program with SDL2.dll beside it; for the browser the
# page's folder; elsewhere the usual Unix tree, and on Linux a Debian package.
set(CPACK_PACKAGE_NAME velmora6)
set(CPACK_PACKAGE_VENDOR "The Velmora 6 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Line-drawn figure of nineteen growing ellipses, on SDL2")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")

if(WIN32)
  # One folder that runs where it is unpacked: Windows finds SDL2.dll beside the exe.
  install(TARGETS velmora6 RUNTIME DESTINATION .)
  install(IMPORTED_RUNTIME_ARTIFACTS SDL2::SDL2 DESTINATION .)
  install(FILES LICENSE README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "velmora6-${PROJECT_VERSION}-win64")
elseif(EMSCRIPTEN)
  # The page and the one script it loads, for any static web server.
  install(TARGETS velmora6 RUNTIME DESTINATION .)
  install(FILES packaging/web/index.html LICENSE DESTINATION .)
else()
  include(GNUInstallDirs)
  install(TARGETS velmora6 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/velmora6.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR TGZ)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(CPACK_GENERATOR DEB)
  endif()
  set(CPACK_PACKAGE_CONTACT "The Velmora 6 developers")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  # Depends is read off the libraries the program links (dpkg-shlibdeps, from
  # dpkg-dev): the SDL2 runtime package, never the -dev package it was built with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
