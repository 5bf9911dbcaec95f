#!/usr/bin/env bash
# Cross-builds the 64-bit Windows build with MinGW-w64 into build-windows/
# (BUILD_DIR overrides); extra arguments go to cmake. Run scripts/deps-windows.sh
# first. Prints how long the build took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-windows}
started=$SECONDS
# Qt built for Windows by deps-windows.sh, and Debian's Qt host tools.
qt=$("$root/scripts/deps-windows.sh" --prefix)
export VELORA_WINDOWS_PREFIX=$qt
# A build folder configured against another Qt keeps that Qt's places in its
# cache: it is configured afresh (what was compiled stays).
fresh=()
if [[ -f $build/CMakeCache.txt ]] && ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$qt" "$build/CMakeCache.txt"; then
  fresh=(--fresh)
fi
cmake "${fresh[@]}" -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$build" -j"${VELORA_JOBS:-$(nproc)}"
echo "Windows build: $((SECONDS - started)) s in $build"
