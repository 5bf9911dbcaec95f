#!/usr/bin/env bash
# Chromium in a window, as the README tells a user: the extension placed by
# the integration buttons arrives at Chromium's first start with no notice to
# accept; once removed in Chromium, pressing Velora's buttons again does not
# bring it back; the README's way of lifting that block does, and so does
# Load unpacked from the shipped folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/browser_lib.sh"
e2e_setup
e2e_need_display
browser_need chromium

id=$(cat "$E2E_PROGRAM_DIR/extension-id")
prefs=$XDG_CONFIG_HOME/chromium/Default/Preferences
# The README's commands for lifting the block, with the build's program
# folder in place of the installed one.
lift_block=$(awk '/^  # With Chromium closed: lift its block/ { on = 1 } on && /^  ```$/ { exit } on { print substr($0, 3) }' \
  "$VELORA_SOURCE_DIR/README.md")
[[ -n $lift_block ]] || e2e_fail "the README gives no commands for lifting Chromium's block"
lift_block=${lift_block//\/usr\/lib\/velora/$E2E_PROGRAM_DIR}

chromium_run() {
  browser_drive chromium --window --user-data-dir "$XDG_CONFIG_HOME/chromium" --extension-id "$id" "$@"
}
# Whether Chromium's preferences hold the block on the extension.
blocked() {
  python3 - "$prefs" "$id" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
sys.exit(0 if sys.argv[2] in prefs.get("extensions", {}).get("external_uninstalls", []) else 1)
PY
}
answers='{"ok":true,"version":"1.0.0","button":true,"menu":true}'

# First start: installed and running with nothing for the user to accept.
browser_install_both
chromium_run ping remove
browser_expect_json 1 "$answers"
browser_expect_json 2 '"removed"'
blocked || e2e_fail "Chromium recorded no block after the extension was removed"

# The buttons pressed again (off, then on): the files are back, the
# extension is not.
browser_uninstall_both
browser_install_both
[[ -f "$XDG_CONFIG_HOME/chromium/External Extensions/$id.json" ]] || e2e_fail "the buttons placed no extension"
chromium_run --absent 10
browser_expect_json 1 '"absent"'

# The README's commands, with Chromium closed, then Chromium started again.
bash -c "$lift_block" || e2e_fail "the README's commands failed"
! blocked || e2e_fail "the README's commands left the block"
chromium_run ping
browser_expect_json 1 "$answers"

# Removed once more: Load unpacked from the shipped folder brings it back
# and lifts the block too.
chromium_run remove
blocked || e2e_fail "Chromium recorded no block after the second removal"
chromium_run --load-unpacked "$E2E_PROGRAM_DIR/velora-extension" ping
browser_expect_json 1 "$answers"
! blocked || e2e_fail "Load unpacked left the block"
e2e_log "passed"
