#!/usr/bin/env bash
# The help viewer on small and scaled screens, under a window manager: it
# opens whole within the screen, title bar, borders and scroll bar included
# (on a 1024x600 screen, and at scale factor 2 on a 1280x1024 one), closes
# with Escape and with Ctrl+W, and leaves no file of its own behind.
# Each screen is an Xvfb of the test's own, stopped by its pid.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display
command -v Xvfb >/dev/null || e2e_fail "Xvfb is missing (scripts/deps.sh installs xvfb)"

help_file=$(dirname "$VELORA_EXE")/VeloHlp.HLP
[[ -f $help_file ]] || e2e_fail "no help file beside the program: $help_file"

# Starts an Xvfb of WIDTHxHEIGHT and makes it the display; its pid in XVFB_PID.
start_screen() {
  local number=$E2E_ROOT/out/display
  : >"$number"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
  XVFB_PID=$!
  E2E_PIDS+=("$XVFB_PID")
  e2e_wait_until "Xvfb $1 to start" test -s "$number"
  DISPLAY=:$(head -1 "$number")
  export DISPLAY
}

# Frame extents of window ID: "LEFT RIGHT TOP BOTTOM" (zeros until known).
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' 'NF == 2 { gsub(/,/, "", $2); print $2; exit }'
}

marker=$E2E_ROOT/out/marker
touch "$marker"
sleep 1  # files written from now on are newer than the marker

# screen size, scale factor, the key that closes the viewer
for case in "1024x600 1 Escape" "1280x1024 2 ctrl+w"; do
  read -r size scale close_key <<<"$case"
  screen_width=${size%x*} screen_height=${size#*x}
  start_screen "$size"
  e2e_start_wm
  QT_SCALE_FACTOR=$scale "$VELORA_EXE" --help-viewer "$help_file" >"$E2E_ROOT/out/viewer" 2>&1 &
  viewer=$!
  E2E_PIDS+=("$viewer")
  id=$(e2e_wait_window '^Velora Help$')
  e2e_wait_until "openbox to frame the viewer" bash -c "[[ -n \$(xprop -id $id _NET_FRAME_EXTENTS 2>/dev/null | grep ' = ') ]]"
  sleep 0.3  # let the window settle where the window manager puts it
  read -r left right top bottom <<<"$(frame_extents "$id")"
  read -r x y w h < <(e2e_window_geometry "$id")
  e2e_log "$size at scale $scale: client ${w}x${h}+${x}+${y}, frame $left $right $top $bottom"
  ((x - left >= 0 && y - top >= 0)) || e2e_fail "$size x$scale: the viewer's frame starts off the screen at $((x - left)),$((y - top))"
  ((x + w + right <= screen_width && y + h + bottom <= screen_height)) ||
    e2e_fail "$size x$scale: the viewer reaches to $((x + w + right)),$((y + h + bottom)) on a ${size} screen"
  # Still a useful size: at least half the screen each way.
  ((w * 2 >= screen_width && h * 2 >= screen_height)) || e2e_fail "$size x$scale: the viewer opened at only ${w}x${h}"

  e2e_key "$close_key"
  e2e_wait_exit "$viewer"
  e2e_assert_eq "$E2E_STATUS" 0 "the viewer's exit status after $close_key"
  kill "$XVFB_PID" 2>/dev/null || true
done

# Nothing of the viewer's own was stored (its size, its place).
# (The window manager's own log is openbox's.)
stored=$(find "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" -type f -newer "$marker" \
  -not -path '*/openbox/*' 2>/dev/null | sort -u)
[[ -z $stored ]] || e2e_fail "the help viewer stored files: $stored"
e2e_log "passed"
