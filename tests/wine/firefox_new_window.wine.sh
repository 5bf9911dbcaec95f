#!/usr/bin/env bash
# A shortcut's search that asks for a new window, with Firefox as the default
# browser (a recording browser named firefox.exe): with no Firefox main window
# open the address goes to the handler alone; with one open (a stand-in
# window of Firefox's class and title kind) Firefox is asked for a new window
# with the address. A search that does not ask for a new window never is.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
[[ -n ${DISPLAY:-} ]] || { echo "SKIP: no X display"; exit 77; }
: "${VELORA_FAKE_WINDOW:?}"
unset VELORA_REDIRECT_HOST
w_options <<'INI'
[Global]
Location=15
[SavedSearches]
Window=11
Same=12
[11]
SF=teapot
NW=1
[12]
SF=teapot
NW=0
INI
w_recording_browser firefox

# Runs the search of section $1 and compares what the browser got with $2.
search_gives() {
  rm -f "$W_RECORD"
  local status=0
  w_run "$W_EXE" -sk9 "$1" || status=$?
  w_assert_eq "$status" 0 "status of -sk9 $1"
  w_wait_record
  w_assert_eq "$(cat "$W_RECORD")" "$2" "$3"
}

address=$(w_run "$W_EXE" --print-url -sk9 11)
[[ $address == http* ]] || w_fail "--print-url printed '$address'"
search_gives 11 "$address" "no Firefox window open"

# A window that is not Firefox's main window does not count.
cp "$VELORA_FAKE_WINDOW" "$W_ROOT/fake-window.exe"
cp "$VELORA_STAGE"/lib*.dll "$W_ROOT/"
open_window() {
  local ready=$W_ROOT/ready-$1 pid
  WINEDEBUG=${WINEDEBUG:-err+all} w_run "$W_ROOT/fake-window.exe" "$2" "$3" \
    "$(w_windows_path "$W_ROOT")\\ready-$1" >"$W_ROOT/window-$1.log" 2>&1 &
  pid=$!
  W_PIDS+=("$pid")
  local deadline=$((SECONDS + W_TIMEOUT))
  until [[ -f $ready ]]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      local status=0
      wait "$pid" || status=$?
      w_fail "the stand-in window '$3' ended with $status before it opened: $(cat "$W_ROOT/window-$1.log")"
    fi
    ((SECONDS < deadline)) || w_fail "the stand-in window '$3' did not open: $(cat "$W_ROOT/window-$1.log")"
    sleep 0.05
  done
}
open_window start MozillaWindowClass "Firefox - Start"
search_gives 11 "$address" "a Firefox window titled 'Firefox - Start'"

open_window page MozillaWindowClass "Some page - Mozilla Firefox"
search_gives 11 "-new-window
$address" "a Firefox main window open"
search_gives 12 "$(w_run "$W_EXE" --print-url -sk9 12)" "no new window asked for"
echo PASS
