# Fuzz targets: one small program per reader of outside bytes, in a fuzz/ folder beside the reader.
# With QEL_LIBFUZZER (the fuzz preset, clang) each is a libFuzzer program that scripts/fuzz runs;
# in every other build it is a plain program that feeds the files of its corpus and regression
# folders to the same entry point once, which CTest runs so that a fixed crash cannot come back.
# Seeds are written at build time by the target itself, with the project's own writers.

option(QEL_LIBFUZZER "Build the fuzz targets as libFuzzer programs (clang only)" OFF)
if(QEL_LIBFUZZER)
  # Coverage for every object, so that the fuzzer also sees the paths inside the libraries.
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_compile_definitions(QEL_LIBFUZZER=1)
endif()

set(QEL_FUZZ_SEED_ROOT ${CMAKE_BINARY_DIR}/fuzz/seeds)

# qel_add_fuzz_target(<name> AREA <area> SOURCE <file> LINK <lib>...): the target <name> from
# <file>, its seeds in <build>/fuzz/seeds/<name>, its regression inputs in fuzz/regressions/<name>
# beside the source and inputs that still wait for a fix of the reader in fuzz/pending/<name> (a
# disabled test). The target and its tests belong to <area> (see QEL_TEST_AREAS).
function(qel_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;AREA" "LINK" ${ARGN})
  qel_area_selected(${ARG_AREA} selected)
  if(NOT selected)
    return()
  endif()
  # The driver (main, corpus walk, start-up) is compiled once for every target; an object
  # library, so that libFuzzer's weak reference to its initialisation hook still links it.
  if(NOT TARGET qel_fuzz_driver)
    add_library(qel_fuzz_driver OBJECT ${CMAKE_SOURCE_DIR}/core/testsupport/fuzz/FuzzDriver.cpp)
    target_link_libraries(qel_fuzz_driver PRIVATE qel_core)
  endif()
  add_executable(${name} ${ARG_SOURCE} $<TARGET_OBJECTS:qel_fuzz_driver>)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  qel_area_test_needs(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(QEL_LIBFUZZER)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # clang leaves 16-byte atomics (the jobs' tagged heads) to the atomic library.
    target_link_libraries(${name} PRIVATE atomic)
  endif()
  set(seeds ${QEL_FUZZ_SEED_ROOT}/${name})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:${name}>
            --write-seeds=${seeds}
    COMMENT "Writing the seeds of ${name}"
    VERBATIM)

  get_filename_component(folder ${ARG_SOURCE} DIRECTORY)
  if(NOT IS_ABSOLUTE ${folder})
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endif()
  set(regressions ${folder}/regressions/${name})
  set(pending ${folder}/pending/${name})
  # libFuzzer only runs given inputs with -runs=0; the plain program only ever does that.
  set(once)
  if(QEL_LIBFUZZER)
    set(once -runs=0)
  endif()
  # Folders are passed only when they hold inputs: libFuzzer refuses a missing one.
  file(GLOB fixed CONFIGURE_DEPENDS ${regressions}/*)
  if(NOT fixed)
    set(regressions)
  endif()
  add_test(NAME ${name}.corpus COMMAND ${name} ${once} ${seeds} ${regressions})
  set_tests_properties(${name}.corpus PROPERTIES LABELS "fuzz;robustness;${ARG_AREA}_tests"
                       TIMEOUT 300)
  file(GLOB waiting CONFIGURE_DEPENDS ${pending}/*)
  if(waiting)
    add_test(NAME ${name}.pending COMMAND ${name} ${once} ${pending})
    set_tests_properties(${name}.pending PROPERTIES LABELS fuzz DISABLED TRUE)
  endif()
  set_property(GLOBAL APPEND PROPERTY QEL_FUZZ_TARGETS ${name})
endfunction()
