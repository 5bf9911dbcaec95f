#!/usr/bin/env bash
# A search read from an address into the window: `ZivavovUri ADDRESS` shows
# the form filled from it (Enter then sends exactly that search), a part the
# form has no place for is listed in one information box, and with no
# redirect host the site's page reaches the browser.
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

e2e_log "passed"
