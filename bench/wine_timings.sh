#!/usr/bin/env bash
# Times the Windows program under Wine (reports, asserts nothing), in the
# Windows build's end-to-end prefix, with a recording browser as the http(s)
# handler and, for the window, the X display in $DISPLAY:
#   -sk9 ID until the browser has the address, beside `cmd /c start ADDRESS`
#   (Wine's own way to open an address) into the same browser;
#   start until the main window is shown.
# Usage: bench/wine_timings.sh [RUNS]   (after scripts/build-windows.sh)
set -euo pipefail
runs=${1:-5}
# shellcheck source=bench/wine_common.sh
source "$(dirname "$0")/wine_common.sh"
unset VELORA_REDIRECT_HOST
w_options <<'INI'
[SavedSearches]
red shoes=1
[1]
SF=red shoes
INI
w_recording_browser
address=$(w_run "$W_EXE" --print-url -sk9 1)
w_run wineboot >/dev/null 2>&1  # the prefix's services up before timing

now() { date +%s.%N; }
# Mean seconds until the record appears, over $runs runs of "$@".
time_until_record() {
  local total=0 i start
  for ((i = 0; i < runs; i++)); do
    rm -f "$W_RECORD"
    start=$(now)
    "$@" >/dev/null 2>&1 || true
    w_wait_record
    total=$(echo "$total + $(now) - $start" | bc)
  done
  echo "scale=3; $total / $runs" | bc
}
# The first open in a prefix starts Wine's shell services (seconds); one
# untimed run of each first, so both are timed warm.
runs=1 time_until_record w_run "$W_EXE" -sk9 1 >/dev/null
runs=1 time_until_record w_run cmd /c start "" "$address" >/dev/null
sk9=$(time_until_record w_run "$W_EXE" -sk9 1)
start=$(time_until_record w_run cmd /c start "" "$address")
echo "-sk9 until the browser has the address: ${sk9} s"
echo "cmd /c start ADDRESS until the browser has it: ${start} s"
echo "ratio: $(echo "scale=2; $sk9 / $start" | bc)"

if [[ -n ${DISPLAY:-} ]]; then
  total=0
  for ((i = 0; i < runs; i++)); do
    w_run wineboot >/dev/null 2>&1  # the prefix's services up again
    start=$(now)
    w_run "$W_EXE" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name '^Velora : eBay' >/dev/null 2>&1; do sleep 0.02; done
    total=$(echo "$total + $(now) - $start" | bc)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Gone before the next start, so it is not the next one found.
    WINEPREFIX=$W_PREFIX wineserver -k >/dev/null 2>&1 || true
    while xdotool search --onlyvisible --name '^Velora : eBay' >/dev/null 2>&1; do sleep 0.05; done
  done
  echo "start until the main window is shown: $(echo "scale=3; $total / $runs" | bc) s"
fi
