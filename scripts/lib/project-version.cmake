# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: cmake -DFILE=CMakeLists.txt -P scripts/lib/project-version.cmake
# Prints the version that FILE's project() call declares: the one version
# every release file is named after, read where it is defined.
file(READ "${FILE}" text)
if(NOT text MATCHES "project\\([^)]*VERSION[ \t\r\n]+([0-9][0-9.]*)")
  message(FATAL_ERROR "${FILE} declares no project() VERSION")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${CMAKE_MATCH_1}")
