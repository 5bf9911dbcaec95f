# One interface target carries the compiler settings every layer shares, so
# nothing is set globally and every target opts in by linking it.
add_library(velora_settings INTERFACE)
add_library(Velora::settings ALIAS velora_settings)
target_compile_features(velora_settings INTERFACE cxx_std_20)
target_include_directories(velora_settings INTERFACE "${PROJECT_SOURCE_DIR}")
target_compile_options(velora_settings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor>)
option(VELORA_WARNINGS_AS_ERRORS "Treat warnings as errors (on in CI)" OFF)
if(VELORA_WARNINGS_AS_ERRORS)
  target_compile_options(velora_settings INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
endif()
set(CMAKE_CXX_EXTENSIONS OFF)

# velora_add_tests(NAME SOURCES... LIBS ...): one GoogleTest program per layer.
function(velora_add_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE velora_settings GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  set(props "")
  if(T_ENV)
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(props)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# The usual distribution hardening for optimised builds (what Debian's own
# build flags add): fortified libc calls and a read-only relocation table.
target_compile_definitions(velora_settings INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>:_FORTIFY_SOURCE=2>)
if(WIN32)
  # MinGW keeps the fortified calls in libssp, linked in so no DLL more is
  # needed. The relocation flags are ELF only (the PE linker refuses them);
  # its own ASLR and DEP marks are on by default.
  target_link_libraries(velora_settings INTERFACE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>:-l:libssp.a>)
else()
  target_link_options(velora_settings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:LINKER:-z,relro,-z,now>)
endif()
