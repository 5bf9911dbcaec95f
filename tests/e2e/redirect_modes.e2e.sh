#!/usr/bin/env bash
# Where searches go, without a window: with no redirect host the site's own
# search page is opened (resolved in-process); with VELORA_REDIRECT_HOST the
# redirect address arrives byte for byte as composed. --print-redirect-url,
# and --print-url with an address read back into a search. No display needed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
unset DISPLAY
exe=$VELORA_EXE

e2e_red_shoes_options MaxP=24.50 SI=1 SI2=0 | e2e_options

site='https://www.ebay.com/sch/i.html?'
redirect_query='SF%7Cred+shoes%7CSTD%7C1%7CAT%7C1%7CSO%7C2%7CSI%7C20081%7CMaxP%7C24%7CMinP%7C10%7CPP%7C0%7CLOC%7C15%7CRPP%7C50%7CGIF%7C0'
site_page="${site}_nkw=red+shoes&LH_TitleDesc=1&_sacat=20081&LH_Auction=1&_sop=15&_udlo=10&_udhi=24&LH_AvailTo=1&_saact=15&_ipg=60"

# Built in: a launcher's search opens the site page itself.
unset VELORA_REDIRECT_HOST
BROWSER=$E2E_BROWSER e2e_start -sk9 200637954
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 0 "status of the built-in -sk9"
e2e_expect_opened "$site_page"
e2e_assert_eq "$("$exe" --print-url -sk9 200637954)" "$site_page" "--print-url, built in"
e2e_assert_eq "$("$exe" --print-redirect-url -sk9 200637954)" \
  "http://127.0.0.1:8480/eb/eb.asp?v=1.0&encvar=$redirect_query" "--print-redirect-url, built in"
# An empty host is no host.
e2e_assert_eq "$(VELORA_REDIRECT_HOST= "$exe" --print-url -sk9 200637954)" "$site_page" "--print-url, empty host"

# A service: the redirect address, exactly as composed.
export VELORA_REDIRECT_HOST=redirect.test:8480
BROWSER=$E2E_BROWSER e2e_start -sk9 200637954
e2e_wait_exit
e2e_expect_opened "http://redirect.test:8480/eb/eb.asp?v=1.0&encvar=$redirect_query" 2
e2e_assert_eq "$("$exe" --print-redirect-url -sk9 200637954)" \
  "http://redirect.test:8480/eb/eb.asp?v=1.0&encvar=$redirect_query" "--print-redirect-url with a host"

# An address read back: site page to redirect address and back again.
address="${site}_nkw=red+shoes&_sacat=20081&LH_Auction=1&_sop=15"
out=$("$exe" --print-url "$address" 2>"$E2E_ROOT/out/stderr")
e2e_assert_eq "$out" \
  "http://redirect.test:8480/eb/eb.asp?v=1.0&encvar=SF%7Cred+shoes%7CSTD%7C0%7CAT%7C1%7CSO%7C2%7CSI%7C20081%7CPP%7C0%7CLOC%7C15%7CRPP%7C50%7CGIF%7C0" \
  "site page read into a redirect address"
e2e_assert_eq "$(cat "$E2E_ROOT/out/stderr")" "" "nothing left out"
back=$(VELORA_REDIRECT_HOST= "$exe" --print-url "$out")
e2e_assert_eq "$back" "${address}&LH_AvailTo=1&_saact=15&_ipg=60" "redirect address read back into the site page"

# The address's own location wins over the stored one; what the form cannot
# hold is noted on stderr and the address still printed.
out=$(VELORA_REDIRECT_HOST= "$exe" --print-url "${site}_nkw=red+shoes&_sacat=20081&_sop=12&LH_AvailTo=1&_saact=2&LH_Sold=1" 2>"$E2E_ROOT/out/stderr")
e2e_assert_eq "$out" "${site}_nkw=red+shoes&_sacat=20081&LH_AvailTo=1&_saact=2&_ipg=60" "location from the address"
grep -q "left out the site's sort order “Best Match”" "$E2E_ROOT/out/stderr" || e2e_fail "no note of _sop=12"
grep -q "left out sold items only" "$E2E_ROOT/out/stderr" || e2e_fail "no note of LH_Sold"

# An address that cannot be read: why, on stderr, status 1.
status=0
"$exe" --print-url 'https://www.ebay.com/sch/i.html?_nkw=%ZZ' >"$E2E_ROOT/out/stdout" 2>"$E2E_ROOT/out/stderr" || status=$?
e2e_assert_eq "$status" 1 "status for an unreadable address"
e2e_assert_eq "$(cat "$E2E_ROOT/out/stdout")" "" "stdout for an unreadable address"
grep -q "“%ZZ” is not a valid percent escape" "$E2E_ROOT/out/stderr" || e2e_fail "no reason for the unreadable address"

e2e_log "passed"
