# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# How the tests are registered: the timeout scale and its bounds, the
# properties every test takes, GoogleTest's binaries, the stand-ins for what
# a label lacks, the npm installs, and the other trees of the same source.
# Included by tests/CMakeLists.txt, before the folders that register tests.

# One knob for a slow or loaded machine: every timeout, CTest's and the
# tests' own waits alike, is multiplied by it. CTest hands it to every test,
# times the test's SLOWDOWN, as the environment variable of the same name,
# which the tests read. Its bounds are support/process/timeout-scale.txt's, which
# every reader takes: a scale out of them is refused here, not by every wait.
set(velmora6_timeout_file ${PROJECT_SOURCE_DIR}/tests/support/process/timeout-scale.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velmora6_timeout_file})
file(READ ${velmora6_timeout_file} velmora6_timeout_bounds)
foreach(bound min max)
  if(NOT velmora6_timeout_bounds MATCHES "\ntimeout_scale_${bound}=([0-9]+)\r?\n")
    message(FATAL_ERROR "tests/support/process/timeout-scale.txt has no line timeout_scale_${bound}=NUMBER")
  endif()
  set(velmora6_timeout_scale_${bound} ${CMAKE_MATCH_1})
endforeach()
set(velmora6_timeout_bounds
  "a whole number from ${velmora6_timeout_scale_min} to ${velmora6_timeout_scale_max} (tests/support/process/timeout-scale.txt)")
set(VELMORA6_TIMEOUT_SCALE 1 CACHE STRING
  "Multiplies every test timeout, CTest's and the tests' own waits (${velmora6_timeout_bounds}: 2 on a slow machine)")
if(NOT VELMORA6_TIMEOUT_SCALE MATCHES "^[1-9][0-9]*$"
   OR VELMORA6_TIMEOUT_SCALE LESS velmora6_timeout_scale_min
   OR VELMORA6_TIMEOUT_SCALE GREATER velmora6_timeout_scale_max)
  message(FATAL_ERROR "VELMORA6_TIMEOUT_SCALE is \"${VELMORA6_TIMEOUT_SCALE}\", not ${velmora6_timeout_bounds}")
endif()

# velmora6_scaled(WHAT SECONDS SLOWDOWN)
# Sets scaled_timeout, CTest's timeout (SECONDS times the scale), and
# scaled_scale, the scale the tests' own waits take (the scale times SLOWDOWN,
# 1 when empty), in the caller. A scaled_scale out of the bounds would make
# every wait of WHAT throw: it is refused here.
function(velmora6_scaled what seconds slowdown)
  if(NOT slowdown)
    set(slowdown 1)
  endif()
  if(NOT slowdown MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${what}: SLOWDOWN is \"${slowdown}\", not a whole number from 1")
  endif()
  math(EXPR scale "${VELMORA6_TIMEOUT_SCALE} * ${slowdown}")
  if(scale GREATER velmora6_timeout_scale_max)
    message(FATAL_ERROR "${what}: VELMORA6_TIMEOUT_SCALE ${VELMORA6_TIMEOUT_SCALE} times its SLOWDOWN "
                        "${slowdown} is ${scale}, not ${velmora6_timeout_bounds}")
  endif()
  math(EXPR timeout "${seconds} * ${VELMORA6_TIMEOUT_SCALE}")
  set(scaled_timeout ${timeout} PARENT_SCOPE)
  set(scaled_scale ${scale} PARENT_SCOPE)
endfunction()

# A test skips only where what it needs is out of reach (a Debian mirror, with
# nothing cached), and says why on one line. Under CI, where every test must
# run, a skip is a failure, and that is decided when the tests run, from CI in
# their environment, not here: a tree configured once may be run both ways.
# The skip helper of support/shell/common.sh fails instead of exiting 77, and
# another tree's ctest that reports a skip fails (support/shell/tree_tests.sh).
set(velmora6_tree_tests ${PROJECT_SOURCE_DIR}/tests/support/shell/tree_tests.sh)

# velmora6_test_properties(TEST... TIMEOUT seconds LABEL label [SLOWDOWN factor]
#                          [PROPERTIES name value...])
# The label, the scaled timeout and the scale itself on tests that add_test
# made; SLOWDOWN as for velmora6_add_gtest below.
function(velmora6_test_properties)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TIMEOUT;LABEL;SLOWDOWN" "PROPERTIES")
  velmora6_scaled("${arg_UNPARSED_ARGUMENTS}" "${arg_TIMEOUT}" "${arg_SLOWDOWN}")
  set_tests_properties(${arg_UNPARSED_ARGUMENTS} PROPERTIES
    LABELS "${arg_LABEL}" TIMEOUT ${scaled_timeout}
    ENVIRONMENT_MODIFICATION "VELMORA6_TIMEOUT_SCALE=set:${scaled_scale};VELMORA6_NO_INSTALL=set:1"
    ${arg_PROPERTIES})
endfunction()

# velmora6_missing(TEST MESSAGE LABEL label)
# Where what a label's tests run is not installed (Wine, qemu, a cross
# compiler), the tree still configures for every other label, and TEST stands
# in their place, failing with MESSAGE, which names the package: a run of the
# label says what it lacks, and no test of it passes unseen.
function(velmora6_missing name message)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LABEL" "")
  add_test(NAME ${name} COMMAND bash -c "echo \"FAIL: $0\" >&2; exit 1" "${message}")
  velmora6_test_properties(${name} LABEL ${arg_LABEL} TIMEOUT 30)
endfunction()

