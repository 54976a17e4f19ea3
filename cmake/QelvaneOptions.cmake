# Compiler settings shared by every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(QEL_BENCHMARKS "Build the Google Benchmark programs" OFF)
option(QEL_SANITIZE_ADDRESS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QEL_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
set(QEL_TEST_AREAS "" CACHE STRING "Areas whose tests are built (empty: all), as memory;files")

# Unity builds: each target compiles its sources in batches, one translation unit per batch, so the
# standard library and GoogleTest headers (1 to 3 MB of text in every file) are parsed once per
# batch instead of once per file. A file joins a batch textually, so its file-local names
# (anonymous namespace, static) must not clash with those of the other files of its target; a
# file that cannot join is marked in its area's CMakeLists.txt:
#   set_source_files_properties(math/Foo.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Batches shift as files come and go, so a check against every file of the target at once is
# -DQEL_UNITY_BATCH_SIZE=0 -DQEL_UNITY_TEST_BATCH_SIZE=0 (one batch per target);
# -DQEL_UNITY_BUILD=OFF builds file by file.
option(QEL_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${QEL_UNITY_BUILD})
# Every batch parses the standard library, GoogleTest and the engine's common headers again: these
# sizes (against 12 and 8 before) cost less CPU time in a cold build.
set(QEL_UNITY_BATCH_SIZE 24 CACHE STRING "Library sources per unity batch (0: the whole target)")
set(QEL_UNITY_TEST_BATCH_SIZE 24 CACHE STRING "Test sources per unity batch (0: the whole binary)")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QEL_UNITY_BATCH_SIZE})
if(QEL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC treats every file but the batch file as a header and warns when a class there holds an
  # anonymous-namespace type; in a .cpp that is the intended file-local use.
  add_compile_options(-Wno-subobject-linkage)
endif()

# A faster linker than the default bfd when the compiler can use it (lld, from Debian's lld).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QEL_LINKER_LLD)
if(QEL_LINKER_LLD)
  add_link_options(-fuse-ld=lld)
endif()


# Lockstep peers must compute the same bits: no contraction into fused multiply-add, no fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math -pthread)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  # 16-byte compare-and-swap for the {pointer, tag} heads of the lock-free stacks.
  add_compile_options(-mcx16)
endif()
add_link_options(-pthread)

# Objects name source files by their path in the source tree ("./core/memory/Foo.cpp" in __FILE__,
# assertion texts, debug information and so in crash reports), whichever clone compiled them. The
# compiler sees a file either by its absolute path or, when ccache runs with CCACHE_BASEDIR, by its
# path from the build folder ("../../core/..."): both prefixes are mapped. ccache leaves these
# options out of its hash, so clones in other folders still share cached objects.
file(RELATIVE_PATH QEL_SOURCE_FROM_BUILD ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
string(REGEX REPLACE "/+$" "" QEL_SOURCE_FROM_BUILD "${QEL_SOURCE_FROM_BUILD}")
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=./)
if(QEL_SOURCE_FROM_BUILD MATCHES "^[./]+$")
  add_compile_options(-ffile-prefix-map=${QEL_SOURCE_FROM_BUILD}/=./)
endif()

# ccache leaves the prefix maps out of its hash (that is what lets clones share objects), so an
# object compiled under another mapping would be taken as it is: the mapping's part common to every
# clone goes into the cache's namespace instead, which ccache does hash.
find_program(QEL_CCACHE ccache)
if(QEL_CCACHE)
  set(QEL_CCACHE_NAMESPACE "qelvane file-prefix-map ${QEL_SOURCE_FROM_BUILD}=./")
  set(CMAKE_C_COMPILER_LAUNCHER env "CCACHE_NAMESPACE=${QEL_CCACHE_NAMESPACE}" ${QEL_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER env "CCACHE_NAMESPACE=${QEL_CCACHE_NAMESPACE}" ${QEL_CCACHE})
endif()

if(QEL_SANITIZE_ADDRESS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(QEL_SANITIZER_BUILD=1)
endif()
if(QEL_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(QEL_SANITIZER_BUILD=1)
endif()
