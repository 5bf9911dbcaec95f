#!/usr/bin/env bash
# Benchmark: a desktop launcher's quick search ("ZivavovUri -sk9 ID", from the
# process start until the opener has been started and the program has ended)
# against "xdg-open ADDRESS" of the same address alone, both with the same
# recording browser as the default handler. Reports the means and their ratio
# (goal: at most 1.10); asserts nothing.
#
#   BUILD_DIR=build bench/quick_search.sh [extra hyperfine options]
#
# Needs hyperfine and xdg-open; starts Xvfb when DISPLAY is unset (xdg-open
# asks mimeapps.list only on a display).
set -euo pipefail
source "$(dirname "$0")/common.sh"

e2e_red_shoes_options | e2e_options
address=$("$VELORA_EXE" --print-url -sk9 200637954)
json=$E2E_ROOT/out/quick_search.json

hyperfine -N --warmup 5 --runs ${RUNS:-40} --export-json "$json" "$@" \
  -n "ZivavovUri -sk9" "$VELORA_EXE -sk9 200637954" \
  -n "xdg-open" "xdg-open $address"

opened=$(grep -c '^----$' "$E2E_RECORD" || true)
echo "recording browser started $opened times"
echo "quick search / xdg-open alone: $(ratio "$json") (goal <= 1.10)"
