# shellcheck shell=bash disable=SC2034  # the W_ names are for the scripts that source this
# Shared set-up of the Windows program's end-to-end tests: the staged program
# folder (build-windows/stage) run under Wine in the build's end-to-end prefix
# (never ~/.wine), its own wineserver stopped when the test ends.
# Environment (set by CMake): VELORA_STAGE, VELORA_WINE_E2E_PREFIX,
# VELORA_SOURCE_DIR, VELORA_RECORDING_BROWSER.
set -euo pipefail
: "${VELORA_STAGE:?}" "${VELORA_WINE_E2E_PREFIX:?}" "${VELORA_SOURCE_DIR:?}"
W_PREFIX=$VELORA_WINE_E2E_PREFIX
W_EXE=$VELORA_STAGE/ZivavovUri.exe
W_TIMEOUT=${W_TIMEOUT:-60}
W_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/velora-wine-e2e.XXXXXX")
W_PIDS=()
# Wine reads the command line and file names in the locale's encoding.
export LC_ALL=C.UTF-8

w_cleanup() {
  local pid
  for pid in "${W_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  WINEPREFIX=$W_PREFIX wineserver -k >/dev/null 2>&1 || true
  rm -rf "$W_ROOT"
}
trap w_cleanup EXIT

w_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

w_assert_eq() {
  [[ $1 == "$2" ]] || w_fail "$3: got '$1', expected '$2'"
}

# Runs a Windows program in the prefix, with a timeout.
w_run() {
  timeout "$W_TIMEOUT" "$VELORA_SOURCE_DIR/cmake/wine-run.sh" "$W_PREFIX" "" "$@"
}

# The Unix path of a folder Windows names (%LOCALAPPDATA% and the like).
w_unix_path() {
  local windows
  windows=$(w_run cmd /c echo "$1" | tr -d '\r')
  w_run winepath -u "$windows" | tr -d '\r'
}

# The Windows path of a Unix one.
w_windows_path() {
  w_run winepath -w "$1" | tr -d '\r'
}

# The options file the program reads, written from standard input (UTF-8,
# CRLF line ends, as the program writes it).
w_options() {
  local local_app_data
  local_app_data=$(w_unix_path '%LOCALAPPDATA%')
  [[ -n $local_app_data ]] || w_fail "no LocalAppData folder in $W_PREFIX"
  W_OPTIONS=$local_app_data/ZivavovUri/options.ini
  mkdir -p "${W_OPTIONS%/*}"
  sed 's/$/\r/' >"$W_OPTIONS"
}

# Registers a copy of the recording browser, named NAME.exe (recorder.exe
# when not given), as the prefix's http and https handler (under
# HKLM\Software\Classes: Wine does not read the per-user classes); W_RECORD
# is where it writes its arguments, one a line.
w_recording_browser() {
  : "${VELORA_RECORDING_BROWSER:?}"
  local name=${1:-recorder}
  mkdir -p "$W_ROOT/browser"
  cp "$VELORA_RECORDING_BROWSER" "$W_ROOT/browser/$name.exe"
  cp "$VELORA_STAGE"/lib*.dll "$W_ROOT/browser/"  # the MinGW runtime
  W_RECORD=$W_ROOT/browser/$name.exe.log
  local exe
  exe=$(w_windows_path "$W_ROOT/browser/$name.exe")
  local scheme
  for scheme in http https; do
    w_run reg add "HKLM\\Software\\Classes\\$scheme\\shell\\open\\command" /ve /d "\"$exe\" \"%1\"" /f >/dev/null
  done
}

# Waits until the recording browser has written its record.
w_wait_record() {
  local deadline=$((SECONDS + W_TIMEOUT))
  until [[ -f $W_RECORD ]]; do
    ((SECONDS < deadline)) || w_fail "the browser was not started within ${W_TIMEOUT}s"
    sleep 0.05
  done
}

# Starts openbox for tests that give windows the focus and type into them, as
# on a desktop; it is stopped by pid with the rest.
w_start_wm() {
  command -v openbox >/dev/null || w_fail "openbox is missing (scripts/deps-windows.sh installs it)"
  # shellcheck source=scripts/xvfb.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
  local up=0
  velora_start_wm "$W_ROOT/openbox.log" "$W_TIMEOUT" || up=$?
  W_PIDS+=("$VELORA_WM_PID")
  ((up == 0)) || w_fail "openbox did not come up within ${W_TIMEOUT}s"
}
