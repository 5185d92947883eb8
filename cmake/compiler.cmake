# The language, the warnings and the code generation of every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

find_program(CMAKE_CXX_COMPILER_LAUNCHER ccache)

# Without contraction, real arithmetic gives the same bytes on every CPU level and both systems.
add_compile_options(-Wall -Wextra -Werror -ffp-contract=off -ffunction-sections -fdata-sections)
add_link_options(LINKER:--gc-sections)

if(WIN32)
  set(VERDIQ_SYSTEM windows)
  set(CMAKE_SHARED_LIBRARY_PREFIX "")
  add_compile_definitions(NOMINMAX UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
  # This compiler spills AVX registers with aligned moves onto a stack that it cannot align.
  add_compile_options(-Wa,-muse-unaligned-vector-move)
  # Without this a std::recursive_mutex has no destructor here, and leaks its memory and its event.
  add_compile_definitions(_GTHREAD_USE_RECURSIVE_MUTEX_INIT_FUNC)
  add_link_options(-static)
else()
  set(VERDIQ_SYSTEM linux)
  add_link_options(-pthread)
endif()

if(VERDIQ_SANITIZERS)
  # Objects cross modules that each have their own hidden type information, so vptr cannot judge.
  add_compile_options(-fsanitize=${VERDIQ_SANITIZERS} -fno-sanitize=vptr -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  # VERDIQ_SANITIZED keeps every block in the C heap, where the sanitizers watch it.
  add_compile_definitions(_GLIBCXX_ASSERTIONS VERDIQ_SANITIZED)
  add_link_options(-fsanitize=${VERDIQ_SANITIZERS})
endif()
