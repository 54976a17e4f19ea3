# Helpers that give every area the same shape: a library from the sources of its folders and one
# test binary per area, discovered by CTest.

# qel_collect_sources(<out-var> <folder>...): the .cpp files directly inside each folder.
function(qel_collect_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# qel_add_area_library(<name> FOLDERS <dir>... [LINK <lib>...]): a static library of those folders.
function(qel_add_area_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINK" ${ARGN})
  qel_collect_sources(sources ${ARG_FOLDERS})
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # An area whose folders hold only headers so far.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR})
  if(ARG_LINK)
    target_link_libraries(${name} ${scope} ${ARG_LINK})
  endif()
endfunction()

# qel_area_selected(<area> <out-var>): whether this build runs the tests of <area> ("memory",
# "ia", ...): QEL_TEST_AREAS is empty (every area) or names it.
function(qel_area_selected area out)
  if(NOT QEL_TEST_AREAS OR area IN_LIST QEL_TEST_AREAS)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# qel_area_test_needs(<target>...): targets that the tests of the selected areas run besides their
# test binaries (programs, tools); `qel_area_tests` builds them with the test binaries.
function(qel_area_test_needs)
  set_property(GLOBAL APPEND PROPERTY QEL_AREA_TEST_TARGETS ${ARGN})
endfunction()

# qel_add_area_tests_target(): called once every area is declared. The target qel_area_tests
# builds the test binaries of the selected areas and what their tests run, and nothing else: a
# run restricted by QEL_TEST_AREAS (the sanitizer and release stages of continuous integration)
# builds that target instead of the whole tree.
function(qel_add_area_tests_target)
  get_property(targets GLOBAL PROPERTY QEL_AREA_TEST_TARGETS)
  add_custom_target(qel_area_tests)
  if(targets)
    add_dependencies(qel_area_tests ${targets})
  endif()
endfunction()

# qel_discover_tests(<binary> <filter> <suffix> <labels> <timeout>): the binary's GoogleTest cases
# that <filter> selects, named <suite>.<case><suffix>, as CTest tests with those labels and time
# limit (seconds), listed when CTest runs. gtest_discover_tests splits a list given in its
# PROPERTIES (a second label became a property name and the time limit was lost), so the labels
# are set by a script CTest reads after the discovered tests.
function(qel_discover_tests binary filter suffix labels timeout)
  string(MAKE_C_IDENTIFIER "${binary}${suffix}_tests" list)
  gtest_discover_tests(${binary}
    TEST_FILTER "${filter}"
    TEST_SUFFIX "${suffix}"
    TEST_LIST ${list}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${timeout})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${list}_labels.cmake)
  file(WRITE ${script} "if(${list})\n  set_tests_properties(\${${list}} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# qel_add_area_tests(<name> FOLDER <dir> LINK <lib>...): one test binary from <dir>/tests/*.cpp.
# Tests whose suite or name contains "Robustness" read outside bytes and carry the label
# "robustness", which the slower sanitizer run may narrow to.
# With QEL_TEST_AREAS set (a list such as "memory;files"), only those areas' test binaries exist,
# and the target qel_area_tests builds them: the sanitizer and release stages of continuous
# integration build and run the areas they are meant for, and nothing else.
function(qel_add_area_tests name)
  cmake_parse_arguments(ARG "" "FOLDER" "LINK" ${ARGN})
  string(REGEX REPLACE "_tests$" "" area ${name})
  qel_area_selected(${area} selected)
  if(NOT selected)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} qel_testsupport)
  # The test code itself is not optimised in the Dev builds (dev, asan, tsan): the code under test
  # keeps -O1, while GoogleTest's expanded assertions compile in a third less time at -O0 and in
  # less than half the time under the sanitizers. The release build still optimises them.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Dev>:-O0>)
  # A batch size of its own: touching one test file recompiles its batch, and test files are the
  # ones edited most, so a developer may want them smaller than the libraries'.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${QEL_UNITY_TEST_BATCH_SIZE})
  # Every test of the binary carries its name as a label (QEL_TEST_AREAS runs select by it), the
  # robustness and determinism suites their kind as a second one.
  qel_discover_tests(${name} "-*Robustness*:*Determinism*" "" "${name}" 300)
  qel_discover_tests(${name} "*Robustness*" ".robustness" "${name};robustness" 600)
  # Suites named *Determinism* check that results do not depend on threads, timing or addresses.
  qel_discover_tests(${name} "*Determinism*-*Robustness*" ".determinism" "${name};determinism" 300)
  set_property(GLOBAL APPEND PROPERTY QEL_AREA_TEST_TARGETS ${name})
endfunction()

# qel_add_benchmark(<name> SOURCES <file>... LINK <lib>...): a Google Benchmark program, built
# only when QEL_BENCHMARKS is on (the release preset); never run by the test suite.
function(qel_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  if(NOT QEL_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark)
endfunction()

# qel_add_whole_archive_library(<name> FOLDERS <dir>... [LINK <lib>...]): an area library whose
# objects register themselves through static records that nothing references by name. The objects
# go into the static library <name>_archive; <name> is the interface that every consumer links,
# and it links the archive whole, so the linker never drops a record, whichever target pulls the
# area in (directly or through another library).
function(qel_add_whole_archive_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINK" ${ARGN})
  qel_collect_sources(sources ${ARG_FOLDERS})
  add_library(${name}_archive STATIC ${sources})
  target_include_directories(${name}_archive PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_LINK)
    target_link_libraries(${name}_archive PUBLIC ${ARG_LINK})
  endif()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>")
endfunction()

# qel_path_from_program(<target> <macro> <path>): defines <macro> in <target>'s code as the text of
# <path> (a file or folder of the build or source tree, generator expressions allowed) taken from
# the folder of <target>'s program; the code turns it back into a path with
# TestSupport::PathFromTestProgram or Platform::ExecutableFolder. An absolute path would put the
# clone's folder into the compiled text, and a clone elsewhere would then miss the compiler cache.
function(qel_path_from_program target macro path)
  target_compile_definitions(${target} PRIVATE
    "${macro}=\"$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>\"")
endfunction()
