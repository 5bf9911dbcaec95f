#!/usr/bin/env bash
# Keyboard and mouse through the real windows under a window manager:
# - a click on the blank part of the saved-searches list leaves nothing to
#   act on: Edit and Enter change nothing, the unsaved form survives;
# - the about window opens with the focus on Close: Enter and Escape close it
#   and open nothing; the maker's link, reached with Tab, shows its focus;
# - the PayPal link is a keyboard stop after its check box and opens on Enter;
# - after the options window's own warning the focus is back on the location
#   list, so the user can type a location and confirm it with Enter.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup_desktop

main='^Velora : eBay - A Fast & Advanced eBay Search$'
about='^Velora : eBay - About$'
options='^Velora : eBay - Options$'
backtab() { local i; for ((i = 0; i < $1; i++)); do e2e_key shift+Tab; done; }
forward() { local i; for ((i = 0; i < $1; i++)); do e2e_key Tab; done; }
records() { grep -c '^----$' "$E2E_RECORD" || true; }

e2e_options <<'INI'
[SavedSearches]
Zeta=300
Alpha=100
[300]
SF=zeta phrase
[100]
SF=alpha phrase
INI

# --- The panel after a click below its entries.
e2e_start
e2e_wait_window "$main" >/dev/null
e2e_type 'unsaved words'
backtab 7 && e2e_key space   # Load Search
tree=$E2E_ROOT/out/tree
e2e_atspi_tree "$E2E_PID" "push button:Edit" >"$tree" || e2e_fail "no panel in the accessibility tree"
# The one list showing is the panel's (the drop-down lists are closed).
read -r lx ly lw lh < <(awk -F'\t' '$1 == "list" && $4 ~ /showing/ { split($3, b, ","); print b[1], b[2], b[3], b[4]; exit }' "$tree") ||
  e2e_fail "no saved-searches list showing"
xdotool mousemove --sync $((lx + lw / 2)) $((ly + lh - 8)) click 1   # below the two entries
sleep 0.3
e2e_atspi_click "$E2E_PID" "push button" Edit
e2e_key Return               # the panel's Search is the default button
sleep 0.5
e2e_atspi_click "$E2E_PID" "push button" Close
e2e_key shift+Tab Return     # Close left the focus on Load Search; Search Now is before it
e2e_wait_exit
expected=$("$VELORA_EXE" --print-url unsaved words)
e2e_expect_opened "$expected" 1

# --- The about window: Enter and Escape close it; nothing is opened.
e2e_start
e2e_wait_window "$main" >/dev/null
for key in Return Escape; do
  backtab 5 && e2e_key space   # About
  e2e_wait_window "$about" >/dev/null
  e2e_key "$key"
  e2e_wait_window_gone "$about"
  sleep 0.3
  e2e_assert_eq "$(records)" 1 "browser starts after $key in the about window"
  e2e_wait_window "$main" >/dev/null   # enabled again, with the focus in the phrase box
done
# The link, reached with Tab from Close, is drawn with a focus mark.
backtab 5 && e2e_key space
e2e_wait_window "$about" >/dev/null
e2e_atspi_tree "$E2E_PID" "link:Brantwell" >"$tree" || e2e_fail "no maker's link in the accessibility tree"
box=$(awk -F'\t' '$1 == "link" && $2 == "Brantwell" { print $3; exit }' "$tree")
IFS=, read -r bx by bw bh <<<"$box"
crop="$((bw + 6))x$((bh + 6))+$((bx - 3))+$((by - 3))"
import -window root -crop "$crop" "$E2E_ROOT/out/link-plain.png"
e2e_key Tab
sleep 0.3
import -window root -crop "$crop" "$E2E_ROOT/out/link-focused.png"
differ=$(compare -metric AE "$E2E_ROOT/out/link-plain.png" "$E2E_ROOT/out/link-focused.png" null: 2>&1 || true)
((${differ%% *} > 0)) || e2e_fail "the maker's link looks the same with and without the focus"
e2e_key shift+Tab Return     # back on Close
e2e_wait_window_gone "$about"
e2e_assert_eq "$(records)" 1 "browser starts after closing the about window"

# --- The PayPal link: Tab after its check box, Enter opens its page.
e2e_wait_window "$main" >/dev/null   # the phrase box has the focus again
forward 6                     # titles, category, minimum, maximum, PayPal box, link
e2e_key Return
e2e_wait_record 2
sleep 0.3
paypal=$(e2e_record 2)
[[ ${paypal,,} == *paypal* ]] || e2e_fail "Enter on the PayPal link opened '$paypal'"
xdotool search --onlyvisible --name "$main" >/dev/null || e2e_fail "the main window closed after the PayPal link"
kill "$E2E_PID"
e2e_wait_exit

# --- The options window after its own warning.
e2e_start
e2e_wait_window "$main" >/dev/null
e2e_key shift+Tab shift+Tab space
oid=$(e2e_wait_window "$options")
backtab 4                    # from OK to the location list
e2e_key ctrl+a
e2e_type 'Atlantis'
e2e_key Return               # OK: the typed text names no location
deadline=$((SECONDS + E2E_TIMEOUT))
until (($(xdotool search --onlyvisible --name "$options" | wc -l) >= 2)); do
  ((SECONDS < deadline)) || e2e_fail "no warning about the typed location"
  sleep 0.1
done
e2e_key Return               # closes the warning
until (($(xdotool search --onlyvisible --name "$options" | wc -l) == 1)); do
  ((SECONDS < deadline)) || e2e_fail "the warning did not close"
  sleep 0.1
done
sleep 0.5                    # the window is active again
e2e_key ctrl+a
e2e_type 'Canada'
e2e_key Return
e2e_wait_window_gone "$options"
e2e_assert_eq "$(e2e_ini_value Global LocationIDX)" 1 "LocationIDX after typing Canada"
e2e_assert_eq "$(e2e_ini_value Global Location)" 2 "Location after typing Canada"
kill "$E2E_PID"
e2e_wait_exit
e2e_log "passed"
