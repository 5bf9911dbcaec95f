#!/usr/bin/env bash
# Saving under the user's eyes: Save Search through the input box writes the
# named section; Set As Defaults writes the fourteen keys and the next start
# shows them; Load Search, Add Icon makes a desktop launcher, and running that
# launcher as a desktop does sends the saved search without a window.
#
# Buttons are reached with the keyboard in the window's focus order: from the
# phrase box, Shift+Tab goes backwards through the bottom buttons Cancel,
# Options, Save Search, Set As Defaults, About, Jump to eBay, Load Search.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display
command -v dex >/dev/null || command -v gio >/dev/null || e2e_fail "neither dex nor gio to run a launcher"

title='^Velora : eBay - A Fast & Advanced eBay Search$'
backtab() { local i; for ((i = 0; i < $1; i++)); do e2e_key shift+Tab; done; }

# Save Search: phrase, titles and descriptions ticked, saved as "My Cams".
e2e_start
e2e_wait_window "$title" >/dev/null
e2e_type 'cameras'
e2e_key Tab space     # Check_TitleDesc
backtab 4             # back over the phrase box to Save Search
e2e_key space
e2e_wait_window '^Save Search Options$' >/dev/null
e2e_type 'My Cams'
e2e_key Return
e2e_wait_window_gone '^Save Search Options$'
e2e_wait_until "'My Cams' in SavedSearches" grep -q '^My Cams=' "$E2E_OPTIONS"
id=$(e2e_ini_value SavedSearches 'My Cams')
[[ $id =~ ^[0-9]+$ ]] || e2e_fail "no section id for 'My Cams' (got '$id')"
e2e_wait_until "the thirteen keys of the saved section" \
  e2e_ini_has_keys "$id" SF STD AT SO SI SI2 MaxP MinP PP NW LOI GIF RPP
e2e_assert_eq "$(e2e_ini_value "$id" SF)" cameras "saved phrase"
e2e_assert_eq "$(e2e_ini_value "$id" STD)" 1 "saved STD"

# Set As Defaults from the same form, with the phrase changed.
kill "$E2E_PID"; e2e_wait_exit
e2e_start
e2e_wait_window "$title" >/dev/null
e2e_type 'blue hat'
e2e_key Tab space
backtab 5             # Set As Defaults
e2e_key space
e2e_wait_window '^Default Search Options$' >/dev/null
e2e_key Return
e2e_wait_window_gone '^Default Search Options$'
# The message comes after the last write, so the keys are all there now.
e2e_ini_has_keys Default SF STD AT SO SI SI2 MaxP MinP PP NW LOI GIF RPP SECID ||
  e2e_fail "keys of Default: $(e2e_ini_keys Default | tr '\n' ' ')"
[[ $(e2e_ini_value Default SECID) =~ ^[0-9]+$ ]] || e2e_fail "SECID is not a whole number"
kill "$E2E_PID"; e2e_wait_exit

# The next start shows them: Enter sends the stored defaults.
e2e_start
e2e_wait_window "$title" >/dev/null
e2e_key Return
e2e_wait_exit
defaults=$("$VELORA_EXE" --print-url)
[[ $defaults == *SF%7Cblue+hat%7CSTD%7C1%7C* ]] || e2e_fail "defaults address $defaults"
e2e_expect_opened "$defaults" 1

# Load Search, Add Icon on the only entry.
e2e_start
e2e_wait_window "$title" >/dev/null
backtab 7             # Load Search
e2e_key space
sleep 0.3
e2e_key Tab Tab space  # Search, Edit, Add Icon
e2e_wait_window '^Velora Desktop Icon$' >/dev/null
e2e_key Return
e2e_wait_window_gone '^Velora Desktop Icon$'
kill "$E2E_PID"; e2e_wait_exit
launcher="$E2E_DESKTOP/My Cams - eBay fast search.desktop"
[[ -f $launcher ]] || e2e_fail "no launcher at $launcher: $(ls "$E2E_DESKTOP")"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$launcher" || e2e_fail "the launcher does not validate"
fi

# Run it as a desktop does: the saved search's address, no window at all.
saved=$("$VELORA_EXE" --print-url -sk9 "$id")
[[ $saved == *SF%7Ccameras%7CSTD%7C1%7C* ]] || e2e_fail "saved search address $saved"
e2e_watch_maps
if command -v dex >/dev/null; then
  dex "$launcher" >"$E2E_ROOT/out/launcher" 2>&1
else
  gio launch "$launcher" >"$E2E_ROOT/out/launcher" 2>&1
fi
e2e_expect_opened "$saved" 2
sleep 0.5
e2e_expect_no_window_mapped

e2e_log "passed"
