#!/usr/bin/env bash
# Runs the Windows test suite of build-windows/ (BUILD_DIR overrides) under
# Wine; extra arguments go to ctest. The tests run in a Wine prefix of the
# build folder's own (build-windows/wine, with its own home beside it, never
# the user's ~/.wine or home), on an X display of their own (Xvfb) for the
# tests that open windows, and the prefix's wineserver is stopped at the end.
# VELORA_FRESH_PREFIX=1 starts from a new prefix. Prints how long it took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-windows}
prefix=$(sed -n 's/^VELORA_WINE_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[[ -n $prefix ]] || { echo "$build is not a Windows build with tests" >&2; exit 1; }
# shellcheck source=scripts/xvfb.sh
source "$root/scripts/xvfb.sh"

e2e_prefix=$(sed -n 's/^VELORA_WINE_E2E_PREFIX:PATH=//p' "$build/CMakeCache.txt")
stop_wine() {
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  [[ -z $e2e_prefix ]] || WINEPREFIX=$e2e_prefix wineserver -k >/dev/null 2>&1 || true
}
# A server left from an earlier run knows no display; the tests start one
# that does (cmake/wine-run.sh).
stop_wine
[[ ${VELORA_FRESH_PREFIX:-0} != 1 ]] || rm -rf "$prefix" "$prefix-home" ${e2e_prefix:+"$e2e_prefix" "$e2e_prefix-home"}
velora_start_xvfb
trap 'stop_wine; kill "$VELORA_XVFB_PID" 2>/dev/null || true' EXIT

started=$SECONDS
status=0
ctest --test-dir "$build" -j"${VELORA_JOBS:-2}" --timeout 300 --output-on-failure "$@" || status=$?
echo "Windows tests: $((SECONDS - started)) s"
exit "$status"
