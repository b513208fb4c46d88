# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: cmake -DCHANGELOG=CHANGELOG.md -DVERSION=X.Y.Z [-DTAGGED=ON]
#          -P scripts/lib/changelog-entry.cmake
# or, included, velmora6_changelog_entry(CHANGELOG VERSION DATE_VARIABLE).
# The newest release entry of CHANGELOG ("## [X.Y.Z] - YYYY-MM-DD", below
# the "## [Unreleased]" that may head the file) must be VERSION's: prints its
# date, or sets DATE_VARIABLE to it. Anything else is a fatal error, so a
# release whose version has no entry, or not the newest, is never made.
# With TAGGED (the release workflow, on a version's tag), [Unreleased] must
# hold nothing either: what it lists would ship under a version that does
# not name it.
function(velmora6_changelog_entry changelog version date_variable)
  file(STRINGS ${changelog} headings REGEX "^## " ENCODING UTF-8)
  list(LENGTH headings count)
  set(newest "")
  if(count GREATER 0)
    list(GET headings 0 newest)
  endif()
  if(newest STREQUAL "## [Unreleased]" AND count GREATER 1)
    list(GET headings 1 newest)
  endif()
  if(NOT newest MATCHES "^## \\[([^] ]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$"
     OR NOT CMAKE_MATCH_1 STREQUAL version)
    message(FATAL_ERROR "${changelog}'s newest release entry is \"${newest}\", "
      "not \"## [${version}] - YYYY-MM-DD\": give the release its entry there")
  endif()
  set(${date_variable} ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED CHANGELOG OR NOT DEFINED VERSION)
    message(FATAL_ERROR "usage: cmake -DCHANGELOG=CHANGELOG.md -DVERSION=X.Y.Z -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  velmora6_changelog_entry(${CHANGELOG} ${VERSION} date)
  if(TAGGED)
    file(STRINGS ${CHANGELOG} lines ENCODING UTF-8)
    set(inside OFF)
    foreach(line IN LISTS lines)
      if(line MATCHES "^## ")
        if(inside)
          break()
        endif()
        if(line STREQUAL "## [Unreleased]")
          set(inside ON)
        endif()
      elseif(inside AND line MATCHES "[^ ]")
        message(FATAL_ERROR "${CHANGELOG}'s [Unreleased] still holds \"${line}\": "
          "move its entries under \"## [${VERSION}] - YYYY-MM-DD\" before the tag")
      endif()
    endforeach()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${date}")
endif()
