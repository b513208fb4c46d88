# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Included by tests/CMakeLists.txt before the test binaries are defined: the
# emulator and the fixture set here are taken by each binary and each
# velmora6_add_gtest that follows.
#
# Wine, for the Windows program (tests/windows) and for the Windows builds of
# the unit and SDL tests. Each build tree runs them in a prefix of its own, so
# that one tree's `wineserver -k` cannot end another's programs: a copy of a
# template made once in the project's cache folder, which
# scripts/lib/cache.sh names, for each Wine version, Wine settings and
# wine_prefix.sh.
set(VELMORA6_WINE_PREFIX ${CMAKE_CURRENT_BINARY_DIR}/wine-prefix CACHE PATH
  "The Wine prefix the Windows tests make, if missing, and run in")
set(wine_templates)
find_program(VELMORA6_BASH bash)
if(VELMORA6_BASH)
  execute_process(
    COMMAND ${VELMORA6_BASH} -c [[source "$0" && printf %s "$VELMORA6_CACHE"]]
            ${PROJECT_SOURCE_DIR}/scripts/lib/cache.sh
    OUTPUT_VARIABLE wine_templates COMMAND_ERROR_IS_FATAL ANY)
endif()
set(VELMORA6_WINE_TEMPLATES ${wine_templates} CACHE PATH
  "The folder that keeps the template Wine prefixes, which each tree's prefix is copied from")
# Wine's environment for the prefix's making and the programs' runs alike:
# its own chatter (fixme lines, the offer to install Mono and Gecko) is off,
# so that anything on a program's streams is the program's, and so is its
# menu builder, which would give the user's home a desktop menu. Without a
# /run/user folder, Debian's Wine makes its servers' folder in TMPDIR, as
# wine-XXXXXX, and never removes it: so TMPDIR is the tree's, beside the prefix.
set(velmora6_wine_environment
  WINEPREFIX=${VELMORA6_WINE_PREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
  TMPDIR=${VELMORA6_WINE_PREFIX}.tmp)
set(velmora6_wine_prefix_script ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh)
find_program(VELMORA6_WINE wine)
find_program(VELMORA6_WINESERVER wineserver)
# A cross build for Windows runs its test binaries under Wine, CTest's runs and
# its listing of each binary's tests alike, in the prefix above (made first
# when missing).
if(WIN32 AND CMAKE_CROSSCOMPILING)
  if(NOT (VELMORA6_WINE AND VELMORA6_WINESERVER))
    message(FATAL_ERROR "The Windows build's tests run under Wine (Debian: wine wine64)")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${velmora6_wine_prefix_script}
    ${VELMORA6_WINE} ${VELMORA6_WINESERVER} ${VELMORA6_WINE_TEMPLATES} ${velmora6_wine_environment} --)
  # The server that the emulator starts outlives the last test by a minute;
  # this ends it with them, and passes once none runs (`wineserver -k` alone
  # fails when there was none).
  add_test(NAME windows.wine_server_stop
    COMMAND ${CMAKE_COMMAND} -E env ${velmora6_wine_environment}
            sh -c [["$0" -k; exec "$0" -w]] ${VELMORA6_WINESERVER})
  velmora6_test_properties(windows.wine_server_stop LABEL wine TIMEOUT 60
    PROPERTIES FIXTURES_CLEANUP wine_server)
  set(velmora6_emulator_fixture FIXTURES_REQUIRED wine_server)
endif()

# Windows looks for a program's DLLs (SDL2's; GoogleTest's, where it is one)
# beside it: velmora6_windows_dlls(TARGET...) copies them there after each
# link, on Windows only. A POST_BUILD command is the directory's of its
# target, which an included file shares.
function(velmora6_windows_dlls)
  if(NOT WIN32)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E
        $<IF:$<BOOL:$<TARGET_RUNTIME_DLLS:${target}>>,copy_if_different,true>
        $<TARGET_RUNTIME_DLLS:${target}> $<TARGET_FILE_DIR:${target}>
      COMMAND_EXPAND_LISTS)
  endforeach()
endfunction()

# The one second run of a Windows test program, on a stand-in for Wine: a
# script, registered wherever the tests run on POSIX, with or without the
# end-to-end tests.
if(NOT WIN32)
  add_test(NAME windows.wine_rerun COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_rerun.sh)
  velmora6_test_properties(windows.wine_rerun LABEL windows TIMEOUT 30)
endif()
