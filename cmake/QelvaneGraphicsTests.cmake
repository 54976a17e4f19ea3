# Test binaries that draw: GL tests (area and label "gl"), which make headless contexts on Mesa's
# software driver, and window tests (area and label "display"), which the test script runs under a
# virtual X server. Both run with the software driver forced and Mesa's EGL vendor named, so a
# developer machine with a GPU draws the same pixels as continuous integration, which has none.

find_file(QEL_MESA_EGL_VENDOR_FILE 50_mesa.json
  PATHS /usr/share/glvnd/egl_vendor.d NO_DEFAULT_PATH
  DOC "Mesa's EGL vendor file (Debian's libegl-mesa0)")
if(NOT QEL_MESA_EGL_VENDOR_FILE)
  message(FATAL_ERROR "Mesa's EGL vendor file is missing: run scripts/install-deps")
endif()

# qel_add_graphics_tests(<name> FOLDER <dir> AREA <gl|display> LINK <lib>...): one test binary from
# <dir>/*.cpp, its tests labelled with its name and the area. With QEL_TEST_AREAS set, it exists
# only when the area is one of them.
function(qel_add_graphics_tests name)
  cmake_parse_arguments(ARG "" "FOLDER;AREA" "LINK" ${ARGN})
  qel_area_selected(${ARG_AREA} selected)
  if(NOT selected)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp)
  if(NOT sources)
    return()
  endif()
  qel_add_test_binary(${name} SOURCES ${sources} LINK ${ARG_LINK})
  qel_discover_tests(${name} "*" "" "${name};${ARG_AREA}" 300
    "LIBGL_ALWAYS_SOFTWARE=1;__EGL_VENDOR_LIBRARY_FILENAMES=${QEL_MESA_EGL_VENDOR_FILE}")
  qel_area_test_needs(${name})
endfunction()
