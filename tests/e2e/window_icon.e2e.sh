#!/usr/bin/env bash
# The main window carries the program's installed icon (the hicolor pictures
# of "ZivavovUri" in the data folders), so task bars show it as the menu does;
# without them the window still comes up.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display

title='^Velora : eBay - A Fast & Advanced eBay Search$'
icons=$VELORA_SOURCE_DIR/packaging/icons/hicolor

# Not installed: no icon, and no harm.
e2e_start
id=$(e2e_wait_window "$title")
xprop -id "$id" _NET_WM_ICON | grep -q 'Icon (' && e2e_fail "an icon that was never installed"
kill "$E2E_PID"
e2e_wait_exit

# Installed in the user's data folder, in three of its sizes.
for size in 16 32 48; do
  mkdir -p "$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps"
  cp "$icons/${size}x${size}/velora.png" "$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/ZivavovUri.png"
done
e2e_start
id=$(e2e_wait_window "$title")
property=$(xprop -id "$id" _NET_WM_ICON)
for size in 16 32 48; do
  grep -q "Icon ($size x $size)" <<<"$property" || e2e_fail "no ${size}x$size picture in the window icon"
done
kill "$E2E_PID"
e2e_wait_exit

e2e_log "passed"
