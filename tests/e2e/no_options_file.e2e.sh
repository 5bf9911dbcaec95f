#!/usr/bin/env bash
# An options folder that cannot be made (the data home lies under a regular
# file): one clear message, then the window works without saved options.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display

title='^Velora : eBay - A Fast & Advanced eBay Search$'
: >"$E2E_ROOT/plainfile"
export XDG_DATA_HOME=$E2E_ROOT/plainfile/share

e2e_start
e2e_wait_window '^Velora Options$' >/dev/null
e2e_key Return
e2e_wait_window_gone '^Velora Options$'
e2e_wait_window "$title" >/dev/null
e2e_type 'lamp'
e2e_key Return
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 0 "exit status"
e2e_expect_opened "$("$VELORA_EXE" --print-url lamp 2>/dev/null)"
[[ -f $E2E_ROOT/plainfile && ! -s $E2E_ROOT/plainfile ]] || e2e_fail "the regular file was changed"
[[ ! -e $E2E_ROOT/options.ini && ! -e $PWD/options.ini ]] || e2e_fail "an options file was made elsewhere"

e2e_log "passed"
