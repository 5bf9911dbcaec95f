#!/usr/bin/env bash
# A search read from an address into the window: `ZivavovUri ADDRESS` shows
# the form filled from it (Enter then sends exactly that search), a part the
# form has no place for is listed in one information box, and with no
# redirect host the site's page reaches the browser; a huge one gives a box
# that fits on the screen, one over 64 KiB is refused.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display

title='^Velora : eBay - A Fast & Advanced eBay Search$'
address='https://www.ebay.com/sch/i.html?_nkw=red+shoes&_sacat=20081&LH_Auction=1&_sop=15'

# With a service: the filled form's search is the redirect address of
# phrase, category, auction type and sort order from the address.
e2e_start "$address"
e2e_wait_window "$title" >/dev/null
if [[ -n ${VELORA_SCREENSHOT:-} ]]; then import -window root "$VELORA_SCREENSHOT"; fi
e2e_key Return
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 0 "exit status after the search"
e2e_expect_opened "http://redirect.test/eb/eb.asp?v=1.0&encvar=SF%7Cred+shoes%7CSTD%7C0%7CAT%7C1%7CSO%7C2%7CSI%7C20081%7CPP%7C0%7CRPP%7C50%7CGIF%7C0"

# Built in, and with a part left out: the box first, then the filled form,
# and the site page in the browser.
unset VELORA_REDIRECT_HOST
e2e_start "${address}&LH_Sold=1"
e2e_wait_window '^Search Read From Address$' >/dev/null
e2e_key Return
e2e_wait_window_gone '^Search Read From Address$'
e2e_wait_window "$title" >/dev/null
e2e_key Return
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 0 "exit status after the built-in search"
e2e_expect_opened "${address}&_ipg=60" 2

# A huge address: the box lists ten parts and counts the rest, so it fits on
# the screen with its OK button.
many=$address
for ((i = 0; i < 6000; i++)); do many+="&f$i=1"; done
started=$(date +%s%N)
e2e_start "$many"
box=$(e2e_wait_window '^Search Read From Address$')
e2e_log "box for 6000 left-out parts shown after $((($(date +%s%N) - started) / 1000000)) ms"
read -r _ box_y _ box_h < <(e2e_window_geometry "$box")
screen_h=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[2] }')
((box_y >= 0 && box_y + box_h <= screen_h)) ||
  e2e_fail "the left-out box spans y=$box_y..$((box_y + box_h)), the screen is $screen_h px tall"
((box_h < 400)) || e2e_fail "the left-out box is $box_h px tall"
e2e_key Return
e2e_wait_window_gone '^Search Read From Address$'
e2e_wait_window "$title" >/dev/null
e2e_key Return
e2e_wait_exit
e2e_expect_opened "${address}&_ipg=60" 3

# Over 64 KiB: refused in words, before anything is read.
for ((i = 6000; i < 12000; i++)); do many+="&f$i=1"; done
status=0
"$VELORA_EXE" --print-url "$many" >"$E2E_ROOT/out/stdout" 2>"$E2E_ROOT/out/stderr" || status=$?
e2e_assert_eq "$status" 1 "exit status for an address over 64 KiB"
grep -q 'KiB long; Velora reads search addresses of at most 64 KiB\.$' "$E2E_ROOT/out/stderr" ||
  e2e_fail "no words for the long address: $(head -c 300 "$E2E_ROOT/out/stderr")"
[[ ! -s $E2E_ROOT/out/stdout ]] || e2e_fail "an address was printed for the long address"

e2e_log "passed"
