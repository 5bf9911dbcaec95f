#!/usr/bin/env bash
# --print-url of the windowed program writes to the console that started it:
# through Wine's cmd /c and a pipe, the Windows build prints exactly what the
# Linux build prints for the same stored searches, non-ASCII text included.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
linux_exe=${VELORA_LINUX_EXE:-}
[[ -x $linux_exe ]] || { echo "SKIP: no Linux build at '$linux_exe' to compare with"; exit 77; }
unset VELORA_REDIRECT_HOST

options=$(cat <<'INI'
[Global]
Location=15
LocationIDX=3
[SavedSearches]
red shoes=200637954
Großer Krug=31
Чайник=77
[200637954]
SF=red shoes
STD=1
AT=1
SO=2
MinP=10
MaxP=24.50
[31]
SF=Großer Krug "alt" & neu
SECID=31
PP=1
[77]
SF=чайник медный
RPP=3
[Default]
SF=blue hat
INI
)
w_options <<<"$options"

# The Linux build, with the same file in a data folder of its own.
mkdir -p "$W_ROOT/home/.local/share/ZivavovUri"
sed 's/$/\r/' <<<"$options" >"$W_ROOT/home/.local/share/ZivavovUri/options.ini"
linux() {
  HOME=$W_ROOT/home XDG_DATA_HOME=$W_ROOT/home/.local/share XDG_CONFIG_HOME=$W_ROOT/home/.config \
    LC_ALL=C.UTF-8 "$linux_exe" "$@"
}

exe=$(w_windows_path "$W_EXE")
cases=(
  "--print-url -sk9 200637954"
  "--print-url -sk9 31"
  "--print-url -sk9 77"
  "--print-redirect-url -sk9 31"
  "--print-url grüner Tee"
)
for args in "${cases[@]}"; do
  # shellcheck disable=SC2086 # the cases are split as a shell would
  expected=$(linux $args)
  [[ -n $expected ]] || w_fail "the Linux build printed nothing for $args"
  got=$(w_run cmd /c "$exe $args" | cat)
  w_assert_eq "$got" "$expected" "cmd /c ZivavovUri.exe $args"
done

# A refused search: nothing on standard output, the reason on standard error,
# status 1, as on Linux.
status=0
w_run cmd /c "$exe --print-url -sk9 nosuchsection" >"$W_ROOT/out" 2>"$W_ROOT/err" || status=$?
w_assert_eq "$status" 1 "status of a refused --print-url"
w_assert_eq "$(cat "$W_ROOT/out")" "" "standard output of a refused --print-url"
[[ -s $W_ROOT/err ]] || w_fail "no reason on standard error for a refused --print-url"

# --help and --version through the pipe too.
[[ $(w_run cmd /c "$exe --help" | cat) == *Usage:*-sk9*--print-url* ]] || w_fail "--help printed nothing usable"
w_assert_eq "$(w_run cmd /c "$exe --version" | cat)" "$(linux --version)" "--version"
echo PASS
