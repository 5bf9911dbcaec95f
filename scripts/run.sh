#!/usr/bin/env bash
# Builds Velora and starts it. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DVELORA_BUILD_TESTS=OFF -DVELORA_BUILD_BENCHMARKS=OFF
exec "${BUILD_DIR:-$root/build}/app/ZivavovUri" "$@"
