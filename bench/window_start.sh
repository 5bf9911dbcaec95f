#!/usr/bin/env bash
# Benchmarks: the main window, against a minimal Qt Widgets window.
#  1. Time from the process start to the window being mapped (velora_map_timer
#     starts the program, waits for its first MapNotify, ends it), hyperfine
#     over both. Goal: at most 1.15 times the minimal window.
#  2. Peak memory (/usr/bin/time -v, maximum resident set size) of each with its
#     window shown and painted. Goal: at most 1.15 times the minimal window.
#  3. With valgrind installed: the instructions each runs until its window is
#     painted (callgrind), figures that a busy machine does not change: those
#     of the main thread, which the window waits for, and those of all its
#     threads (the program reads the font set-up on a second one meanwhile).
# Reports the figures; asserts nothing.
#
#   cmake -B build -DVELORA_BUILD_BENCHMARKS=ON && cmake --build build
#   BUILD_DIR=build bench/window_start.sh [extra hyperfine options]
#
# Starts Xvfb when DISPLAY is unset. Run it on an idle machine and display.
set -euo pipefail
source "$(dirname "$0")/common.sh"
for helper in "$minimal_window" "$map_timer"; do
  [[ -x $helper ]] || { echo "no $helper: configure with -DVELORA_BUILD_BENCHMARKS=ON" >&2; exit 2; }
done

# An ordinary start with stored defaults, as users have it.
e2e_options <<'INI'
[Default]
SF=red shoes
STD=1
AT=1
SO=2
SI=3
SI2=1
MaxP=25
MinP=10
PP=0
NW=0
LOI=2
GIF=0
RPP=1
SECID=31
INI
export QT_QPA_PLATFORM=xcb
# A session bus of the run's own, as on a desktop: without one, each start
# would spend its time launching a bus of its own through the display.
e2e_start_session_bus
json=$E2E_ROOT/out/window_start.json
hyperfine -N --warmup 3 --runs ${RUNS:-20} --export-json "$json" "$@" \
  -n "ZivavovUri window" "$map_timer -- $VELORA_EXE" \
  -n "minimal Qt window" "$map_timer -- $minimal_window"
echo "start to window / minimal window: $(ratio "$json") (goal <= 1.15)"

# Peak memory: the median of five runs each, the window held up for a second.
peak_kib() {
  local runs=() i
  for i in 1 2 3 4 5; do
    runs+=("$(/usr/bin/time -v "$map_timer" --hold 1 -- "$@" 2>&1 >/dev/null |
      awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}
program_kib=$(peak_kib "$VELORA_EXE")
minimal_kib=$(peak_kib "$minimal_window")
echo "peak RSS: ZivavovUri window ${program_kib} KiB, minimal Qt window ${minimal_kib} KiB"
echo "peak memory / minimal window: $(python3 -c "print('%.3f' % ($program_kib / $minimal_kib))") (goal <= 1.15)"

# Instructions until the window is painted, the median of three runs each:
# those of the main thread, which the window waits for, and those of all.
if command -v valgrind >/dev/null; then
  instructions() {  # prints "MAIN ALL"
    local runs=() i folder
    for i in 1 2 3; do
      folder=$E2E_ROOT/out/callgrind.$i.$(basename "$1")
      mkdir -p "$folder"
      "$map_timer" --hold 0.5 -- valgrind --tool=callgrind --separate-threads=yes \
        --callgrind-out-file="$folder/run.%p" "$@" >/dev/null 2>&1
      runs+=("$(cat "$folder"/run.*-01 | awk '/^summary:/ { print $2; exit }') \
$(cat "$folder"/run.*-* | awk '/^summary:/ { sum += $2 } END { print sum }')")
    done
    printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p
  }
  read -r program_main program_all < <(instructions "$VELORA_EXE")
  read -r minimal_main minimal_all < <(instructions "$minimal_window")
  echo "instructions, main thread: ZivavovUri window $program_main, minimal Qt window $minimal_main"
  echo "instructions, all threads: ZivavovUri window $program_all, minimal Qt window $minimal_all"
  echo "instructions / minimal window: main thread $(python3 -c "print('%.3f' % ($program_main / $minimal_main))"),\
 all threads $(python3 -c "print('%.3f' % ($program_all / $minimal_all))")"
else
  echo "instructions: valgrind is not installed"
fi
