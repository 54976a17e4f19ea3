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

# qel_add_area_tests(<name> FOLDER <dir> LINK <lib>...): one test binary from <dir>/tests/*.cpp.
# Tests whose suite or name contains "Robustness" read outside bytes and carry the label
# "robustness", which the slower sanitizer run may narrow to.
# With QEL_TEST_AREAS set (a list such as "memory;files"), only those areas' test binaries exist:
# the sanitizer runs of continuous integration build and run the areas they are meant for.
function(qel_add_area_tests name)
  cmake_parse_arguments(ARG "" "FOLDER" "LINK" ${ARGN})
  string(REGEX REPLACE "_tests$" "" area ${name})
  if(QEL_TEST_AREAS AND NOT area IN_LIST QEL_TEST_AREAS)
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
  # Smaller batches than the libraries': touching one test file recompiles its batch, and test
  # files are the ones edited most.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${QEL_UNITY_TEST_BATCH_SIZE})
  gtest_discover_tests(${name}
    TEST_FILTER "-*Robustness*:*Determinism*"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${name}" TIMEOUT 300)
  gtest_discover_tests(${name}
    TEST_FILTER "*Robustness*"
    TEST_SUFFIX ".robustness"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS robustness TIMEOUT 600)
  # Suites named *Determinism* check that results do not depend on threads, timing or addresses.
  gtest_discover_tests(${name}
    TEST_FILTER "*Determinism*-*Robustness*"
    TEST_SUFFIX ".determinism"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${name};determinism" TIMEOUT 300)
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
