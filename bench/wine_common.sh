# shellcheck shell=bash
# Sourced by the benchmarks of the Windows build under Wine: the staged program
# folder and the end-to-end prefix of build-windows/ (BUILD_DIR overrides),
# and the end-to-end tests' set-up (tests/wine/lib.sh), which ends what it
# started when the script ends.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-windows}
export VELORA_STAGE=$build/stage VELORA_SOURCE_DIR=$root
VELORA_WINE_E2E_PREFIX=$(sed -n 's/^VELORA_WINE_E2E_PREFIX:PATH=//p' "$build/CMakeCache.txt")
export VELORA_WINE_E2E_PREFIX
export VELORA_RECORDING_BROWSER=$build/platform/windows/tests/velora_recording_browser.exe
# shellcheck source=tests/wine/lib.sh
source "$root/tests/wine/lib.sh"
