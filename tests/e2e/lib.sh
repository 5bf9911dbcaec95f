# Shared set-up of the end-to-end tests. Source it from a *.e2e.sh script:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup            # temp XDG tree, recording browser, cleanup trap
#   e2e_need_display     # only for scripts that drive windows
#
# The program under test is $VELORA_EXE (set by CTest). Every folder the
# program or xdg-open touches lives in a fresh temporary tree, and the default
# handler of http and https addresses is a recording browser that appends each
# of its arguments on a line of its own, then a line "----", to $E2E_RECORD.
# Nothing ever reaches a network.
#
# Window scenarios need an X display (scripts/test.sh and CI start Xvfb). With
# none, a script is skipped (exit 77, which CTest shows as skipped) outside CI
# and fails in CI, where a missing display is a broken runner.

set -euo pipefail

: "${VELORA_EXE:?VELORA_EXE must name the program under test}"

E2E_TIMEOUT=${E2E_TIMEOUT:-15}  # seconds to wait for a window or a record
E2E_PIDS=()
E2E_FAILED=0

e2e_log() { printf '[%s] %s\n' "$(basename "$0" .e2e.sh)" "$*" >&2; }
e2e_fail() {
  e2e_log "FAIL: $*"
  E2E_FAILED=1
  exit 1
}

