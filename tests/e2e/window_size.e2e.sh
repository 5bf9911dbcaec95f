#!/usr/bin/env bash
# Window sizes under a window manager: a long saved-search name loaded through
# the panel's Edit leaves the main window as wide as it was, inside the
# screen; the about window cannot be made smaller than the room its texts need;
# the options window keeps the size its contents need.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display
e2e_start_wm

main='^Velora : eBay - A Fast & Advanced eBay Search$'
about='^Velora : eBay - About$'
screen_width=$(xdpyinfo | awk '/dimensions:/ && !seen { split($2, d, "x"); print d[1]; seen = 1 }')
backtab() { local i; for ((i = 0; i < $1; i++)); do e2e_key shift+Tab; done; }

long=$(printf 'W%.0s' $(seq 100))
e2e_options <<INI
[SavedSearches]
$long=300
[300]
SF=red shoes
INI

e2e_start
id=$(e2e_wait_window "$main")
read -r x _ width _ < <(e2e_window_geometry "$id")
backtab 7                # Load Search
e2e_key space
sleep 0.3
e2e_key Tab space        # the panel's Edit on the selected (only) entry
sleep 0.5
read -r x2 _ width2 _ < <(e2e_window_geometry "$id")
e2e_assert_eq "$width2" "$width" "main window width after loading a 100-character name"
((x2 + width2 <= screen_width)) || e2e_fail "the main window reaches to $((x2 + width2)) px on a $screen_width px screen"

# The about window: from Load Search (which has the focus after Edit), About
# is two buttons on.
e2e_key Tab Tab space
aid=$(e2e_wait_window "$about")
read -r _ _ aw ah < <(e2e_window_geometry "$aid")
for size in "100 60" "300 120" "$((aw - 40)) $ah" "$aw $((ah - 40))"; do
  # shellcheck disable=SC2086
  xdotool windowsize "$aid" $size
  sleep 0.4
  read -r _ _ w h < <(e2e_window_geometry "$aid")
  ((w >= aw && h >= ah)) || e2e_fail "the about window shrank to ${w}x${h} (asked ${size/ /x}); it needs ${aw}x${ah}"
done
e2e_key Escape
e2e_wait_window_gone "$about"

# The options window keeps the size its contents need: asked to grow, it
# stays as it is, its labels beside their controls.
e2e_wait_window "$main" >/dev/null
e2e_key shift+Tab shift+Tab space   # from the phrase: Cancel, Options
oid=$(e2e_wait_window '^Velora : eBay - Options$')
read -r _ _ ow oh < <(e2e_window_geometry "$oid")
xdotool windowsize "$oid" $((ow * 2)) $((oh * 2))
sleep 0.4
read -r _ _ w h < <(e2e_window_geometry "$oid")
e2e_assert_eq "${w}x${h}" "${ow}x${oh}" "options window size after asking for $((ow * 2))x$((oh * 2))"
e2e_key Escape
e2e_wait_window_gone '^Velora : eBay - Options$'
kill "$E2E_PID"
e2e_wait_exit
e2e_log "passed"
