#!/usr/bin/env bash
# The options window under X: the location chosen there with OK is stored and
# limits the next search; Cancel (by Enter on it) keeps the stored one.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display

main='^Velora : eBay - A Fast & Advanced eBay Search$'
options='^Velora : eBay - Options$'

# Opens the options window from the main window, picks the location at
# POSITION with the arrow keys, and leaves with LEAVE ("OK" or "Cancel"),
# pressing it with KEY (space by default, or Return).
choose_location() {
  local position=$1 leave=$2 key=${3:-space}
  e2e_wait_window "$main" >/dev/null
  # The phrase box has the focus; going back past Cancel reaches Options.
  e2e_key shift+Tab shift+Tab space
  e2e_wait_window "$options" >/dev/null
  # The window opens with the focus on OK; the location list is four back.
  e2e_key shift+Tab shift+Tab shift+Tab shift+Tab
  e2e_key Up Up Up Up Up Up
  local i
  for ((i = 0; i < position; i++)); do e2e_key Down; done
  if [[ $leave == OK ]]; then
    e2e_key Tab Tab Tab Tab "$key"  # Reset, the two integration buttons, OK
  else
    e2e_key Tab Tab Tab Tab Tab "$key"
  fi
  e2e_wait_window_gone "$options"
}

# Runs the search from the main window: forward past Cancel to the phrase
# box, where Enter searches.
search_now() {
  e2e_wait_window "$main" >/dev/null
  e2e_key Tab Tab Return
  e2e_wait_exit
  e2e_assert_eq "$E2E_STATUS" 0 "exit status after a search"
  e2e_wait_window_gone "$main"
}

# "Australia": position 3, code 15.
e2e_start red shoes
choose_location 3 OK
e2e_assert_eq "$(e2e_ini_value Global Location)" 15 "stored Location"
e2e_assert_eq "$(e2e_ini_value Global LocationIDX)" 3 "stored LocationIDX"
search_now
expected=$("$VELORA_EXE" --print-url red shoes)
[[ $expected == *%7CLOC%7C15%7C* ]] || e2e_fail "no Australian location in '$expected'"
e2e_expect_opened "$expected" 1

# "Any Country/Region": position 4, code -15, sent with its sign encoded.
e2e_start red shoes
choose_location 4 OK
e2e_assert_eq "$(e2e_ini_value Global Location)" -15 "stored Location"
search_now
expected=$("$VELORA_EXE" --print-url red shoes)
[[ $expected == *%7CLOC%7C%2D15%7C* ]] || e2e_fail "no world-wide location in '$expected'"
e2e_expect_opened "$expected" 2

# Cancel leaves the stored choice as it was, pressed with Enter too: Enter
# presses the button that has the focus.
e2e_start red shoes
choose_location 1 Cancel Return
e2e_assert_eq "$(e2e_ini_value Global Location)" -15 "Location after Cancel"
e2e_assert_eq "$(e2e_ini_value Global LocationIDX)" 4 "LocationIDX after Cancel"
search_now
e2e_expect_opened "$expected" 3

e2e_log "passed"
