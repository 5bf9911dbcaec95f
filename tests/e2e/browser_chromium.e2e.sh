#!/usr/bin/env bash
# Chromium, headless, with what the options window's buttons install: the
# host manifest and the External Extensions entry bring in the shipped CRX at
# the browser's start. Through the extension's own handlers, the selection
# entry starts the real program with the phrase (Enter then searches), the
# keyword opens the search in the tab, and the host answers "address". While
# "vel tea" is typed the keyword suggests the matching saved searches, their
# names escaped for Chromium's markup, and picking one loads its address.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/browser_lib.sh"
e2e_setup
e2e_need_display
browser_need chromium

# The search goes to a capture server on loopback, so the keyword's page
# load can be seen without any network.
capture_record=$E2E_ROOT/out/captured
e2e_start_capture_server "$capture_record"
export VELORA_REDIRECT_HOST=$E2E_CAPTURE_HOST

e2e_options <<'INI'
[Global]
Location=-15
LocationIDX=4
[Default]
SF=stored phrase
SO=2
SECID=3
[SavedSearches]
Teapots=2026121101
Vintage lamps=2026121102
Tea towels=2026121103
Tea <b>&</b> "cosy" 🫖=2026121104
[2026121101]
SF=teapot
STD=1
[2026121102]
SF=lamp
[2026121103]
SF=tea towel
SO=1
MaxP=20
[2026121104]
SF=cosy
INI

# Chromium was never started in this home: the buttons make the folders it
# will use, and it finds the extension at its first start.
[[ ! -e $XDG_CONFIG_HOME/chromium ]] || e2e_fail "the home is not a new user's"
browser_install_both
id=$(cat "$E2E_PROGRAM_DIR/extension-id")
host_file=$XDG_CONFIG_HOME/chromium/NativeMessagingHosts/$E2E_HOST_NAME.json
external_file="$XDG_CONFIG_HOME/chromium/External Extensions/$id.json"
[[ -f $host_file && -f $external_file ]] || e2e_fail "the install step wrote no Chromium files"
grep -q "\"chrome-extension://$id/\"" "$host_file" || e2e_fail "the host manifest does not allow $id"

phrase=$'  -sk9 200637954\n\t--help  '
cleaned='-sk9 200637954 --help'
browser_drive chromium --user-data-dir "$XDG_CONFIG_HOME/chromium" --extension-id "$id" \
  --wait-file "$capture_record" --wait-lines 2 ping "select:$phrase" "address:red shoes" "keyword:red shoes" \
  "suggest:tea" "choose:TEA|Tea towels|newForegroundTab"

browser_expect_json 1 '{"ok":true,"version":"1.0.0","button":true,"menu":true}'
browser_expect_json 2 '{"ok":true}'
expected=$("$VELORA_EXE" --print-url --phrase red shoes)
browser_expect_json 3 "{\"ok\":true,\"address\":\"$expected\"}"
browser_expect_json 4 "{\"ok\":true,\"address\":\"$expected\"}"
e2e_wait_until "the keyword's page load" grep -q . "$capture_record"
e2e_assert_eq "$(head -1 "$capture_record")" "/${expected#http://*/}" "page the keyword opened"

# The saved searches that "tea" starts a word of, in the file's order, and
# the default suggestion; each suggestion's text is the driver's to pick.
descriptions=$(browser_result 5 | python3 -c 'import json,sys; print("\n".join(s["description"] for s in json.load(sys.stdin)))')
e2e_assert_eq "$descriptions" 'Saved search: Teapots
Saved search: Tea towels
Saved search: Tea &lt;b&gt;&amp;&lt;/b&gt; &quot;cosy&quot; 🫖' "suggestions for 'vel tea'"
expected=$("$VELORA_EXE" --print-url -sk9 2026121103)
browser_expect_json 6 "{\"ok\":true,\"address\":\"$expected\"}"
e2e_assert_eq "$(grep -v '^/favicon' "$capture_record" | sed -n 2p)" "/${expected#http://*/}" "page the saved search opened"

browser_expect_started_with "$cleaned"

# Uninstalling both removes exactly what was written.
browser_uninstall_both
[[ ! -e $host_file && ! -e $external_file && ! -e $HOME/.mozilla/native-messaging-hosts/$E2E_HOST_NAME.json ]] ||
  e2e_fail "uninstalling left browser files behind"
