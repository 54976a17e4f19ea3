# Unity batches that name their sources relative to the source root.
#
# CMake's own unity build writes batch files that include each source by its absolute path, so a
# clone in another folder compiles different batch text and misses the compiler cache even when
# every object is in it. qel_relocatable_unity() takes over from CMake once every target exists:
# for each target that asks for a unity build it writes batch files of its own, whose lines are
# `#include "core/memory/Foo.cpp"` found through the source root on the include path, and turns
# CMake's batching off for that target. With CCACHE_BASEDIR set to the source root (test.sh and
# run.sh set it), the compiler's command line holds no absolute path of the clone either, so a
# second clone elsewhere rebuilds from the cache.
#
# The rules are CMake's: a source with SKIP_UNITY_BUILD_INCLUSION, or with compile options,
# definitions, flags or include folders of its own, is compiled alone; batches hold
# UNITY_BUILD_BATCH_SIZE sources (0: the whole target) in the order of the target's sources.

# Every build-system target defined in <dir> and the folders below it.
function(_qel_targets_below dir out)
  get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _qel_targets_below(${sub} below)
    list(APPEND here ${below})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

# Whether <source> of <target> may join a batch.
function(_qel_source_batchable target source out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
    return()
  endif()
  foreach(prop SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS
               COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${prop})
    if(value)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Writes <file> only when its text changes, so that a new configure rebuilds nothing.
function(_qel_write_if_changed file text)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()

function(_qel_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT batch_size)
    set(batch_size 0)
  endif()

  set(batched)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      if(EXISTS ${source_dir}/${source})
        set(source ${source_dir}/${source})
      else()
        set(source ${binary_dir}/${source})
      endif()
    endif()
    _qel_source_batchable(${target} ${source} ok)
    if(ok)
      list(APPEND batched ${source})
    endif()
  endforeach()

  set_property(TARGET ${target} PROPERTY UNITY_BUILD OFF)
  if(NOT batched)
    return()
  endif()

  set(folder ${binary_dir}/CMakeFiles/${target}.dir/QelUnity)
  set(batch_files)
  set(text "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS batched)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${source} NORMALIZE under_root)
    if(under_root)
      file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${source})
    else()
      set(name ${source})
    endif()
    string(APPEND text "#include \"${name}\"\n")
    math(EXPR count "${count} + 1")
    if(batch_size GREATER 0 AND count EQUAL batch_size)
      _qel_write_if_changed(${folder}/unity_${index}.cpp "${text}")
      list(APPEND batch_files ${folder}/unity_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(text "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    _qel_write_if_changed(${folder}/unity_${index}.cpp "${text}")
    list(APPEND batch_files ${folder}/unity_${index}.cpp)
  endif()

  target_sources(${target} PRIVATE ${batch_files})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL PROPERTY _QEL_UNITY_BATCHED_${target} ${batched})
endfunction()

# qel_relocatable_unity(): called once at the end of the top-level CMakeLists.txt.
function(qel_relocatable_unity)
  if(NOT QEL_UNITY_BUILD)
    return()
  endif()
  _qel_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    _qel_unity_target(${target})
  endforeach()
  # The originals stay in their targets (their generating rules and the IDE's view keep working)
  # but are compiled only through their batch. Marked after every target is batched: a source
  # shared by two targets of one folder must still look batchable to the second.
  foreach(target IN LISTS targets)
    get_property(batched GLOBAL PROPERTY _QEL_UNITY_BATCHED_${target})
    if(batched)
      set_source_files_properties(${batched} TARGET_DIRECTORY ${target}
                                  PROPERTIES HEADER_FILE_ONLY ON)
    endif()
  endforeach()
endfunction()
