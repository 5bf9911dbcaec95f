#!/usr/bin/env bash
# Builds Velora with its tests and runs them all. Window tests draw offscreen;
# the end-to-end tests need an X display, so one is started when none is set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DVELORA_BUILD_TESTS=ON "$@"
if [[ -z "${DISPLAY:-}" ]]; then
  source "$root/scripts/xvfb.sh"
  velora_start_xvfb
  trap 'kill $VELORA_XVFB_PID 2>/dev/null || true' EXIT
fi
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
