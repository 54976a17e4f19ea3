# Build-time compilation of game scripts into compiled-script files.
#
# qelvane_compile_scripts(<target> SOURCE_DIR <dir> ROOT <Alias:/Folder> OUTPUT_DIR <dir>)
#   Compiles every .py file under SOURCE_DIR with tools/xyzc, run by the pinned interpreter (the
#   one the engine embeds: the marshal format belongs to one interpreter version), into
#   OUTPUT_DIR/<root folders>/<relative path>.xyz, OUTPUT_DIR standing for the engine's generation
#   folder "ZZ:GenPython\100000". ROOT is the script root the engine's importer searches; the
#   compiled code names its sources under it. Reruns when a script or xyzc changes. Defines the
#   target <target>, built by default.

function(qelvane_compile_scripts target)
  cmake_parse_arguments(ARG "" "SOURCE_DIR;ROOT;OUTPUT_DIR" "" ${ARGN})
  get_filename_component(source_dir ${ARG_SOURCE_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_dir}/*.py)
  # The root's folders: the text after the alias, '/' between folders.
  string(REGEX REPLACE "^[^:]*:" "" root_folders "${ARG_ROOT}")
  string(REPLACE "\\" "/" root_folders "${root_folders}")
  string(REGEX REPLACE "^/+|/+$" "" root_folders "${root_folders}")
  set(outputs)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${source_dir} ${source})
    string(REGEX REPLACE "\\.py$" ".xyz" relative "${relative}")
    if(root_folders)
      list(APPEND outputs ${ARG_OUTPUT_DIR}/${root_folders}/${relative})
    else()
      list(APPEND outputs ${ARG_OUTPUT_DIR}/${relative})
    endif()
  endforeach()
  set(xyzc ${CMAKE_SOURCE_DIR}/tools/xyzc/xyzc.py)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${xyzc} --root ${ARG_ROOT} --output ${ARG_OUTPUT_DIR} ${source_dir}
    DEPENDS ${sources} ${xyzc}
    COMMENT "Compiling scripts of ${ARG_ROOT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
