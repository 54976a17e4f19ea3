# The member rows of the generated compiled expressions, made at build time from the member table
# (codegen/CodegenMembers.txt) and the published registration data beside it. The generator
# fails, and with it the build, when they disagree. It rewrites only the sources whose text
# changed, so the stamp is the rule's output and the sources are by-products (restat).
set(qel_codegen_dir ${CMAKE_CURRENT_SOURCE_DIR}/codegen)
set(qel_codegen_out ${CMAKE_CURRENT_BINARY_DIR}/codegen)
file(GLOB qel_codegen_data CONFIGURE_DEPENDS ${qel_codegen_dir}/Codegen*.txt)
set(qel_codegen_sources ${qel_codegen_out}/CodegenMemberTable.cpp)
foreach(group RANGE 1 11)
  string(LENGTH "${group}" digits)
  if(digits EQUAL 1)
    set(group "0${group}")
  endif()
  list(APPEND qel_codegen_sources ${qel_codegen_out}/CodegenMembersGroup${group}.cpp)
endforeach()
add_custom_command(
  OUTPUT ${qel_codegen_out}/CodegenMembers.stamp
  BYPRODUCTS ${qel_codegen_sources}
  COMMAND /usr/bin/python3 ${qel_codegen_dir}/GenerateCodegenMembers.py
          --data ${qel_codegen_dir} --out ${qel_codegen_out}
  COMMAND ${CMAKE_COMMAND} -E touch ${qel_codegen_out}/CodegenMembers.stamp
  DEPENDS ${qel_codegen_dir}/GenerateCodegenMembers.py ${qel_codegen_data}
  COMMENT "Generating the compiled expression members from their table"
  VERBATIM)
add_custom_target(qel_codegen_members DEPENDS ${qel_codegen_out}/CodegenMembers.stamp)
# Each generated file is close to a thousand lines of templates, one of the heaviest compiles of
# the tree: they compile apart from the library's other sources, six to a batch, so that no
# single compiler run holds them all and two cores share them out: the two halves share most
# template instances within their run, which smaller batches would compile again.
add_library(qel_evaluable_codegen OBJECT ${qel_codegen_sources})
set_target_properties(qel_evaluable_codegen PROPERTIES UNITY_BUILD_BATCH_SIZE 6)
target_link_libraries(qel_evaluable_codegen PRIVATE qel_application qel_reflection qel_math)
add_dependencies(qel_evaluable_codegen qel_codegen_members)
target_sources(qel_evaluable PRIVATE $<TARGET_OBJECTS:qel_evaluable_codegen>)

if(TARGET evaluable_tests)
  # The generator must refuse a table that disagrees with the published data: it runs on altered
  # copies of the data, each expected to fail with its own complaint.
  add_test(NAME CodegenMemberGenerator.RejectsAlteredData
           COMMAND /usr/bin/python3 ${qel_codegen_dir}/tests/GeneratorRejectionTest.py
                   ${qel_codegen_dir})
  set_tests_properties(CodegenMemberGenerator.RejectsAlteredData PROPERTIES LABELS evaluable_tests)
endif()
