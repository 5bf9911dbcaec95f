#!/usr/bin/env bash
# Display settings that point nowhere: a Wayland name that is a plain file or a
# socket nobody listens on, a Wayland session with no compositor, Qt told to
# use X with no X server. The program says there is no display to show the
# window (or the help) on and exits 1, without loading its windows; Qt never
# gets the chance to abort.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE

: >"$XDG_RUNTIME_DIR/wayland-file"
# A socket that was bound and closed: it exists, but nothing accepts on it.
python3 -c 'import socket,sys; s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.close()' \
  "$XDG_RUNTIME_DIR/wayland-dead"
# An X display number with no server behind it.
free=90
while [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]]; do free=$((free + 1)); done

trace=$E2E_ROOT/ld
mkdir -p "$trace"
cases=(
  "WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/wayland-file|window"
  "WAYLAND_DISPLAY=wayland-file|window"
  "WAYLAND_DISPLAY=wayland-dead|window"
  "XDG_SESSION_TYPE=wayland|window"
  "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-file|window"
  "QT_QPA_PLATFORM=xcb|window"
  "QT_QPA_PLATFORM=xcb DISPLAY=:$free|window"
  "QT_QPA_PLATFORM=xcb;wayland DISPLAY=:$free WAYLAND_DISPLAY=wayland-dead|window"
  "WAYLAND_DISPLAY=wayland-file|help"
)
for case in "${cases[@]}"; do
  settings=${case%|*} what=${case#*|}
  e2e_log "$settings ($what)"
  arguments=()
  [[ $what == help ]] && arguments=(--help-viewer "$VELORA_SOURCE_DIR/ui/help/VeloHlp.HLP")
  rm -f "$trace"/*
  # shellcheck disable=SC2086  # the settings are split into words on purpose
  env $settings LD_DEBUG=files LD_DEBUG_OUTPUT="$trace/run" "$VELORA_EXE" "${arguments[@]}" \
    >"$E2E_ROOT/out/stdout" 2>"$E2E_ROOT/out/stderr" &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
  e2e_wait_exit
  e2e_assert_eq "$E2E_STATUS" 1 "exit status with $settings"
  grep -q "no display to show the $what on" "$E2E_ROOT/out/stderr" ||
    e2e_fail "$settings: not said on standard error: $(cat "$E2E_ROOT/out/stderr")"
  if grep -h 'file=' "$trace"/run.* | grep -q -e 'velora-windows' -e 'libQt6'; then
    e2e_fail "$settings: the windows were loaded without a display"
  fi
done

e2e_log "passed"
