# Shared by the real-browser end-to-end tests (source after lib.sh and
# e2e_setup, e2e_need_display): a window manager, a private session bus, a
# loopback capture server, a Debian browser registered as the default http
# handler in the temporary XDG folders, and counting its top-level windows.
# Everything started here is stopped by process id when the script ends;
# browsers are found by the test's own temporary folder in their command
# lines, so no other process on the machine is touched.

E2E_BROWSER_TIMEOUT=${E2E_BROWSER_TIMEOUT:-60}

browsers_cleanup() {
  local pid cmdline
  # Every process of this test carries its temporary tree: in its command
  # line (the browser's profile folder) or as its HOME (whatever the program
  # or a browser started detached). Nothing else on the machine does.
  for pid in /proc/[0-9]*; do
    pid=${pid#/proc/}
    [[ $pid == "$$" ]] && continue
    cmdline=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
    if [[ $cmdline == *"$E2E_ROOT"* ]] || tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "HOME=$HOME"; then
      kill -KILL "$pid" 2>/dev/null
    fi
  done
  true
}

browsers_exit() {
  local status=$?
  browsers_cleanup
  e2e_cleanup "$status"
}

browsers_setup() {
  command -v python3 >/dev/null || e2e_fail "python3 is missing (scripts/deps.sh installs it)"
  # Runs before lib.sh's cleanup, which removes the tree.
  trap 'browsers_exit' EXIT

  # A session bus of our own, so neither the browser nor the program starts
  # one that outlives the test.
  e2e_start_session_bus
  # A window manager: browsers place and count their windows through it.
  e2e_start_wm
  CAPTURE_LOG=$E2E_ROOT/captured.log
  e2e_start_capture_server "$CAPTURE_LOG"
  CAPTURE_HOST=$E2E_CAPTURE_HOST
  export VELORA_REDIRECT_HOST=$CAPTURE_HOST
}

# Registers a desktop entry as the default http and https handler.
# browsers_register ID EXEC
browsers_register() {
  cat >"$XDG_DATA_HOME/applications/$1.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Test Browser
Exec=$2
MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;
ENTRY
  cat >"$XDG_CONFIG_HOME/mimeapps.list" <<LIST
[Default Applications]
x-scheme-handler/http=$1.desktop
x-scheme-handler/https=$1.desktop
LIST
}

# Number of top-level (window-manager managed, normal) windows whose class
# matches the regular expression.
browsers_count_windows() {
  local pattern=$1 ids id count=0
  ids=$(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr ',' ' ')
  for id in $ids; do
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -Eq "$pattern" || continue
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_' &&
      ! xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_NORMAL'; then
      continue
    fi
    count=$((count + 1))
  done
  echo "$count"
}

# Waits until the capture server has been asked for a path holding TEXT.
browsers_wait_captured() {
  E2E_TIMEOUT=$E2E_BROWSER_TIMEOUT e2e_wait_until "the browser asking for '$1'" grep -qF -- "$1" "$CAPTURE_LOG"
}

# Waits until the browser has N top-level windows.
browsers_wait_windows() {
  local pattern=$1 want=$2 deadline=$((SECONDS + E2E_BROWSER_TIMEOUT)) have
  until have=$(browsers_count_windows "$pattern"); [[ $have -eq $want ]]; do
    ((SECONDS < deadline)) || e2e_fail "$have windows of '$pattern', expected $want"
    sleep 0.2
  done
}

# The whole scenario for one browser: its first window open on a loopback
# page, then a launcher's search unticked (no new window) and ticked (one
# new top-level window). browsers_scenario CLASS-PATTERN START-COMMAND...
browsers_scenario() {
  local pattern=$1
  shift
  e2e_options <<INI
[SavedSearches]
plain=1001
window=1002
[1001]
SF=unticked teapot
NW=0
[1002]
SF=ticked teapot
NW=1
INI
  "$@" "http://$CAPTURE_HOST/start" >"$E2E_ROOT/out/browser.log" 2>&1 &
  E2E_PIDS+=($!)
  browsers_wait_captured /start
  browsers_wait_windows "$pattern" 1
  local before
  before=$(browsers_count_windows "$pattern")
  e2e_log "browser up with $before window(s)"

  e2e_start -sk9 1001
  e2e_wait_exit
  e2e_assert_eq "$E2E_STATUS" 0 "exit status of the unticked search"
  browsers_wait_captured 'SF%7Cunticked+teapot'
  sleep 2  # a window would have been mapped with the page
  e2e_assert_eq "$(browsers_count_windows "$pattern")" "$before" "windows after the unticked search"

  e2e_start -sk9 1002
  e2e_wait_exit
  e2e_assert_eq "$E2E_STATUS" 0 "exit status of the ticked search"
  browsers_wait_captured 'SF%7Cticked+teapot'
  browsers_wait_windows "$pattern" $((before + 1))
  e2e_log "ticked search added a window: $((before + 1)) in all"
}
