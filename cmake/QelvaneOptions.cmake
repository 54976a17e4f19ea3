# Compiler settings shared by every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(QEL_BENCHMARKS "Build the Google Benchmark programs" OFF)
option(QEL_SANITIZE_ADDRESS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QEL_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)

find_program(QEL_CCACHE ccache)
if(QEL_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QEL_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QEL_CCACHE})
endif()

# Lockstep peers must compute the same bits: no contraction into fused multiply-add, no fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math -pthread)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  # 16-byte compare-and-swap for the {pointer, tag} heads of the lock-free stacks.
  add_compile_options(-mcx16)
endif()
add_link_options(-pthread)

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