# velmora6_npm_packages(TEST FOLDER FIXTURE LABEL label)
# TEST runs npm ci in FOLDER on the pinned Node.js and npm (tools/node, which
# scripts/lib/node.sh unpacks into build/node from the cache, failing with
# what to run where they are not cached): the packages that FOLDER's lock
# pins, and nothing more, as the fixture FIXTURE of the tests that run them.
# One test for each folder, so that no two installs share a node_modules.
function(velmora6_npm_packages name folder fixture)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "LABEL" "")
  add_test(NAME ${name}
    COMMAND bash -c "source '${PROJECT_SOURCE_DIR}/scripts/lib/node.sh' && use_pinned_node && npm ci --no-audit --no-fund"
    WORKING_DIRECTORY ${folder})
  velmora6_test_properties(${name} LABEL "${arg_LABEL}" TIMEOUT 120 PROPERTIES FIXTURES_SETUP ${fixture})
endfunction()

# velmora6_add_gtest(TARGET LABEL label TIMEOUT seconds [SLOWDOWN factor]
#                    [FILTER pattern] [PROPERTIES name value...])
# Registers each test of the GoogleTest binary TARGET (those FILTER, a
# --gtest_filter pattern, selects) as a CTest test of its own, with the label,
# the timeout (scaled as above) and any further test properties. The tests are
# listed when CTest runs, not after the build: a reconfigure with another scale
# then takes effect without relinking every test binary. SLOWDOWN, a whole
# number, says that the program under test runs that many times slower than
# on the machine itself (under emulation): the tests' own waits are that many
# times longer. CTest's TIMEOUT is not: it is what the tests were measured to
# need (docs/budgets.md), so that a hang is reported in that time. No check is loosened.
# Discovery registers nothing for a filter that selects nothing, which would
# pass unseen: where a binary's tests are registered by filters, the test
# TARGET.filters fails for a ':'-separated pattern that selects no test and
# for a test that no registration selects (support/gtest/check_filters.cmake).
function(velmora6_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;TIMEOUT;SLOWDOWN;FILTER" "PROPERTIES")
  if(NOT arg_LABEL OR NOT arg_TIMEOUT)
    message(FATAL_ERROR "velmora6_add_gtest(${target}): LABEL and TIMEOUT are required")
  endif()
  set(filter)
  if(arg_FILTER)
    set(filter TEST_FILTER ${arg_FILTER})
    set_property(TARGET ${target} APPEND PROPERTY VELMORA6_GTEST_FILTERS "${arg_FILTER}")
  else()
    set_property(TARGET ${target} APPEND PROPERTY VELMORA6_GTEST_FILTERS "*")
  endif()
  # One test a binary, which reads every registration's filter when it runs.
  if(arg_FILTER AND NOT TEST ${target}.filters)
    add_test(NAME ${target}.filters
      COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:${target}>
              "-DEMULATOR=$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>"
              "-DFILTERS=$<TARGET_PROPERTY:${target},VELMORA6_GTEST_FILTERS>"
              -P ${PROJECT_SOURCE_DIR}/tests/support/gtest/check_filters.cmake)
    velmora6_test_properties(${target}.filters LABEL ${arg_LABEL} TIMEOUT 60
      PROPERTIES ${velmora6_emulator_fixture})
  endif()
  if(TEST ${target}.filters)
    get_property(labels TEST ${target}.filters PROPERTY LABELS)
    if(NOT arg_LABEL IN_LIST labels)
      set_property(TEST ${target}.filters APPEND PROPERTY LABELS ${arg_LABEL})
    endif()
  endif()
  velmora6_scaled(${target} 60 1)
  set(discovery ${scaled_timeout})
  velmora6_scaled(${target} "${arg_TIMEOUT}" "${arg_SLOWDOWN}")
  gtest_discover_tests(${target} ${filter}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${discovery}
    PROPERTIES LABELS "${arg_LABEL}" TIMEOUT ${scaled_timeout}
               ENVIRONMENT_MODIFICATION VELMORA6_TIMEOUT_SCALE=set:${scaled_scale}
               ${velmora6_emulator_fixture} ${arg_PROPERTIES})
endfunction()

# The release tree also builds the other trees of the same source (the
# sanitizer build with clang++, the Windows and arm64 builds of the unit and
# SDL tests) and runs their tests, each as two tests of its own: one graph,
# which one ctest runs, and in which any label pulls in what it needs.
option(VELMORA6_OTHER_TREES "Build and test the other trees (asan, windows-tests, arm64-tests) as tests" OFF)

# velmora6_add_tree(NAME LABEL label BUILD command... [TEST command...])
# Adds NAME.build, which runs BUILD in the source folder (a fixture: NAME_tree),
# and NAME.tests, which runs TEST there once the tree is built. Each takes
# both cores.
function(velmora6_add_tree name)
  if(NOT VELMORA6_OTHER_TREES)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "BUILD;TEST")
  add_test(NAME ${name}.build COMMAND ${arg_BUILD} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  velmora6_test_properties(${name}.build LABEL ${arg_LABEL} TIMEOUT 1800
    PROPERTIES FIXTURES_SETUP ${name}_tree PROCESSORS 2 RESOURCE_LOCK ${name}_tree)
  if(arg_TEST)
    add_test(NAME ${name}.tests COMMAND bash ${velmora6_tree_tests} ${arg_TEST}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    velmora6_test_properties(${name}.tests LABEL ${arg_LABEL} TIMEOUT 1800
      PROPERTIES FIXTURES_REQUIRED ${name}_tree PROCESSORS 2 RESOURCE_LOCK ${name}_tree)
  endif()
endfunction()
# A preset's tree configured, with this tree's timeout scale, and built.
set(velmora6_build_preset bash -c
  [[cmake --preset "$1" -DVELMORA6_TIMEOUT_SCALE="$2" >/dev/null && cmake --build --preset "$1" -j "$(nproc)" ${3:+--target "$3"}]]
  build_preset)
