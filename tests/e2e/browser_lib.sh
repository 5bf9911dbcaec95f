# Shared steps of the browser-extension scenarios (sourced after lib.sh).
#
# The program folder of the build holds the program, velora-native-host, the
# CRX, the XPI and extension-id, as an installed program folder does.

E2E_PROGRAM_DIR=$(dirname "$VELORA_EXE")
E2E_HOST_NAME=io.velora.native_host
E2E_DRIVER=$(dirname "${BASH_SOURCE[0]}")/browser_driver.py
E2E_BROWSER_TIMEOUT=${E2E_BROWSER_TIMEOUT:-90}

main_title='^Velora : eBay - A Fast & Advanced eBay Search$'
options_title='^Velora : eBay - Options$'

browser_need() {
  local tool
  for tool in "$@" python3; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/deps.sh installs it)"
  done
  for tool in velora-native-host velora.crx velora.xpi extension-id; do
    [[ -e $E2E_PROGRAM_DIR/$tool ]] || e2e_fail "$tool is not built beside the program"
  done
}

# The two integration buttons of the options window, pressed as a user does:
# the menu entry, then the toolbar button, each from a freshly opened window.
browser_install_both() { browser_install menu button; }

# The integration buttons named (menu, button), pressed in that order.
browser_install() {
  e2e_start
  local pid=$E2E_PID
  local which
  for which in "$@"; do
    e2e_wait_window "$main_title" >/dev/null
    e2e_key shift+Tab shift+Tab space  # back past Cancel to Options
    e2e_wait_window "$options_title" >/dev/null
    # The window opens with the focus on OK; the toolbar button's button is
    # one back, the menu entry's two.
    if [[ $which == button ]]; then e2e_key shift+Tab space; else e2e_key shift+Tab shift+Tab space; fi
    e2e_wait_until "the $which installed" browser_registry_has "$which"
    e2e_key Escape
    e2e_wait_window_gone "$options_title"
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# The same two buttons pressed again: both integrations removed.
browser_uninstall_both() {
  e2e_start
  local pid=$E2E_PID which
  for which in button menu; do
    e2e_wait_window "$main_title" >/dev/null
    e2e_key shift+Tab shift+Tab space
    e2e_wait_window "$options_title" >/dev/null
    if [[ $which == button ]]; then e2e_key shift+Tab space; else e2e_key shift+Tab shift+Tab space; fi
    e2e_wait_until "the $which removed" browser_registry_lacks "$which"
    e2e_key Escape
    e2e_wait_window_gone "$options_title"
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

browser_registry_lacks() { ! browser_registry_has "$1"; }

browser_registry_has() {
  case $1 in
    menu) grep -qsi '^"Flags"="101"' "$XDG_CONFIG_HOME/ZivavovUri/HKEY_CURRENT_USER.reg" ;;
    button) grep -qsi '^"Icon"=' "$XDG_CONFIG_DIRS/ZivavovUri/HKEY_LOCAL_MACHINE.reg" ;;
  esac
}

# The last line of the driver's output for step N (1-based), as JSON.
browser_result() { sed -n "${1}p" "$E2E_ROOT/out/driver"; }

browser_expect_json() {
  local n=$1 expected=$2 actual
  actual=$(browser_result "$n")
  [[ $actual == "$expected" ]] || e2e_fail "step $n answered '$actual', expected '$expected'"
}

# Runs the driver, bounded, and records how long the browser took.
browser_drive() {
  local started=$EPOCHREALTIME status=0
  timeout --kill-after=5 "$E2E_BROWSER_TIMEOUT" python3 "$E2E_DRIVER" "$@" --log-dir "$E2E_ROOT/out" \
    >"$E2E_ROOT/out/driver" 2>"$E2E_ROOT/out/driver.log" || status=$?
  local took
  took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  e2e_log "browser run: ${took} s (status $status)"
  sed 's/^/    /' "$E2E_ROOT/out/driver.log" >&2
  ((status == 0)) || e2e_fail "the browser driver failed (status $status)"
}

# Waits for the program the selection started, then presses Enter in its
# phrase box: the search must reach the recording browser as the command
# line would have composed it.
browser_expect_started_with() {
  local phrase=$1 expected
  expected=$("$VELORA_EXE" --print-url --phrase "$phrase")
  local before
  before=$(grep -c '^----$' "$E2E_RECORD" || true)
  e2e_wait_window "$main_title" >/dev/null
  e2e_key Return
  e2e_expect_opened "$expected" $((before + 1))
  e2e_wait_window_gone "$main_title"
}
