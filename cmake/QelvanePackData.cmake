# Packs the generated data beside the program (run by the target qelvane_data, see QelvaneNdf.cmake):
#   cmake -DPROGRAM=<qelvane> -DDATAPACK=<datapack> -DENTRIES=<list file> -P QelvanePackData.cmake
# The list holds one "<name in pack, '/' between folders>=<file>" per line. The pack goes to
# <program folder>/Data/PC/<revision>/ZZ_PlovarNotPatchableWin.dat, the revision being the one the
# build stamp wrote into the program, so the program always finds the pack of its own build. An
# unchanged pack keeps its file (and date).

file(STRINGS ${PROGRAM} records REGEX "####SVNREVISION####[0-9]+####SVNREVISION####" LIMIT_COUNT 1)
if(NOT records MATCHES "####SVNREVISION####([0-9]+)####")
  message(FATAL_ERROR "${PROGRAM} carries no revision stamp")
endif()
math(EXPR revision "${CMAKE_MATCH_1}")

get_filename_component(program_dir ${PROGRAM} DIRECTORY)
set(pack ${program_dir}/Data/PC/${revision}/ZZ_PlovarNotPatchableWin.dat)

file(STRINGS ${ENTRIES} lines)
set(arguments)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(FIND "${line}" "=" equals)
  string(SUBSTRING "${line}" 0 ${equals} name)
  math(EXPR rest "${equals} + 1")
  string(SUBSTRING "${line}" ${rest} -1 file)
  # Names in packs use '\' between folders.
  string(REPLACE "/" "\\" name "${name}")
  list(APPEND arguments "${name}=${file}")
endforeach()

execute_process(COMMAND ${DATAPACK} ${pack}.new ${arguments} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "datapack failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${pack}.new ${pack})
file(REMOVE ${pack}.new)
