#!/usr/bin/env bash
# A desktop launcher's "-sk9 ID" under X: a search that passes its checks
# reaches the browser and no window is ever mapped; one that fails shows the
# check's message first, then the window holding the saved values.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display

title='^Velora : eBay - A Fast & Advanced eBay Search$'

e2e_options <<INI
[Global]
Location=-15
LocationIDX=1
[SavedSearches]
red shoes=200637954
no phrase=20061231235959
$(e2e_red_shoes_section)
[20061231235959]
SF=
STD=0
AT=2
SO=3
SI=0
SI2=-1
MaxP=9
MinP=3
PP=1
NW=0
LOI=0
GIF=1
RPP=3
INI
saved=$("$VELORA_EXE" --print-url -sk9 200637954)

# Each spelling, as a desktop runs it: no window, the address, status 0.
n=0
e2e_watch_maps
for args in "-sk9 200637954" " -sk9 200637954" "-SK9 200637954"; do
  # shellcheck disable=SC2086  # "-sk9 ID" as two arguments, " -sk9 ID" as one
  if [[ $args == " "* ]]; then e2e_start "$args"; else e2e_start $args; fi
  e2e_wait_exit
  e2e_assert_eq "$E2E_STATUS" 0 "exit status of '$args'"
  n=$((n + 1))
  e2e_expect_opened "$saved" "$n"
done
e2e_expect_no_window_mapped

# A saved search without phrase or category: the phrase message, then the
# window with the saved values on it. Typing a phrase and Enter then sends
# those values with the phrase.
e2e_start -sk9 20061231235959
e2e_wait_window "^Invalid Search Phrase$" >/dev/null
xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 &&
  e2e_fail "the main window was shown before the message"
e2e_key Return
e2e_wait_window_gone '^Invalid Search Phrase$'
e2e_wait_window "$title" >/dev/null
[[ $(grep -c '^----$' "$E2E_RECORD") -eq $n ]] || e2e_fail "a refused search opened the browser"
e2e_type 'teapot'
e2e_key Return
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 0 "exit status after the corrected search"

# The same section with the phrase set, read by the windowless path from a
# copy of the file.
other=$E2E_ROOT/other
mkdir -p "$other/ZivavovUri"
sed 's/^SF=$/SF=teapot/' "$E2E_OPTIONS" >"$other/ZivavovUri/options.ini"
expected=$(XDG_DATA_HOME=$other "$VELORA_EXE" --print-url -sk9 20061231235959)
[[ $expected == *MaxP%7C9%7CMinP%7C3* ]] || e2e_fail "unexpected address $expected"
e2e_expect_opened "$expected" $((n + 1))

# A browser that cannot be started: the "Failed" message, no main window,
# and the program ends when it is dismissed.
e2e_break_browser
e2e_start -sk9 200637954
e2e_wait_window '^Failed$' >/dev/null
xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 && e2e_fail "the main window was shown"
e2e_key Return
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 1 "exit status when the browser could not be started"

e2e_log "passed"
