#!/usr/bin/env bash
# A desktop shortcut's search: ZivavovUri.exe -sk9 ID opens the saved search
# in the default browser (a recording one), with no window of its own, and
# the address arrives intact, non-ASCII text and all.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
unset VELORA_REDIRECT_HOST
w_options <<'INI'
[Global]
Location=15
[SavedSearches]
Чайник=77
[77]
SF=чайник "медный" & 100%
MaxP=24.50
INI
w_recording_browser

expected=$(w_run "$W_EXE" --print-url -sk9 77)
[[ $expected == http* ]] || w_fail "--print-url printed '$expected'"
status=0
w_run "$W_EXE" -sk9 77 || status=$?
w_assert_eq "$status" 0 "status of -sk9"
w_wait_record
w_assert_eq "$(cat "$W_RECORD")" "$expected" "the address the browser got"
echo PASS
