# What a Debian package expects beside the program, made from the project's
# own sources and installed with it: the package's extended description, and
# the machine-readable copyright file and the changelog in the doc folder.
# Included from Packaging.cmake after GNUInstallDirs and CPACK_PACKAGE_CONTACT.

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

# One version everywhere: the newest entry of CHANGELOG.md must be this
# project's version, and its date is the release date.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${velmora6_packaging}/description.txt)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md velmora6_releases REGEX "^## " ENCODING UTF-8)
list(GET velmora6_releases 0 velmora6_newest)
if(NOT velmora6_newest MATCHES "^## ([^ ]+) — ([0-9]+-[0-9]+-[0-9]+)$"
   OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest entry is \"${velmora6_newest}\", "
    "not \"## ${PROJECT_VERSION} — YYYY-MM-DD\": give the release its entry there")
endif()
set(VELMORA6_RELEASE_DATE ${CMAKE_MATCH_2})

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

add_custom_target(velmora6_desktop_files ALL DEPENDS ${velmora6_generated_files})
