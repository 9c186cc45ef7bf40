# One test executable per folder of tests/ (files named *_test.cpp), one more
# per folder for the tests that read the public sets (*_data_test.cpp, label
# "shared-data"), and one for the long variant runs (*_full_test.cpp, label
# "full", excluded from the default run by the README's command).
find_package(GTest REQUIRED)
include(GoogleTest)

# The table of every engine word that fresh_engine() restores, generated from
# the engine's and the driver's headers (ORBE_ALL_HEADERS) whenever one changes.
add_executable(start_words_gen ${CMAKE_SOURCE_DIR}/tests/support/start_words_gen.cpp)
set(_orbe_words_list "")
foreach(h IN LISTS ORBE_ALL_HEADERS)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
  string(APPEND _orbe_words_list "${rel}\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/start_words.txt CONTENT "${_orbe_words_list}")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/start_words.cpp
  COMMAND start_words_gen ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated/start_words.txt
          ${CMAKE_BINARY_DIR}/generated/start_words.cpp
  DEPENDS start_words_gen ${CMAKE_BINARY_DIR}/generated/start_words.txt ${ORBE_ALL_HEADERS}
  COMMENT "Listing the engine words")

# Under the sanitizers the code under test is instrumented and optimised as
# in the release build; the tests' own code, most of what the sanitizer build
# compiles, is compiled at -O1 there: a third less compile time, and it
# mostly calls into the engine.
function(orbe_test_code target)
  if(ORBE_SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

add_library(orbe_testsupport STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/support/test_support.cpp
                                    ${CMAKE_BINARY_DIR}/generated/start_words.cpp)
target_include_directories(orbe_testsupport PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orbe_testsupport PUBLIC GTest::gtest orbe_driver)
target_compile_definitions(orbe_testsupport PRIVATE
  ORBE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  ORBE_SHARED_DATA_DIR="${ORBE_SHARED_DATA_DIR}"
  ORBE_BINARY_DIR="${CMAKE_BINARY_DIR}")

# The test kits of every folder (tests/**/*_kit.cpp, each with its header
# beside it) are one library that every test executable links: a test uses a
# kit by including its header under its path from the top of the tree.
file(GLOB_RECURSE _orbe_kit_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_kit.cpp)
add_library(orbe_testkits STATIC ${_orbe_kit_files})
target_link_libraries(orbe_testkits PUBLIC orbe_testsupport)
orbe_test_code(orbe_testsupport)
orbe_test_code(orbe_testkits)

# GoogleTest's header is most of what a test unit compiles: it is compiled
# once for the kits and once for all the test programs (the first program
# builds it, the others take it over).
set(ORBE_TEST_PCH <gtest/gtest.h>)
target_precompile_headers(orbe_testkits PRIVATE ${ORBE_TEST_PCH})

file(GLOB_RECURSE _orbe_test_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
set(_orbe_test_dirs "")
foreach(f IN LISTS _orbe_test_files)
  get_filename_component(d ${f} DIRECTORY)
  list(APPEND _orbe_test_dirs ${d})
endforeach()
list(REMOVE_DUPLICATES _orbe_test_dirs)

# Value-parameterized tests carry names of their own (a netlib instance, ...):
# the CTest name is the gtest name without the printed parameter.
#
# CTest lists a program's tests again only when the program is newer than the
# list it kept. The tests over the public sets depend on what ../shared/data
# (or ORBE_SHARED_DATA_DIR) holds when they run, so their programs are listed
# afresh at every CTest run: a set that appears after the build runs in full,
# instead of its placeholder passing in its place.
#
# ORBE_TEST_PROGRAMS names the test programs the default build makes (the
# sanitizer build of CI makes only those whose tests it runs); the others stay
# targets of their own, built by name.
set(ORBE_TEST_PROGRAMS "" CACHE STRING "Test programs the default build makes (;-list; empty: all of them)")
function(orbe_test_program name)
  set_property(GLOBAL APPEND PROPERTY ORBE_TEST_PROGRAM_NAMES ${name})
  if(ORBE_TEST_PROGRAMS AND NOT name IN_LIST ORBE_TEST_PROGRAMS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

set(_orbe_pch_owner "")
function(orbe_add_test_exe name label sources)
  add_executable(${name} ${sources})
  orbe_test_code(${name})
  orbe_test_program(${name})
  target_link_libraries(${name} PRIVATE orbe_testkits orbe_testsupport)
  # The kits run the program itself and load the shared library, for the tests
  # of several folders (the driver's read the library's symbols): a test
  # program built alone brings both.
  add_dependencies(${name} orbe tavo)
  # The header is compiled by the first program of the default build; a
  # program left out of it before that one compiles its own.
  get_target_property(_out ${name} EXCLUDE_FROM_ALL)
  if(NOT _orbe_pch_owner STREQUAL "")
    target_precompile_headers(${name} REUSE_FROM ${_orbe_pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE ${ORBE_TEST_PCH})
    if(NOT _out)
      set(_orbe_pch_owner ${name} PARENT_SCOPE)
    endif()
  endif()
  if(label STREQUAL "unit")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS unit TIMEOUT 600)
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS ${label} TIMEOUT 1800)
  get_property(_incs DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK _incs _inc)
  string(REGEX REPLACE "_include\\.cmake$" "_tests.cmake" _list "${_inc}")
  if(_list STREQUAL _inc)
    message(FATAL_ERROR "${name}: no test list beside ${_inc} to renew")
  endif()
  set(_renew ${CMAKE_CURRENT_BINARY_DIR}/${name}_renew.cmake)
  file(WRITE ${_renew} "file(REMOVE \"${_list}\")\n")
  list(APPEND _incs ${_renew} ${_inc})
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${_incs})
endfunction()

foreach(d IN LISTS _orbe_test_dirs)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
  string(REPLACE "/" "_" stem "${rel}")
  file(GLOB _all CONFIGURE_DEPENDS ${d}/*_test.cpp)
  set(_unit "")
  set(_data "")
  set(_full "")
  foreach(f IN LISTS _all)
    if(f MATCHES "_data_test\\.cpp$")
      list(APPEND _data ${f})
    elseif(f MATCHES "_full_test\\.cpp$")
      list(APPEND _full ${f})
    else()
      list(APPEND _unit ${f})
    endif()
  endforeach()
  if(_unit)
    orbe_add_test_exe(test_${stem} unit "${_unit}")
  endif()
  if(_data)
    orbe_add_test_exe(test_${stem}_data shared-data "${_data}")
  endif()
  if(_full)
    orbe_add_test_exe(test_${stem}_full full "${_full}")
  endif()
endforeach()

# The program's tests load the shared library with dlopen.
foreach(t test_apps test_apps_data test_apps_full)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE ${CMAKE_DL_LIBS})
  endif()
endforeach()

# A program that embeds the engine alone (no driver, no host layer) and
# solves the example LP.
add_executable(test_engine_only ${CMAKE_SOURCE_DIR}/tests/engine_only/engine_only_main.cpp)
orbe_test_program(test_engine_only)
target_link_libraries(test_engine_only PRIVATE orbe_engine)
add_test(NAME EngineOnly.SolvesTheExampleLp COMMAND test_engine_only)
set_tests_properties(EngineOnly.SolvesTheExampleLp PROPERTIES LABELS unit
                     PASS_REGULAR_EXPRESSION "optimal value -11.5000000000")

# A name in ORBE_TEST_PROGRAMS that is no test program (a folder renamed, a
# typing slip) would leave its tests out of the build without a word.
get_property(_orbe_programs GLOBAL PROPERTY ORBE_TEST_PROGRAM_NAMES)
foreach(p IN LISTS ORBE_TEST_PROGRAMS)
  if(NOT p IN_LIST _orbe_programs)
    message(FATAL_ERROR "ORBE_TEST_PROGRAMS: ${p} is no test program")
  endif()
endforeach()

# The include check: the tree against the architecture's table, and the
# checker itself on two small trees (one clean, one with planted faults:
# an upward include outside any seam, an engine file and the program
# including the host layer, and IP preprocessing including a header of the
# search that no seam names).
set(_orbe_incchk ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
set(_orbe_incfix ${CMAKE_SOURCE_DIR}/tests/tools/include_check)
add_test(NAME IncludeCheck.Tree
         COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DTABLE=${CMAKE_SOURCE_DIR}/docs/layers.txt
                 -P ${_orbe_incchk})
add_test(NAME IncludeCheck.CleanFixtureTreePasses
         COMMAND ${CMAKE_COMMAND} -DROOT=${_orbe_incfix}/good -DTABLE=${_orbe_incfix}/layers.txt -P ${_orbe_incchk})
add_test(NAME IncludeCheck.PlantedFaultsAreReported
         COMMAND ${CMAKE_COMMAND} -DROOT=${_orbe_incfix}/bad -DTABLE=${_orbe_incfix}/layers.txt -P ${_orbe_incchk})
set_tests_properties(IncludeCheck.Tree IncludeCheck.CleanFixtureTreePasses PROPERTIES LABELS unit)
# The faulty tree fails the check, and the check names each of its four faults.
set_tests_properties(IncludeCheck.PlantedFaultsAreReported PROPERTIES LABELS unit WILL_FAIL TRUE)
add_test(NAME IncludeCheck.PlantedFaultsAreNamed
         COMMAND ${CMAKE_COMMAND} -DROOT=${_orbe_incfix}/bad -DTABLE=${_orbe_incfix}/layers.txt -P ${_orbe_incchk})
set_tests_properties(IncludeCheck.PlantedFaultsAreNamed PROPERTIES LABELS unit
  PASS_REGULAR_EXPRESSION "apps/main.cpp: include of platform/zendra/zv.h: apps may not include platform/zendra.*engine/core/host.cpp: include of platform/zendra/zv.h: engine/core may not include platform/zendra.*engine/ipp/probe.cpp: include of engine/mip/nodes.h: engine/ipp may not include engine/mip.*engine/lu/fac.cpp: include of engine/simplex/renew.h: engine/lu may not include engine/simplex.*4 include")
