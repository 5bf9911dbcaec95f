#!/usr/bin/env bash
# The main window under Wine: the staged program started with no arguments
# shows "Velora : eBay" on the X display; a screenshot of it is kept in the
# build folder (screenshots/wine-main-window.png) to look at.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
[[ -n ${DISPLAY:-} ]] || { echo "SKIP: no X display"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: no xdotool"; exit 77; }
w_options </dev/null

w_run "$W_EXE" >"$W_ROOT/stdout" 2>"$W_ROOT/stderr" &
W_PIDS+=("$!")
deadline=$((SECONDS + W_TIMEOUT))
window=
until [[ -n $window ]]; do
  ((SECONDS < deadline)) || w_fail "no main window within ${W_TIMEOUT}s: $(cat "$W_ROOT/stderr")"
  sleep 0.1
  window=$(xdotool search --onlyvisible --name '^Velora : eBay' 2>/dev/null | head -1 || true)
done
title=$(xdotool getwindowname "$window")
[[ $title == "Velora : eBay"* ]] || w_fail "window title '$title'"
# The window is laid out: wider and taller than a bare frame.
eval "$(xdotool getwindowgeometry --shell "$window")"
((WIDTH > 300 && HEIGHT > 200)) || w_fail "main window of ${WIDTH}x${HEIGHT}"

if command -v import >/dev/null; then
  shots=${VELORA_SCREENSHOTS:-$VELORA_STAGE/../screenshots}
  mkdir -p "$shots"
  sleep 1  # the first paint
  import -window root "$shots/wine-main-window.png"
fi
echo PASS
