# Build-time compilation of NDF text data and the packing of the generated files.
#
# qelvane_ndf_transaction(<BaseName>
#                         NAMESPACE <$/Name/Space>
#                         SOURCES <file.ndf>...
#                         [IMPORTS <BaseName>...]
#                         [ALIASES <mount alias>...]
#                         [COMPRESS])
#   Compiles the sources (relative to the calling CMakeLists.txt) with ndfc into
#   ${QEL_NDF_OUTPUT_DIR}/GenPlovar/<BaseName>.cpp.PlovarNDFBin and its export catalogue
#   <BaseName>.ndfnames. Export names without "$/" get NAMESPACE in front. IMPORTS are earlier
#   transactions (made by this function) whose exports the sources may name: their catalogues are
#   read, the references become imports that the loader links at run time. ndfc reruns only when a
#   source, an imported catalogue or ndfc itself changes. File names in the data may use the
#   aliases "Plovar", "ProgDir", the game-data alias and those listed in ALIASES. Defines the target ndf_<BaseName> and
#   queues the binary for the program's not-patchable pack, where the engine finds it as
#   "Plovar:GenPlovar\<BaseName>.cpp.PlovarNDFBin". A base name may hold folders
#   ("NonPatchable/ClusterBootstrapGame"): its target then has '_' in place of each '/'.
#
# qelvane_ndf_pack()
#   Called once, after every area: packs the queued binaries into
#   <program folder>/Data/PC/<revision>/ZZ_PlovarNotPatchableWin.dat (the revision the build stamp
#   wrote into qelvane) on every build of the target qelvane_data.

set(QEL_NDF_OUTPUT_DIR ${CMAKE_BINARY_DIR}/ndf CACHE INTERNAL "Where ndfc writes generated data")
# A build that only runs a few areas' tests (the release stage of continuous integration) may take
# ndfc from another build of the same sources instead of making its own, which links nearly every
# library of the engine. The data it writes does not depend on how ndfc itself was optimised.
set(QEL_NDFC "" CACHE FILEPATH "An ndfc program to compile NDF data with (empty: this build's)")
if(QEL_NDFC)
  set(QEL_NDFC_COMMAND ${QEL_NDFC})
else()
  set(QEL_NDFC_COMMAND ndfc)
endif()

# The target of a transaction: "ndf_" and its base name, folders joined by '_' (target names take
# no '/').
function(qelvane_ndf_target_name out base)
  string(REPLACE "/" "_" name "ndf_${base}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(qelvane_ndf_transaction base)
  cmake_parse_arguments(ARG "COMPRESS" "NAMESPACE" "SOURCES;IMPORTS;ALIASES" ${ARGN})
  qelvane_ndf_target_name(target ${base})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "qelvane_ndf_transaction(${base}): no SOURCES")
  endif()
  set(folder ${QEL_NDF_OUTPUT_DIR}/GenPlovar)
  set(binary ${folder}/${base}.cpp.PlovarNDFBin)
  set(catalogue ${folder}/${base}.ndfnames)
  set(arguments --base-name ${base} --output ${QEL_NDF_OUTPUT_DIR})
  if(ARG_NAMESPACE)
    list(APPEND arguments --namespace ${ARG_NAMESPACE})
  endif()
  if(ARG_COMPRESS)
    list(APPEND arguments --compress)
  endif()
  foreach(alias IN LISTS ARG_ALIASES)
    list(APPEND arguments --alias ${alias})
  endforeach()
  set(depends)
  foreach(import IN LISTS ARG_IMPORTS)
    list(APPEND arguments --import ${folder}/${import}.ndfnames)
    qelvane_ndf_target_name(import_target ${import})
    list(APPEND depends ${folder}/${import}.ndfnames ${import_target})
  endforeach()
  set(sources)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${path})
  endforeach()
  add_custom_command(OUTPUT ${binary} ${catalogue}
    COMMAND ${QEL_NDFC_COMMAND} ${arguments} ${sources}
    DEPENDS ${QEL_NDFC_COMMAND} ${sources} ${depends}
    COMMENT "Compiling NDF transaction ${base}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${binary} ${catalogue})
  set_property(GLOBAL APPEND PROPERTY QEL_NDF_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY QEL_NDF_PACK_ENTRIES
               "GenPlovar/${base}.cpp.PlovarNDFBin=${binary}")
endfunction()

function(qelvane_ndf_pack)
  get_property(targets GLOBAL PROPERTY QEL_NDF_TARGETS)
  get_property(entries GLOBAL PROPERTY QEL_NDF_PACK_ENTRIES)
  list(JOIN entries "\n" content)
  set(list_file ${QEL_NDF_OUTPUT_DIR}/pack-entries.txt)
  file(GENERATE OUTPUT ${list_file} CONTENT "${content}\n")
  add_custom_target(qelvane_data ALL
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:qelvane> -DDATAPACK=$<TARGET_FILE:datapack>
            -DENTRIES=${list_file} -P ${CMAKE_SOURCE_DIR}/cmake/QelvanePackData.cmake
    DEPENDS qelvane datapack ${targets}
    COMMENT "Packing generated data beside qelvane"
    VERBATIM)
endfunction()
