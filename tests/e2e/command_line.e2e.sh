#!/usr/bin/env bash
# The command line without a window: --help, --version, --print-url with a
# phrase or a saved search, refused searches, the quick search of a desktop
# launcher when there is no display at all, and an options folder that cannot
# be made. None of this needs a display.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
unset DISPLAY

base='http://redirect.test/eb/eb.asp?v=1.0&encvar='
exe=$VELORA_EXE

# --help and --version answer and end.
out=$("$exe" --version)
[[ $out =~ ^ZivavovUri\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || e2e_fail "--version printed '$out'"
out=$("$exe" --help)
[[ $out == *Usage:*-sk9*--print-url* ]] || e2e_fail "--help printed '$out'"

# A first start makes the data folder and an empty options file.
out=$("$exe" --print-url red shoes)
e2e_assert_eq "$out" "${base}SF%7Cred+shoes%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C0%7CRPP%7C50%7CGIF%7C0" "phrase address"
[[ -f $E2E_OPTIONS && ! -s $E2E_OPTIONS ]] || e2e_fail "no empty options file at $E2E_OPTIONS"

e2e_options <<INI
$(e2e_red_shoes_options MaxP=24.50 NW=1)
[Refused]
SF=lamp
MinP=10
MaxP=9.99
[Default]
SF=blue hat
AT=2
PP=1
RPP=3
SECID=31
INI
before=$(cat "$E2E_OPTIONS")

# Every spelling of the launcher's switch runs the same saved search.
saved="${base}SF%7Cred+shoes%7CSTD%7C1%7CAT%7C1%7CSO%7C2%7CSI%7C%2D1%7CMaxP%7C24%7CMinP%7C10%7CPP%7C0%7CLOC%7C15%7CRPP%7C50%7CGIF%7C0"
for args in "-sk9 200637954" " -sk9 200637954" "-SK9 200637954" "  -Sk9200637954  "; do
  out=$("$exe" --print-url "$args")
  e2e_assert_eq "$out" "$saved" "--print-url '$args'"
done
out=$("$exe" --print-url -sk9 200637954)
e2e_assert_eq "$out" "$saved" "--print-url -sk9 200637954 as two arguments"

# The defaults apply to an ordinary start; a phrase replaces theirs.
out=$("$exe" --print-url)
e2e_assert_eq "$out" "${base}SF%7Cblue+hat%7CSTD%7C0%7CAT%7C2%7CSO%7C0%7CSI%7C%2D1%7CPP%7C1%7CLOC%7C15%7CRPP%7C200%7CGIF%7C0" "defaults"
out=$("$exe" --print-url green lamp)
e2e_assert_eq "$out" "${base}SF%7Cgreen+lamp%7CSTD%7C0%7CAT%7C2%7CSO%7C0%7CSI%7C%2D1%7CPP%7C1%7CLOC%7C15%7CRPP%7C200%7CGIF%7C0" "phrase over defaults"

# Only the first 100 characters become the phrase: characters, not bytes.
long=$(printf 'é%.0s' $(seq 60))" "$(printf 'x%.0s' $(seq 59))
out=$("$exe" --print-url "$long")
phrase=$(printf '%%E9%.0s' $(seq 60))+$(printf 'x%.0s' $(seq 39))
e2e_assert_eq "$out" "${base}SF%7C${phrase}%7CSTD%7C0%7CAT%7C2%7CSO%7C0%7CSI%7C%2D1%7CPP%7C1%7CLOC%7C15%7CRPP%7C200%7CGIF%7C0" "long phrase"

# Refused searches: the check's message on stderr, status 1, nothing on stdout.
for case in "-sk9 nosuchsection|Please enter a search phrase or a choose a category.  Chosing a category with no
search phrase will display all auctions that match your other criteria." \
            "-sk9|Please enter a search phrase or a choose a category.  Chosing a category with no
search phrase will display all auctions that match your other criteria." \
            "-sk9 Refused|The minimum price can not be greater than the maximum price."; do
  args=${case%%|*} message=${case#*|} status=0
  "$exe" --print-url $args >"$E2E_ROOT/out/stdout" 2>"$E2E_ROOT/out/stderr" || status=$?
  e2e_assert_eq "$status" 1 "status of --print-url $args"
  e2e_assert_eq "$(cat "$E2E_ROOT/out/stdout")" "" "stdout of --print-url $args"
  e2e_assert_eq "$(cat "$E2E_ROOT/out/stderr")" "$message" "stderr of --print-url $args"
done
grep -q $'\r' "$E2E_ROOT/out/stderr" && e2e_fail "carriage return on stderr"

# None of this wrote to the file.
e2e_assert_eq "$(cat "$E2E_OPTIONS")" "$before" "options file after --print-url"

# A launcher's search with no display at all: xdg-open falls back to
# $BROWSER, the address arrives, nothing hangs. A refused one says why on
# stderr and ends with status 1 instead of failing to reach a display.
BROWSER=$E2E_BROWSER e2e_start -sk9 200637954
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 0 "status of -sk9 without a display"
e2e_expect_opened "$saved"
e2e_start -sk9 Refused
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 1 "status of a refused -sk9 without a display"
grep -q "The minimum price can not be greater than the maximum price." "$E2E_ROOT/out/stderr" ||
  e2e_fail "refused -sk9 without a display did not say why"
e2e_start
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 1 "status of a window start without a display"

# An options folder that cannot be made: said on stderr, the search still runs
# (with nothing stored).
: >"$E2E_ROOT/plainfile"
status=0
XDG_DATA_HOME=$E2E_ROOT/plainfile/share "$exe" --print-url red shoes >"$E2E_ROOT/out/stdout" 2>"$E2E_ROOT/out/stderr" || status=$?
e2e_assert_eq "$status" 0 "status without an options file"
e2e_assert_eq "$(cat "$E2E_ROOT/out/stdout")" \
  "${base}SF%7Cred+shoes%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C0%7CRPP%7C50%7CGIF%7C0" "address without an options file"
grep -q "options file" "$E2E_ROOT/out/stderr" || e2e_fail "no word on stderr about the options file"

e2e_log "passed"
