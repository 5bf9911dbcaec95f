#!/usr/bin/env bash
# Times velora-native-host.exe under Wine (reports, asserts nothing), in the
# Windows build's end-to-end prefix: ping round trips through its pipes, one
# after another in one conversation (the host's read loop and answer), and
# whole conversations of one ping (the host's start as the browser pays it).
# Usage: bench/native_host_wine.sh [ROUNDS] [STARTS]   (after scripts/build-windows.sh)
set -euo pipefail
rounds=${1:-200}
starts=${2:-5}
# shellcheck source=bench/wine_common.sh
source "$(dirname "$0")/wine_common.sh"
w_options <<<$'[Global]\nLocation=15'
mkdir -p "$W_ROOT/driver"
cp "$build/browser/velora_host_driver.exe" "$W_ROOT/driver/host-driver.exe"
cp "$VELORA_STAGE"/lib*.dll "$W_ROOT/driver/"
driver=$(w_windows_path "$W_ROOT/driver/host-driver.exe")
host=$(w_windows_path "$VELORA_STAGE/velora-native-host.exe")
id=$(sed -n 's/.*kChromiumExtensionId = "\([a-p]*\)".*/\1/p' "$build/generated/browser/ExtensionIds.h")
w_run wineboot >/dev/null 2>&1  # the prefix's services up before timing

w_run "$driver" --ping-rounds "$rounds" "$host" "chrome-extension://$id/" --parent-window=0 | tr -d '\r'
for ((i = 0; i < starts; i++)); do
  w_run "$driver" --ping-rounds 1 "$host" "chrome-extension://$id/" --parent-window=0 | tr -d '\r' |
    sed 's/^ping round trips: 1,/first ping after the start:/'
done
