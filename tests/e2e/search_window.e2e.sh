#!/usr/bin/env bash
# The main window under X: a phrase typed and Enter sends the exact address to
# the default browser and ends the program; a phrase on the command line
# replaces the stored default phrase and keeps the other defaults.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display

title='^Velora : eBay - A Fast & Advanced eBay Search$'
base='http://redirect.test/eb/eb.asp?v=1.0&encvar='

# A first start: the factory form, a typed phrase, Enter.
e2e_start
e2e_wait_window "$title" >/dev/null
e2e_type 'red shoes'
e2e_key Return
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 0 "exit status after a search"
e2e_expect_opened "${base}SF%7Cred+shoes%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C0%7CRPP%7C50%7CGIF%7C0"
e2e_wait_window_gone "$title"

# Text a shell would act on reaches the browser as one argument, unchanged
# by anything but the encoding.
phrase="it's \$(touch $E2E_ROOT/pwned) \"q\" & \`id\`; *"
e2e_start
e2e_wait_window "$title" >/dev/null
e2e_type "$phrase"
e2e_key Return
e2e_wait_exit
e2e_expect_opened "$("$VELORA_EXE" --print-url "$phrase")" 2
[[ ! -e $E2E_ROOT/pwned ]] || e2e_fail "the phrase ran a command"

# Stored defaults; the command-line phrase replaces theirs, the rest stays.
e2e_options <<'INI'
[Global]
Location=15
LocationIDX=3
[Default]
SF=blue hat
STD=1
AT=2
SO=1
SI=0
SI2=-1
MaxP=40
MinP=
PP=1
NW=1
LOI=3
GIF=0
RPP=2
SECID=12
INI
e2e_start green lamp
e2e_wait_window "$title" >/dev/null
e2e_key Return
e2e_wait_exit
expected=$("$VELORA_EXE" --print-url green lamp)
e2e_assert_eq "$expected" "${base}SF%7Cgreen+lamp%7CSTD%7C1%7CAT%7C2%7CSO%7C1%7CSI%7C%2D1%7CMaxP%7C40%7CPP%7C1%7CLOI%7C3%7CLOC%7C15%7CRPP%7C100%7CGIF%7C0" "--print-url green lamp"
# NW=1 asks for a new window, which starts the browser by its own command; the
# recording browser is that command too.
e2e_expect_opened "$expected" 3

# A browser that cannot be started: the "Failed" message, then the program
# ends with status 1, with and without a new window asked for.
e2e_break_browser
for nw in 0 1; do
  sed -i "s/^NW=.*/NW=$nw/" "$E2E_OPTIONS"
  e2e_start
  e2e_wait_window "$title" >/dev/null
  e2e_key Return
  e2e_wait_window '^Failed$' >/dev/null
  e2e_key Return
  e2e_wait_exit
  e2e_assert_eq "$E2E_STATUS" 1 "exit status when the browser could not be started (NW=$nw)"
done

e2e_log "passed"
