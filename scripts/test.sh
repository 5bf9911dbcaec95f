#!/usr/bin/env bash
# Builds Velora with its tests and runs them all. Window tests draw offscreen;
# the end-to-end tests need an X display, so one is started when none is set.
#
# The tests never touch the user's own folders: they run with a home and XDG
# folders of their own, removed afterwards, and the run fails if the program's
# folders appeared in the real home (the user database's, which no variable
# moves) while it ran.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DVELORA_BUILD_TESTS=ON "$@"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velora-test-home.XXXXXX")
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
  source "$root/scripts/xvfb.sh"
  velora_start_xvfb
  xvfb_pid=$VELORA_XVFB_PID
fi

real_home=$(getent passwd "$(id -u)" | cut -d: -f6)
ours=("$real_home/.local/share/ZivavovUri" "$real_home/.config/ZivavovUri")
before=$(ls -d "${ours[@]}" 2>/dev/null || true)

cd "${BUILD_DIR:-$root/build}"
status=0
env HOME="$scratch" XDG_DATA_HOME="$scratch/.local/share" XDG_CONFIG_HOME="$scratch/.config" \
  XDG_CACHE_HOME="$scratch/.cache" ctest --output-on-failure -j"$(nproc)" --timeout 300 || status=$?

after=$(ls -d "${ours[@]}" 2>/dev/null || true)
if [[ $after != "$before" ]]; then
  echo "The tests made folders in the real home: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')" >&2
  status=1
fi
exit "$status"
