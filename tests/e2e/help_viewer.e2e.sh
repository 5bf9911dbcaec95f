#!/usr/bin/env bash
# The help viewer under a window manager: after following a link, Back,
# Forward, Backspace and Contents retrace the way; a second press of a Help
# button brings the one running viewer to the front with its contents, and no
# second viewer opens; Escape closes it. Help is pressed with Enter, which
# leaves the options window open. Where the viewer stands is read from its
# scroll bar through AT-SPI.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup_desktop

main='^Velora : eBay - A Fast & Advanced eBay Search$'
options='^Velora : eBay - Options$'
help='^Velora Help$'
tree=$E2E_ROOT/out/tree

# The position of the help text: the value of its vertical scroll bar.
position() {
  e2e_atspi_tree "$hpid" $'push button:Contents' >"$tree" || e2e_fail "the help viewer is not on the accessibility bus"
  awk -F'\t' '$1 == "scroll bar" && $4 ~ /showing/ { split($3, b, ","); if (b[4] > b[3]) { print $5; exit } }' "$tree"
}
expect_position() {
  local want=$1 what=$2 got deadline=$((SECONDS + E2E_TIMEOUT))
  until got=$(position) && [[ $got == "$want" ]]; do
    ((SECONDS < deadline)) || e2e_fail "$what: the help stands at '$got', expected '$want'"
    sleep 0.2
  done
}

e2e_start
e2e_wait_window "$main" >/dev/null
e2e_key shift+Tab shift+Tab space   # Options
e2e_wait_window "$options" >/dev/null
before=$(cat "$E2E_OPTIONS" 2>/dev/null || true)
e2e_key Tab Tab Return              # from OK: Cancel, Help; Enter presses Help
hid=$(e2e_wait_window "$help")
hpid=$(xdotool getwindowpid "$hid")
E2E_PIDS+=("$hpid")
xdotool search --onlyvisible --name "$options" >/dev/null || e2e_fail "Enter on Help closed the options window"
e2e_assert_eq "$(cat "$E2E_OPTIONS" 2>/dev/null || true)" "$before" "options file after Enter on Help"
expect_position 0 "at the start"

# Follow the first link of the contents from the keyboard.
e2e_key Tab Return
deadline=$((SECONDS + E2E_TIMEOUT))
# Wait for the text to settle there (two equal readings).
previous=
until topic=$(position) && [[ -n $topic && $topic != 0 && $topic == "$previous" ]]; do
  ((SECONDS < deadline)) || e2e_fail "following a link did not move the help"
  previous=$topic
  sleep 0.4
done
import -window root "$E2E_ROOT/out/after-link.png"

e2e_key alt+Left;  expect_position 0 "after Alt+Left"
e2e_key alt+Right; expect_position "$topic" "after Alt+Right"
e2e_key BackSpace; expect_position 0 "after Backspace"
e2e_key alt+Right; expect_position "$topic" "after Alt+Right again"
e2e_atspi_click "$hpid" "push button" Contents
expect_position 0 "after Contents"
e2e_atspi_click "$hpid" "push button" Back
expect_position "$topic" "after Back"

# A second press of Help, with the viewer minimised behind the windows: the
# same viewer comes to the front showing its contents.
xdotool windowminimize "$hid"
sleep 0.5
e2e_wait_window "$options" >/dev/null   # activated again: the focus is on OK
e2e_key Tab Tab space               # Help
deadline=$((SECONDS + E2E_TIMEOUT))
until [[ $(xdotool getactivewindow 2>/dev/null) == "$hid" ]]; do
  ((SECONDS < deadline)) || e2e_fail "the running help viewer did not come to the front"
  sleep 0.1
done
expect_position 0 "after the second Help press"
sleep 1  # a second viewer, if one were started, would be up by now
e2e_assert_eq "$(xdotool search --onlyvisible --name "$help" | wc -l)" 1 "help viewers shown"
xwininfo -id "$hid" | grep -q 'IsViewable' || e2e_fail "the help viewer is still minimised"

# Escape closes the viewer; the options window stays.
e2e_key Escape
e2e_wait_until "the help viewer ends on Escape" test ! -e "/proc/$hpid"
xdotool search --onlyvisible --name "$options" >/dev/null || e2e_fail "Escape in the help closed the options window"
kill "$E2E_PID"
e2e_wait_exit
e2e_log "passed"
