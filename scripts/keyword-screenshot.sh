#!/usr/bin/env bash
# Redoes docs/screenshots/keyword-suggestions.png: Chromium's address bar with
# "vel tea" typed and the extension suggesting the matching saved searches.
# Runs Chromium (not headless) under its own Xvfb with temporary XDG folders,
# the built extension loaded unpacked (its key keeps the id the host allows)
# and the built velora-native-host, so it neither needs nor touches the
# user's browser profile or options. Nothing leaves the machine: every
# connection but loopback goes to a closed local port.
#
# Usage: scripts/keyword-screenshot.sh [BUILD-DIR]   (default: build)
# Needs: chromium, xvfb, xdotool, imagemagick (import).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
program_dir=$build/app
out=$root/docs/screenshots/keyword-suggestions.png
for file in velora-native-host extension-id velora-extension/manifest.json; do
  [[ -e $program_dir/$file ]] || { echo "keyword-screenshot: no $program_dir/$file; build first" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velora-keyword-shot.XXXXXX")
pids=()
cleanup() {
  local pid
  # Chromium runs in a process group of its own (setsid), ended as a whole.
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

source "$root/scripts/xvfb.sh"
velora_start_xvfb
pids+=("$VELORA_XVFB_PID")

export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_CONFIG_DIRS=$scratch/etc/xdg XDG_CURRENT_DESKTOP='' XDG_RUNTIME_DIR=$scratch/run
export LC_ALL=C.UTF-8 VELORA_REDIRECT_HOST=redirect.test
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS BROWSER || true
mkdir -p "$XDG_DATA_HOME/ZivavovUri" "$XDG_CONFIG_HOME/chromium/NativeMessagingHosts" "$XDG_CACHE_HOME"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"

cat >"$XDG_DATA_HOME/ZivavovUri/options.ini" <<'INI'
[SavedSearches]
Teapots=2026121101
Vintage lamps=2026121102
Tea towels=2026121103
Green tea caddies=2026121104
Tea & coffee <mugs>=2026121105
[2026121101]
SF=teapot
[2026121102]
SF=lamp
[2026121103]
SF=tea towel
SO=1
[2026121104]
SF=tea caddy
[2026121105]
SF=mug
INI

# What the options window's integration buttons write for Chromium.
id=$(cat "$program_dir/extension-id")
cat >"$XDG_CONFIG_HOME/chromium/NativeMessagingHosts/io.velora.native_host.json" <<JSON
{
  "name": "io.velora.native_host",
  "description": "Velora fast search",
  "path": "$program_dir/velora-native-host",
  "type": "stdio",
  "allowed_origins": ["chrome-extension://$id/"]
}
JSON

setsid chromium --no-sandbox --test-type --disable-gpu --no-first-run --no-default-browser-check \
  --disable-background-networking --disable-component-update --disable-sync --password-store=basic \
  --user-data-dir="$XDG_CONFIG_HOME/chromium" --load-extension="$program_dir/velora-extension" \
  --proxy-server=socks5://127.0.0.1:9 --window-position=0,0 --window-size=900,420 about:blank \
  >"$scratch/chromium.log" 2>&1 &
pids+=($!)

window=$(timeout 60 xdotool search --sync --onlyvisible --class chromium | head -1)
sleep 3  # the extension's worker registers the keyword
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+l
sleep 0.5
xdotool type --delay 80 "vel"
xdotool key space
sleep 0.5
xdotool type --delay 80 "tea"
sleep 2
import -window root -crop 900x420+0+0 +repage "$out"
echo "wrote $out"
