#!/usr/bin/env bash
# Firefox ESR, headless, for a new user: the profile is made by Firefox
# itself in an empty home (below ~/.config/mozilla, with no ~/.mozilla), the
# options window's buttons install the host manifest, and the shipped XPI
# runs as a temporary add-on. Through the extension's own handlers, the
# selection entry starts the real program with the phrase (Enter then
# searches) and the host answers "address" with the site's own search page
# (no redirect service configured), "list" with the saved
# searches a prefix matches, and "address" for a saved search; the keyword's
# suggestions show names as plain text.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/browser_lib.sh"
e2e_setup
e2e_need_display
browser_need firefox-esr

export VELORA_REDIRECT_HOST=

e2e_options <<'INI'
[Default]
SF=stored phrase
SO=1
RPP=2
SECID=3
[SavedSearches]
Teapots=2026121101
Vintage lamps=2026121102
Tea <b>&</b> "cosy" 🫖=2026121104
Broken tea=2026121105
[2026121101]
SF=teapot
STD=1
[2026121102]
SF=lamp
[2026121104]
SF=cosy
[2026121105]
SF=kettle
MinP=9
MaxP=5
INI

# Firefox makes its profile where a new user's Firefox does. It still looks
# for native hosts only below ~/.mozilla.
MOZ_HEADLESS=1 timeout --kill-after=5 60 firefox-esr -CreateProfile velora-e2e \
  >"$E2E_ROOT/out/create-profile" 2>&1 || e2e_fail "firefox-esr -CreateProfile failed"
profile_path=$(sed -n 's/^Path=\(.*velora-e2e\)$/\1/p' "$XDG_CONFIG_HOME/mozilla/firefox/profiles.ini")
[[ -n $profile_path ]] || e2e_fail "Firefox made no profile below $XDG_CONFIG_HOME/mozilla/firefox"
profile=$XDG_CONFIG_HOME/mozilla/firefox/$profile_path
[[ $profile_path == /* ]] && profile=$profile_path
[[ ! -e $HOME/.mozilla ]] || e2e_fail "this Firefox made ~/.mozilla; the new-user case is not tested"

browser_install_both
host_file=$HOME/.mozilla/native-messaging-hosts/$E2E_HOST_NAME.json
[[ -f $host_file ]] || e2e_fail "the install step wrote no Firefox host manifest for a profile below ~/.config"
grep -q '"allowed_extensions": \["velora@velora.example"\]' "$host_file" ||
  e2e_fail "the Firefox host manifest does not allow the add-on"
# Chromium is installed but was never started: its files are in place for
# its first start.
chromium_files=("$XDG_CONFIG_HOME/chromium/NativeMessagingHosts/$E2E_HOST_NAME.json"
  "$XDG_CONFIG_HOME/chromium/External Extensions/$(cat "$E2E_PROGRAM_DIR/extension-id").json")
if command -v chromium >/dev/null; then
  for file in "${chromium_files[@]}"; do
    [[ -f $file ]] || e2e_fail "Chromium is installed but $file was not written"
  done
fi

phrase=$'red\u00a0shoes\r\n--print-url'
cleaned='red shoes --print-url'
browser_drive firefox --profile "$profile" --xpi "$E2E_PROGRAM_DIR/velora.xpi" \
  --addon-id velora@velora.example ping "select:$phrase" "address:red shoes" \
  "list:TEA" "saved:2026121101" "saved:2026121105" "suggest:tea"

browser_expect_json 1 '{"ok":true,"version":"1.0.0","button":true,"menu":true}'
browser_expect_json 2 '{"ok":true}'
expected=$("$VELORA_EXE" --print-url --phrase red shoes)
[[ $expected == https://www.ebay.com/sch/* ]] || e2e_fail "not the site's search page: $expected"
browser_expect_json 3 "{\"ok\":true,\"address\":\"$expected\"}"
browser_expect_json 4 '{"ok":true,"searches":[{"name":"Teapots","id":"2026121101"},{"name":"Tea <b>&</b> \"cosy\" 🫖","id":"2026121104"},{"name":"Broken tea","id":"2026121105"}]}'
expected=$("$VELORA_EXE" --print-url -sk9 2026121101)
browser_expect_json 5 "{\"ok\":true,\"address\":\"$expected\"}"
refusal=$("$VELORA_EXE" --print-url -sk9 2026121105 2>&1 >/dev/null) && e2e_fail "the broken search was not refused"
[[ $(browser_result 6) == '{"ok":false,"error":"'*"$(printf '%s' "${refusal%%$'\n'*}" | sed 's/"/\\"/g')"* ]] ||
  e2e_fail "the broken search answered '$(browser_result 6)', the program said '$refusal'"
descriptions=$(browser_result 7 | python3 -c 'import json,sys; print("\n".join(s["description"] for s in json.load(sys.stdin)))')
e2e_assert_eq "$descriptions" 'Saved search: Teapots
Saved search: Tea <b>&</b> "cosy" 🫖
Saved search: Broken tea' "Firefox suggestions for 'vel tea'"

browser_expect_started_with "$cleaned"

# Both removed: the host manifest goes, and the extension says why on its
# badge.
browser_uninstall_both
for file in "$host_file" "${chromium_files[@]}"; do
  [[ ! -e $file ]] || e2e_fail "uninstalling left $file"
done
browser_drive firefox --profile "$profile" --xpi "$E2E_PROGRAM_DIR/velora.xpi" \
  --addon-id velora@velora.example ping badge
[[ $(browser_result 1) == '{"ok":false,"error":"Velora'"'"'s browser helper does not answer ('* ]] ||
  e2e_fail "ping without a host answered '$(browser_result 1)'"
browser_expect_json 2 '"!"'
