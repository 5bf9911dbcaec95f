# Tests of the Windows build: GoogleTest compiled from the sources Debian's
# googletest package ships, and every test program run under Wine through
# cmake/wine-run.sh with a Wine prefix of the build folder's own.
set(VELORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
set(VELORA_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Wine prefix the Windows tests run in")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${VELORA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# The MinGW runtime DLLs (libstdc++, libgcc, winpthread) are found where the
# compiler keeps them, so test programs need nothing copied beside them.
set(velora_runtime_dirs "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(dir "${found}" DIRECTORY)
  list(APPEND velora_runtime_dirs "${dir}")
endforeach()
# Qt's DLLs, for the windows' tests.
if(TARGET Qt6::Core)
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(dir "${qt_core_dll}" DIRECTORY)
  list(APPEND velora_runtime_dirs "${dir}")
endif()
list(REMOVE_DUPLICATES velora_runtime_dirs)
set(VELORA_WINDOWS_RUNTIME_DIRS "${velora_runtime_dirs}" CACHE INTERNAL "")
list(JOIN velora_runtime_dirs ":" velora_runtime_path)
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh;${VELORA_WINE_PREFIX};${velora_runtime_path}")
