#!/usr/bin/env bash
# Only the context menu entry installed: the extension's toolbar button is
# greyed out, and its tooltip (in real Chromium and Firefox ESR) and its
# options page say why and what installs it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/browser_lib.sh"
e2e_setup
e2e_need_display
browser_need chromium firefox-esr

browser_install menu
browser_registry_lacks button || e2e_fail "the toolbar button was installed too"

# shellcheck disable=SC1111  # the extension's own curly quotes, on purpose
missing="The toolbar button is not installed, so the toolbar button and Alt+Shift+U do nothing. \
Velora's Options window installs it with “Install IE Quick Launch Button” (this needs administrator rights)."
state='{"ok":true,"version":"1.0.0","button":false,"menu":true}'
# Step N's answer as plain text (the drivers escape differently).
text_of() { browser_result "$1" | python3 -c 'import json, sys; print(json.load(sys.stdin))'; }

id=$(cat "$E2E_PROGRAM_DIR/extension-id")
browser_drive chromium --user-data-dir "$XDG_CONFIG_HOME/chromium" --extension-id "$id" ping title
browser_expect_json 1 "$state"
e2e_assert_eq "$(text_of 2)" "Velora fast search: $missing" "the toolbar button's tooltip"

browser_drive firefox --profile "$E2E_ROOT/firefox-profile" --xpi "$E2E_PROGRAM_DIR/velora.xpi" \
  --addon-id velora@velora.example ping title page
browser_expect_json 1 "$state"
e2e_assert_eq "$(text_of 2)" "Velora fast search: $missing" "the toolbar button's tooltip"
page=$(text_of 3)
[[ $page == *"Toolbar button: not installed"*"Context menu entry: installed"*"$missing"* ]] ||
  e2e_fail "the options page does not say why the toolbar button does nothing: $page"
[[ $page != *"Install them with the two buttons"* ]] || e2e_fail "the options page asks for both buttons: $page"
e2e_log "passed"