e2e_cleanup() {
  local status=${1:-$?}  # a caller's own EXIT trap passes the status on
  local pid
  for pid in "${E2E_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${E2E_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [[ $status -ne 0 || $E2E_FAILED -ne 0 ]] && [[ -n ${E2E_ROOT:-} ]]; then
    # Leave what the program saw for the log.
    local f
    for f in "$E2E_RECORD" "$E2E_ROOT"/out/* "$E2E_OPTIONS"; do
      [[ -f $f ]] && { e2e_log "--- $f"; sed 's/^/    /' "$f" >&2; }
    done
  fi
  [[ -n ${E2E_ROOT:-} ]] && rm -rf "$E2E_ROOT"
  return "$status"
}

e2e_setup() {
  E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/velora-e2e.XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM

  export HOME=$E2E_ROOT/home
  export XDG_CONFIG_HOME=$HOME/.config
  export XDG_DATA_HOME=$HOME/.local/share
  export XDG_CACHE_HOME=$HOME/.cache
  export XDG_CONFIG_DIRS=$E2E_ROOT/etc/xdg
  # /usr/share stays, so xdg-mime and the shared MIME database still work.
  export XDG_DATA_DIRS=$E2E_ROOT/share:/usr/share
  # No desktop: xdg-open takes its generic path, which asks mimeapps.list.
  export XDG_CURRENT_DESKTOP=
  unset DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION KDE_SESSION_VERSION \
    MATE_DESKTOP_SESSION_ID BROWSER DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY || true
  export VELORA_REDIRECT_HOST=redirect.test
  export LC_ALL=C.UTF-8
  # The help viewer's socket and lock live here, so no viewer of the user's
  # (or of another test) answers for the one under test.
  export XDG_RUNTIME_DIR=$E2E_ROOT/run
  mkdir -m 0700 -p "$XDG_RUNTIME_DIR"

  E2E_DESKTOP=$HOME/Desktop
  E2E_DATA=$XDG_DATA_HOME/ZivavovUri
  E2E_OPTIONS=$E2E_DATA/options.ini
  E2E_RECORD=$E2E_ROOT/record.txt
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME" \
    "$XDG_CONFIG_DIRS" "$E2E_ROOT/share" "$E2E_DESKTOP" "$E2E_ROOT/bin" "$E2E_ROOT/out"
  : >"$E2E_RECORD"
  printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"

  # The recording browser. Its record path is written in, so it does not
  # depend on what the opener passes on of the environment.
  E2E_BROWSER=$E2E_ROOT/bin/record-browser
  cat >"$E2E_BROWSER" <<EOF
#!/bin/sh
{
  for argument in "\$@"; do printf '%s\n' "\$argument"; done
  printf '%s\n' '----'
} >>'$E2E_RECORD'
EOF
  chmod 0755 "$E2E_BROWSER"
  # The entry lies in the data home and, for tests that move the data home,
  # in the first shared data folder as well.
  mkdir -p "$E2E_ROOT/share/applications"
  cat >"$XDG_DATA_HOME/applications/velora-record-browser.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Recording Browser
Exec=$E2E_BROWSER %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
EOF
  cp "$XDG_DATA_HOME/applications/velora-record-browser.desktop" "$E2E_ROOT/share/applications/"
  cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOF
[Default Applications]
x-scheme-handler/http=velora-record-browser.desktop
x-scheme-handler/https=velora-record-browser.desktop
EOF
}

# Skips (outside CI) or fails (in CI) when there is no X display.
e2e_need_display() {
  if [[ -z ${DISPLAY:-} ]] || ! xdpyinfo >/dev/null 2>&1; then
    if [[ -n ${CI:-} ]]; then
      e2e_fail "no X display in CI (DISPLAY='${DISPLAY:-}')"
    fi
    e2e_log "skipped: needs an X display (scripts/test.sh starts Xvfb)"
    exit 77
  fi
  local tool
  for tool in xdotool xwininfo xev; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/deps.sh installs it)"
  done
  # A bare Xvfb resets whenever its last client leaves, and a program that
  # connects during the reset is refused. One quiet client for the whole test
  # keeps the server up between the runs of the program and of xdotool.
  xev -root -event colormap >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  sleep 0.1
  # Without a session bus, libdbus in the window's process autolaunches a
  # daemon through the display that outlives the test; one of the test's own,
  # stopped by pid, takes its place.
  e2e_start_session_bus
}

# The start of a script that drives the windows under a window manager and
# reads them through AT-SPI: the temporary tree, the display, openbox and a
# session bus of the test's own.
e2e_setup_desktop() {
  e2e_setup
  e2e_need_display
  e2e_start_wm
  e2e_start_accessibility
}

# Makes every way of opening an address fail: the default handler names a
# program that is not there (so the desktop's launcher has no handler to
# start), the shared data folders hold no other browser, and the opener's
# fallbacks run `false`, so no real browser is ever tried.
e2e_break_browser() {
  local entry
  for entry in "$XDG_DATA_HOME/applications/velora-record-browser.desktop" \
    "$E2E_ROOT/share/applications/velora-record-browser.desktop"; do
    sed -i 's|^Exec=.*|Exec=/nonexistent/velora-browser %u|' "$entry"
  done
  export XDG_DATA_DIRS=$E2E_ROOT/share
  export BROWSER=false
}

# Writes stdin as the options file.
e2e_options() {
  mkdir -p "$E2E_DATA"
  cat >"$E2E_OPTIONS"
}

# Prints the section of the saved search "red shoes" (id 200637954), for an
# options file that lists it under [SavedSearches]. Each KEY=VALUE argument
# replaces the value of that key.
e2e_red_shoes_section() {
  local line setting
  while IFS= read -r line; do
    for setting; do
      if [[ ${setting%%=*} == "${line%%=*}" ]]; then line=$setting; fi
    done
    printf '%s\n' "$line"
  done <<'INI'
[200637954]
SF=red shoes
STD=1
AT=1
SO=2
SI=0
SI2=-1
MaxP=25
MinP=10
PP=0
NW=0
LOI=0
GIF=0
RPP=1
INI
}

# Prints an options file holding the saved search "red shoes" under
# [SavedSearches], with the location its address carries. KEY=VALUE arguments
# go to e2e_red_shoes_section. Sections of a script's own may follow it.
e2e_red_shoes_options() {
  printf '%s\n' '[Global]' 'Location=15' 'LocationIDX=3' '[SavedSearches]' 'red shoes=200637954'
  e2e_red_shoes_section "$@"
}

# Runs the program in the background; its pid in E2E_PID, output in
# $E2E_ROOT/out/{stdout,stderr}.
e2e_start() {
  "$VELORA_EXE" "$@" >"$E2E_ROOT/out/stdout" 2>"$E2E_ROOT/out/stderr" &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}

# Waits for the program to end; fails when it does not within the timeout.
# Its exit status in E2E_STATUS.
e2e_wait_exit() {
  local pid=${1:-$E2E_PID} deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < deadline)) || e2e_fail "process $pid still running after ${E2E_TIMEOUT}s"
    sleep 0.05
  done
  E2E_STATUS=0
  wait "$pid" || E2E_STATUS=$?
}

# Prints the id of the first visible window whose title matches the regular
# expression, waiting for it. The window gets the keyboard focus (there is no
# window manager under Xvfb to give it).
e2e_wait_window() {
  local title=$1 deadline=$((SECONDS + E2E_TIMEOUT)) ids
  while ((SECONDS < deadline)); do
    ids=$(xdotool search --onlyvisible --name "$title" 2>/dev/null || true)
    if [[ -n $ids ]]; then
      local id=${ids%%$'\n'*}
      xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
      sleep 0.2  # let Qt take the focus in before keys arrive
      printf '%s\n' "$id"
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "no window titled /$title/ within ${E2E_TIMEOUT}s"
}

# Waits until no visible window matches the title.
e2e_wait_window_gone() {
  local title=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  while xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || e2e_fail "window /$title/ still shown after ${E2E_TIMEOUT}s"
    sleep 0.1
  done
}

e2e_type() { xdotool type --delay 15 -- "$1"; }
e2e_key() { xdotool key --delay 40 -- "$@"; }

# Waits until the recording browser has been started N times (default 1).
e2e_wait_record() {
  local want=${1:-1} deadline=$((SECONDS + E2E_TIMEOUT))
  while (($(grep -c '^----$' "$E2E_RECORD" || true) < want)); do
    ((SECONDS < deadline)) || e2e_fail "the browser was started $(grep -c '^----$' "$E2E_RECORD" || true) times, expected $want"
    sleep 0.05
  done
}

# The arguments of the Nth start of the recording browser (default 1), one a line.
e2e_record() {
  awk -v want="${1:-1}" '/^----$/ { n++; next } n + 1 == want' "$E2E_RECORD"
}

# Fails unless the recording browser got exactly the one address, N times in all.
e2e_expect_opened() {
  local expected=$1 count=${2:-1}
  e2e_wait_record "$count"
  sleep 0.3  # a second, unwanted start would show up now
  local got
  got=$(grep -c '^----$' "$E2E_RECORD" || true)
  [[ $got -eq $count ]] || e2e_fail "the browser was started $got times, expected $count"
  local actual
  actual=$(e2e_record "$count")
  [[ $actual == "$expected" ]] || e2e_fail "the browser got '$actual', expected '$expected'"
}

# Watches the root window for every window mapped while it runs (xev sees the
# MapNotify of each top-level window, however short-lived).
e2e_watch_maps() {
  E2E_MAPS=$E2E_ROOT/out/maps
  xev -root -event substructure >"$E2E_MAPS" 2>/dev/null &
  E2E_XEV=$!
  E2E_PIDS+=("$E2E_XEV")
  sleep 0.3  # xev selects its events before anything is run
}

# Stops the watch; fails when a window was mapped.
e2e_expect_no_window_mapped() {
  sleep 0.2
  kill "$E2E_XEV" 2>/dev/null || true
  wait "$E2E_XEV" 2>/dev/null || true
  if grep -q '^MapNotify' "$E2E_MAPS"; then
    e2e_fail "a window was mapped: $(grep -A2 '^MapNotify' "$E2E_MAPS" | tr '\n' ' ')"
  fi
}

# Value of KEY in [SECTION] of the options file (empty when missing).
e2e_ini_value() {
  awk -v section="[$1]" -v key="$2" '
    /^\[/ { inside = ($0 == section); next }
    inside { at = index($0, "="); if (at && substr($0, 1, at - 1) == key) { print substr($0, at + 1); exit } }
  ' "${3:-$E2E_OPTIONS}"
}

# Key names of [SECTION], one a line.
e2e_ini_keys() {
  awk -v section="[$1]" '
    /^\[/ { inside = ($0 == section); next }
    inside && index($0, "=") { print substr($0, 1, index($0, "=") - 1) }
  ' "${2:-$E2E_OPTIONS}"
}

# Waits until the command succeeds (the program writes its keys one by one).
e2e_wait_until() {
  local what=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || e2e_fail "not within ${E2E_TIMEOUT}s: $what"
    sleep 0.05
  done
}

# Succeeds when [SECTION] holds exactly the keys given, in that order.
e2e_ini_has_keys() {
  local section=$1
  shift
  [[ -f $E2E_OPTIONS && "$(e2e_ini_keys "$section" | tr '\n' ' ')" == "$* " ]]
}

e2e_assert_eq() {
  [[ $1 == "$2" ]] || e2e_fail "${3:-value}: got '$1', expected '$2'"
}

# Starts openbox for scripts that need a window manager: size limits kept,
# activation handed over as on a desktop. It is stopped by pid with the rest.
e2e_start_wm() {
  command -v openbox >/dev/null || e2e_fail "openbox is missing (scripts/deps.sh installs it)"
  command -v xprop >/dev/null || e2e_fail "xprop is missing (scripts/deps.sh installs x11-utils)"
  # shellcheck source=scripts/xvfb.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
  local up=0
  velora_start_wm "$E2E_ROOT/out/openbox" "$E2E_TIMEOUT" || up=$?
  E2E_PIDS+=("$VELORA_WM_PID")
  ((up == 0)) || e2e_fail "openbox did not come up within ${E2E_TIMEOUT}s"
  sleep 0.3  # let it take over the screen before the first window
}

# A session bus of the test's own, exported as DBUS_SESSION_BUS_ADDRESS, so
# that nothing the test runs starts one that outlives it. Stopped by pid.
e2e_start_session_bus() {
  # e2e_setup clears the user's bus, so one that is set is this test's own.
  [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]] || return 0
  command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is missing (scripts/deps.sh installs dbus)"
  local address=$E2E_ROOT/out/bus-address
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address" &
  E2E_PIDS+=($!)
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ -s $address ]]; do
    ((SECONDS < deadline)) || e2e_fail "no session bus within ${E2E_TIMEOUT}s"
    sleep 0.05
  done
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$address")
  export DBUS_SESSION_BUS_ADDRESS
}

# A session bus on which the program shows its accessibility tree (AT-SPI)
# to tests/e2e/atspi.py.
e2e_start_accessibility() {
  [[ -x /usr/libexec/at-spi-bus-launcher ]] || e2e_fail "at-spi2-core is missing (scripts/deps.sh installs it)"
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is missing (scripts/deps.sh installs it)"
  e2e_start_session_bus
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
}

# A loopback capture server (tests/e2e/capture_server.py) writing the path of
# every request it answers to the file LOG; its "127.0.0.1:PORT" in
# E2E_CAPTURE_HOST. Stopped by pid.
e2e_start_capture_server() {
  local log=$1 port=$E2E_ROOT/capture-port
  : >"$log"
  python3 "$(dirname "${BASH_SOURCE[0]}")/capture_server.py" "$log" "$port" &
  E2E_PIDS+=($!)
  e2e_wait_until "the capture server's port" test -s "$port"
  E2E_CAPTURE_HOST=127.0.0.1:$(cat "$port")
}

# Prints the accessibility tree of process PID (see tests/e2e/atspi.py).
e2e_atspi_tree() {
  timeout 30 /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi.py" "$@"
}

# Geometry of window ID: "X Y WIDTH HEIGHT" (the client area, root coordinates).
e2e_window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

# From a tree printed by e2e_atspi_tree (a file): the centre "X Y" of the
# first object of ROLE and NAME that is showing; empty when there is none.
e2e_atspi_centre() {
  awk -F'\t' -v r="$2" -v n="$3" '$1 == r && $2 == n && $4 ~ /showing/ {
    split($3, b, ","); print int(b[1] + b[3] / 2), int(b[2] + b[4] / 2); exit }' "$1"
}

# Clicks the object of ROLE and NAME of process PID (read from a fresh tree).
e2e_atspi_click() {
  local pid=$1 role=$2 name=$3 tree=$E2E_ROOT/out/tree.click xy
  e2e_atspi_tree "$pid" "$role:$name" >"$tree" || e2e_fail "no $role '$name' in the accessibility tree"
  xy=$(e2e_atspi_centre "$tree" "$role" "$name")
  [[ -n $xy ]] || e2e_fail "$role '$name' is not showing"
  # shellcheck disable=SC2086
  xdotool mousemove --sync $xy click 1
  sleep 0.3
}
