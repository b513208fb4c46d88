# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: cmake -DBINARY=path [-DEMULATOR=command] -DFILTERS=filter;... -P check_filters.cmake
# The filters that register the tests of the GoogleTest binary BINARY
# (velmora6_add_gtest, "*" for a registration without one): fails when a
# ':'-separated positive pattern of one selects no test (a suite renamed), or
# when a test of the binary is selected by none (never run), naming each.
cmake_minimum_required(VERSION 3.25)

# The full names of the tests that `filter` selects.
function(list_tests out filter)
  execute_process(COMMAND ${EMULATOR} ${BINARY} --gtest_list_tests --gtest_filter=${filter}
    OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${BINARY} --gtest_list_tests --gtest_filter=${filter}: ${status}\n${error}")
  endif()
  # A value parameter's comment may hold anything, a list separator too.
  string(REGEX REPLACE "  #[^\n]*" "" text "${text}")
  string(REGEX REPLACE "[\r;]" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(tests)
  set(suite)
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)$" AND suite)
      list(APPEND tests "${suite}${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ]+\\.)$")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${tests} PARENT_SCOPE)
endfunction()

list_tests(all "*")
set(selected)
set(faults)
foreach(filter IN LISTS FILTERS)
  # POSITIVE[-NEGATIVE], as GoogleTest reads it; no positive part means "*".
  set(positive "${filter}")
  set(negative "")
  string(FIND "${filter}" "-" dash)
  if(dash GREATER_EQUAL 0)
    string(SUBSTRING "${filter}" 0 ${dash} positive)
    string(SUBSTRING "${filter}" ${dash} -1 negative)
  endif()
  if(positive STREQUAL "")
    set(positive "*")
  endif()
  string(REPLACE ":" ";" patterns "${positive}")
  foreach(pattern IN LISTS patterns)
    list_tests(tests "${pattern}${negative}")
    if(NOT tests)
      list(APPEND faults "the pattern ${pattern} of the filter ${filter} selects no test")
    endif()
    list(APPEND selected ${tests})
  endforeach()
endforeach()
foreach(test IN LISTS all)
  if(NOT test IN_LIST selected)
    list(APPEND faults "${test} is selected by no filter: never run")
  endif()
endforeach()

list(LENGTH all count)
list(LENGTH FILTERS filters)
if(faults)
  foreach(fault IN LISTS faults)
    message("${fault}")
  endforeach()
  message(FATAL_ERROR "${BINARY}: ${count} tests, ${filters} filters: ${FILTERS}")
endif()
message("${count} tests, each selected by one of ${filters} filters: ${FILTERS}")
