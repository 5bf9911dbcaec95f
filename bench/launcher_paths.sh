#!/usr/bin/env bash
# Benchmarks of the windowless paths. Reports figures; asserts nothing.
#
#  P1  "ZivavovUri -sk9 ID", from the process start until the recording
#      browser (the default http handler) has the address, beside
#      "gio open ADDRESS" and "xdg-open ADDRESS" (no desktop set) alone, timed
#      by velora_handoff_timer. Goals: at most 1.5 times gio open, at most 0.3
#      times xdg-open.
#  P4  "ZivavovUri --print-url -sk9 ID" beside "cat" of the options file
#      (hyperfine). Goal: at most 3 times cat.
#  Peak memory (maximum resident set size, /usr/bin/time -v) of both paths.
#
#   BUILD_DIR=build bench/launcher_paths.sh
#
# Needs hyperfine, gio (libglib2.0-bin), xdg-open, dbus-daemon. A private
# session bus stands in for the desktop's, so no opener starts one of its own.
set -euo pipefail
source "$(dirname "$0")/common.sh"
timer=${HANDOFF_TIMER:-$build/bench/velora_handoff_timer}
[[ -x $timer ]] || { echo "no $timer: configure with -DVELORA_BUILD_BENCHMARKS=ON" >&2; exit 2; }
for tool in gio dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
runs=${RUNS:-40}

e2e_start_session_bus

# The recording browser writes to a FIFO the timer watches.
fifo=$E2E_ROOT/handoff
mkfifo "$fifo"
cat >"$E2E_BROWSER" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >'$fifo'
SCRIPT

e2e_red_shoes_options | e2e_options
address=$("$VELORA_EXE" --print-url -sk9 200637954)

echo "== P1: until the browser has the address ($runs runs each)"
p1_program=$("$timer" --runs "$runs" "$fifo" -- "$VELORA_EXE" -sk9 200637954)
p1_gio=$("$timer" --runs "$runs" "$fifo" -- gio open "$address")
p1_xdg=$("$timer" --runs "$runs" "$fifo" -- env XDG_CURRENT_DESKTOP= xdg-open "$address")
mean() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])["mean_ms"])' "$1"; }
printf '%-28s %s\n' "ZivavovUri -sk9" "$p1_program" "gio open" "$p1_gio" "xdg-open (no desktop)" "$p1_xdg"
python3 - "$(mean "$p1_program")" "$(mean "$p1_gio")" "$(mean "$p1_xdg")" <<'PY'
import sys
program, gio, xdg = map(float, sys.argv[1:])
print("P1 -sk9 / gio open: %.2f (goal <= 1.5)" % (program / gio))
print("P1 -sk9 / xdg-open: %.2f (goal <= 0.3)" % (program / xdg))
PY

echo "== P4: --print-url against cat of the options file"
json=$E2E_ROOT/out/print_url.json
hyperfine -N --warmup 10 --runs $((runs * 5)) --export-json "$json" \
  -n "ZivavovUri --print-url -sk9" "$VELORA_EXE --print-url -sk9 200637954" \
  -n "cat options.ini" "cat $E2E_OPTIONS"
echo "P4 --print-url / cat: $(ratio "$json") (goal <= 3)"

echo "== Peak memory (maximum resident set size, median of 5)"
peak_kib() {
  local i
  for i in 1 2 3 4 5; do
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
  done | sort -n | sed -n 3p
}
# Nobody reads the FIFO any more: the recording browser just ends.
printf '#!/bin/sh\nexit 0\n' >"$E2E_BROWSER"
echo "ZivavovUri -sk9:        $(peak_kib "$VELORA_EXE" -sk9 200637954) KiB"
echo "ZivavovUri --print-url: $(peak_kib "$VELORA_EXE" --print-url -sk9 200637954) KiB"
echo "gio open:               $(peak_kib gio open "$address") KiB"
echo "cat options.ini:        $(peak_kib cat "$E2E_OPTIONS") KiB"
