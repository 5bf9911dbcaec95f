#!/usr/bin/env bash
# Add Icon in the saved-searches panel under Wine: the main window, driven by
# the keyboard, writes "NAME - eBay fast search.lnk" on the prefix's desktop,
# and opening that shortcut as Explorer would runs the saved search into the
# default browser (a recording one). A screenshot of the confirmation is kept
# in the build folder (screenshots/wine-desktop-icon.png) to look at.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
[[ -n ${DISPLAY:-} ]] || { echo "SKIP: no X display"; exit 77; }
command -v xdotool >/dev/null || w_fail "xdotool is missing (scripts/deps-windows.sh installs it)"
unset VELORA_REDIRECT_HOST
w_options <<'INI'
[SavedSearches]
My Cams=42
[42]
SF=cameras
SI=0
STD=1
INI
w_recording_browser
desktop=$(w_unix_path '%USERPROFILE%\Desktop')
shortcut="$desktop/My Cams - eBay fast search.lnk"
rm -f "$shortcut"

# Waits for a visible window whose title matches $1 and prints its id.
wait_window() {
  local deadline=$((SECONDS + W_TIMEOUT)) window=
  until [[ -n $window ]]; do
    ((SECONDS < deadline)) || w_fail "no window '$1' within ${W_TIMEOUT}s"
    sleep 0.1
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
  done
  echo "$window"
}
key() { xdotool key --delay 60 -- "$@"; }

w_start_wm
w_run "$W_EXE" >"$W_ROOT/stdout" 2>"$W_ROOT/stderr" &
W_PIDS+=("$!")
main=$(wait_window '^Velora : eBay')
xdotool windowactivate --sync "$main"
sleep 0.5
# Load Search is seven fields back from the phrase box; then Search, Edit,
# Add Icon on the panel's only entry.
for _ in 1 2 3 4 5 6 7; do key shift+Tab; done
key space
sleep 0.5
key Tab Tab space
wait_window '^Velora Desktop Icon$' >/dev/null
if command -v import >/dev/null; then
  shots=${VELORA_SCREENSHOTS:-$VELORA_STAGE/../screenshots}
  mkdir -p "$shots"
  sleep 0.5
  import -window root "$shots/wine-desktop-icon.png"
fi
key Return
[[ -f $shortcut ]] || w_fail "no shortcut at $shortcut: $(ls "$desktop")"

# The shortcut runs the saved search with no window of its own.
expected=$(w_run "$W_EXE" --print-url -sk9 42)
[[ $expected == http* ]] || w_fail "--print-url printed '$expected'"
w_run cmd /c start "" "$(w_windows_path "$shortcut")"
w_wait_record
w_assert_eq "$(cat "$W_RECORD")" "$expected" "the address the shortcut's search opened"
echo PASS
