# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# What a Linux desktop and a Debian package expect beside the program, made
# from the project's own sources and installed with it: the package's
# extended description; the machine-readable copyright file and the changelog
# in the doc folder; the manual page; the AppStream metadata; and the icon,
# drawn from the animation's own points. Included from Packaging.cmake after
# GNUInstallDirs and CPACK_PACKAGE_CONTACT.

set(velmora6_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(velmora6_generated ${PROJECT_BINARY_DIR}/packaging)
set(velmora6_generated_files)
find_program(VELMORA6_GZIP gzip REQUIRED)
find_program(VELMORA6_BASH bash REQUIRED)

# Compresses FILE into FILE.gz the way Debian wants it: at the highest level,
# without the name and time stamp that would make every build differ.
function(velmora6_gzip file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${VELMORA6_GZIP} -9nkf ${file}
    DEPENDS ${file}
    VERBATIM)
endfunction()

# One version everywhere: the newest release entry of CHANGELOG.md must be
# this project's version, and its date is the release date the manual page,
# the metadata and the Debian changelog give.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${velmora6_packaging}/description.txt)
include(${PROJECT_SOURCE_DIR}/scripts/lib/changelog-entry.cmake)
velmora6_changelog_entry(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} VELMORA6_RELEASE_DATE)

# The package's extended description; CPack puts the summary line above it.
file(READ ${velmora6_packaging}/description.txt velmora6_description)
string(STRIP "${velmora6_description}" velmora6_description)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${velmora6_description}")

# Debian's copyright file, from LICENSE, and changelog, from CHANGELOG.md.
add_custom_command(OUTPUT ${velmora6_generated}/copyright
  COMMAND ${VELMORA6_BASH} ${velmora6_packaging}/debian-copyright.sh ${PROJECT_SOURCE_DIR}/LICENSE
          "Velmora 6" "${CPACK_PACKAGE_CONTACT}" ${velmora6_generated}/copyright
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${velmora6_packaging}/debian-copyright.sh
  VERBATIM)
add_custom_command(OUTPUT ${velmora6_generated}/changelog
  COMMAND ${VELMORA6_BASH} ${velmora6_packaging}/debian-changelog.sh ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          ${CPACK_PACKAGE_NAME} "${CPACK_PACKAGE_CONTACT}" ${velmora6_generated}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${velmora6_packaging}/debian-changelog.sh
  VERBATIM)
velmora6_gzip(${velmora6_generated}/changelog)
list(APPEND velmora6_generated_files ${velmora6_generated}/copyright ${velmora6_generated}/changelog.gz)
install(FILES ${velmora6_generated}/copyright ${velmora6_generated}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page, in section 6 (games and demos).
configure_file(${velmora6_packaging}/velmora6.6.in ${velmora6_generated}/velmora6.6 @ONLY)
velmora6_gzip(${velmora6_generated}/velmora6.6)
list(APPEND velmora6_generated_files ${velmora6_generated}/velmora6.6.gz)
install(FILES ${velmora6_generated}/velmora6.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The AppStream metadata. Its description is the package's, one <p> per
# paragraph (description.txt holds no XML markup).
set(VELMORA6_APPSTREAM_ID org.velmora6.velmora6)
string(REGEX REPLACE "\n\n+" "</p>\n    <p>" VELMORA6_DESCRIPTION_XML "${velmora6_description}")
set(VELMORA6_DESCRIPTION_XML "    <p>${VELMORA6_DESCRIPTION_XML}</p>")
set(velmora6_metainfo ${velmora6_generated}/${VELMORA6_APPSTREAM_ID}.metainfo.xml)
configure_file(${velmora6_packaging}/velmora6.metainfo.xml.in ${velmora6_metainfo} @ONLY)
install(FILES ${velmora6_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon. velmora6_icon draws the scalable one, and one per bitmap size
# with lines fit for that size, which rsvg-convert renders when it is there
# (librsvg2-bin); without it only the scalable icon is installed. It is the
# same on every processor, so a cross build makes none (the generator would
# run under emulation) and installs the files of a native tree's
# velmora6_desktop_files: VELMORA6_ICON_DIR, that tree's packaging/
# (scripts/build-arm.sh passes the app preset's).
find_program(VELMORA6_RSVG_CONVERT rsvg-convert)
set(velmora6_icon_sizes)
if(VELMORA6_RSVG_CONVERT)
  set(velmora6_icon_sizes 48 64 128 256)
else()
  message(STATUS "rsvg-convert not found (Debian package librsvg2-bin): the icon is installed as SVG only")
endif()
set(velmora6_icon_files velmora6.svg)
foreach(size ${velmora6_icon_sizes})
  list(APPEND velmora6_icon_files velmora6-${size}.png)
endforeach()

if(CMAKE_CROSSCOMPILING)
  set(VELMORA6_ICON_DIR "" CACHE PATH
    "The packaging/ folder of a native tree that made the icon, which this cross build installs")
  foreach(file ${velmora6_icon_files})
    if(NOT EXISTS ${VELMORA6_ICON_DIR}/${file})
      message(FATAL_ERROR "A cross build installs the icon of a native tree: no ${file} in "
        "VELMORA6_ICON_DIR (\"${VELMORA6_ICON_DIR}\"); build a native tree's velmora6_desktop_files "
        "and give its packaging/ folder (scripts/build-arm.sh does)")
    endif()
  endforeach()
  set(velmora6_icon_dir ${VELMORA6_ICON_DIR})
else()
  set(velmora6_icon_dir ${velmora6_generated})
  add_executable(velmora6_icon ${velmora6_packaging}/MakeIcon.cpp)
  target_link_libraries(velmora6_icon PRIVATE velmora6_core velmora6_warnings SDL2::SDL2)
  add_custom_command(OUTPUT ${velmora6_generated}/velmora6.svg
    COMMAND velmora6_icon ${velmora6_generated}/velmora6.svg 256
    DEPENDS velmora6_icon
    VERBATIM)
  foreach(size ${velmora6_icon_sizes})
    set(icon ${velmora6_generated}/velmora6-${size})
    add_custom_command(OUTPUT ${icon}.png
      BYPRODUCTS ${icon}.svg
      COMMAND velmora6_icon ${icon}.svg ${size}
      COMMAND ${VELMORA6_RSVG_CONVERT} --output ${icon}.png ${icon}.svg
      DEPENDS velmora6_icon
      VERBATIM)
  endforeach()
  list(TRANSFORM velmora6_icon_files PREPEND ${velmora6_generated}/ OUTPUT_VARIABLE velmora6_icon_paths)
  list(APPEND velmora6_generated_files ${velmora6_icon_paths})
endif()

set(velmora6_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${velmora6_icon_dir}/velmora6.svg DESTINATION ${velmora6_icons}/scalable/apps)
foreach(size ${velmora6_icon_sizes})
  install(FILES ${velmora6_icon_dir}/velmora6-${size}.png
    DESTINATION ${velmora6_icons}/${size}x${size}/apps RENAME velmora6.png)
endforeach()

add_custom_target(velmora6_desktop_files ALL DEPENDS ${velmora6_generated_files})
