#!/usr/bin/env bash
# The paths without a window never load Qt: the executable itself links no Qt
# library, and the dynamic loader maps none while --help, --version,
# --print-url, --print-redirect-url and a launcher's quick search run, nor
# while a window start finds no display. (A window start with a display loads
# them, as every window test shows.)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup

exe=$VELORA_EXE
[[ -f $(dirname "$exe")/libvelora-windows.so ]] || e2e_fail "no windows library beside $exe"
if ldd "$exe" | grep -i 'qt'; then
  e2e_fail "ldd shows Qt linked into $exe"
fi

e2e_options <<INI
[SavedSearches]
red shoes=200637954
$(e2e_red_shoes_section)
INI

trace=$E2E_ROOT/ld
mkdir -p "$trace"
# Runs the program with the loader's file trace; prints the libraries that
# the program's own process mapped (children, such as the browser, have their
# own trace files and are not the program's business here).
loaded() {
  local name=$1 pid
  shift
  rm -f "$trace"/*
  LD_DEBUG=files LD_DEBUG_OUTPUT="$trace/$name" "$exe" "$@" >"$E2E_ROOT/out/stdout" 2>"$E2E_ROOT/out/stderr" &
  pid=$!
  E2E_PIDS+=("$pid")
  e2e_wait_exit "$pid"
  [[ -f $trace/$name.$pid ]] || e2e_fail "$name: no loader trace"
  sed -n 's/.*file=\([^ ]*\).*/\1/p' "$trace/$name.$pid" | sort -u
}

for run in "help --help" "version --version" "print-url --print-url -sk9 200637954" \
  "print-phrase --print-url red shoes" "refused --print-url" "redirect-url --print-redirect-url -sk9 200637954" \
  "quick-search -sk9 200637954"; do
  read -r name arguments <<<"$run"
  # shellcheck disable=SC2086  # the arguments are split on purpose
  libraries=$(loaded "$name" $arguments)
  [[ -n $libraries ]] || e2e_fail "$name: the trace lists no library at all"
  if grep -i -e 'qt' -e 'velora-windows' <<<"$libraries"; then
    e2e_fail "$name: Qt or the windows were loaded"
  fi
done
e2e_wait_record 1

# A window start without a display says so and loads neither
# (display_settings.e2e.sh has the settings that point nowhere).
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
libraries=$(loaded window)
if grep -i -e 'qt' -e 'velora-windows' <<<"$libraries"; then
  e2e_fail "a window start without a display loaded Qt or the windows"
fi
grep -q 'no display' "$E2E_ROOT/out/stderr" || e2e_fail "no display: not said on standard error"

e2e_log "passed"
