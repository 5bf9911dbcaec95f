#!/usr/bin/env bash
# Redoes the screenshots in docs/screenshots/ from the built program: the main
# window (empty, and with the saved-searches panel open), the options window
# and the about window. Runs under its own Xvfb unless DISPLAY is given, with
# temporary XDG folders holding a few sample saved searches, so it neither
# needs nor touches a desktop session or the user's options.
#
# Usage: scripts/screenshots.sh [BUILD-DIR]   (default: build)
#        SCREENSHOT_DISPLAY=:5 scripts/screenshots.sh   (use that X server)
# A desktop session's own DISPLAY is not used unless given that way: its theme,
# fonts and window manager would make the pictures differ from run to run.
# Needs: xvfb, xdotool, imagemagick (import), fonts-dejavu-core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
exe=${VELORA_EXE:-$build/app/ZivavovUri}
out=$root/docs/screenshots
timeout=15

if [[ ! -x $exe ]]; then
  echo "screenshots: no program at $exe; build it first (scripts/build.sh)" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velora-shots.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# An X server of our own on a free display (Xvfb picks it and tells us).
if [[ -n ${SCREENSHOT_DISPLAY:-} ]]; then
  export DISPLAY=$SCREENSHOT_DISPLAY
else
  source "$root/scripts/xvfb.sh"
  velora_start_xvfb
  pids+=("$VELORA_XVFB_PID")
fi

# A fresh user with a few saved searches and a chosen location.
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_CONFIG_DIRS=$scratch/etc/xdg XDG_CURRENT_DESKTOP=
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb VELORA_REDIRECT_HOST=redirect.test
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS BROWSER || true
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/ZivavovUri" "$XDG_CACHE_HOME" "$XDG_CONFIG_DIRS" "$HOME/Desktop"
printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
saved_search() {  # SECTION PHRASE
  printf '[%s]\nSF=%s\nSTD=0\nAT=0\nSO=0\nSI=0\nSI2=-1\nMaxP=\nMinP=\nPP=0\nNW=0\nLOI=0\nGIF=0\nRPP=0\n' "$1" "$2"
}
{
  printf '[Global]\nLocation=1\nLocationIDX=0\n'
  printf '[SavedSearches]\nred shoes=200637954\nvintage camera=2006312101530\nmountain bike=20064220455\n'
  saved_search 200637954 'red shoes'
  saved_search 2006312101530 'vintage camera'
  saved_search 20064220455 'mountain bike'
} >"$XDG_DATA_HOME/ZivavovUri/options.ini"

# Prints the id of the first visible window whose title matches, waiting for it.
wait_window() {
  local deadline=$((SECONDS + timeout)) ids
  while ((SECONDS < deadline)); do
    ids=$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)
    if [[ -n $ids ]]; then
      printf '%s\n' "${ids%%$'\n'*}"
      return 0
    fi
    sleep 0.1
  done
  echo "screenshots: no window titled /$1/ within ${timeout}s" >&2
  return 1
}
# There is no window manager to hand out the focus: give it, then let Qt settle.
focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.4
}
shoot() {  # WINDOW-ID NAME
  sleep 0.5  # let the window finish painting
  import -window "$1" "$scratch/$2.png"
  # Drop the time stamps and tool names so that an unchanged window gives an
  # unchanged file.
  convert "$scratch/$2.png" -strip -define png:exclude-chunks=date,time "$out/$2.png"
  echo "  docs/screenshots/$2.png ($(identify -format '%wx%h' "$out/$2.png"))"
}
# The buttons have no shortcuts; they are reached with Shift+Tab from the
# phrase box, which has the focus at start: the focus chain wraps to the last
# button (Cancel), then Options, Save Search, Set As Defaults, About, Jump to
# eBay, Load Search.
press_button() {  # WINDOW-ID STEPS-BACK
  focus "$1"
  xdotool key --window "$1" --delay 60 --repeat "$2" shift+Tab
  xdotool key --window "$1" space
}
start() {
  "$exe" "$@" >"$scratch/stdout" 2>"$scratch/stderr" &
  pids+=($!)
}
# Ends the running copy and waits until its windows are gone, so that the next
# search for a window cannot find one of them.
stop() {
  kill "${pids[-1]}" 2>/dev/null || true
  wait "${pids[-1]}" 2>/dev/null || true
  local deadline=$((SECONDS + timeout))
  while xdotool search --onlyvisible --name '^Velora : eBay' >/dev/null 2>&1; do
    ((SECONDS < deadline)) || { echo "screenshots: a window stayed after the program ended" >&2; return 1; }
    sleep 0.1
  done
}

mkdir -p "$out"
echo "Screenshots on display $DISPLAY:"

start 'red shoes'
main=$(wait_window '^Velora : eBay - A Fast')
focus "$main"
shoot "$main" main-window

press_button "$main" 2
options=$(wait_window 'Velora : eBay - Options')
shoot "$options" options-window
stop

start 'red shoes'
main=$(wait_window '^Velora : eBay - A Fast')
press_button "$main" 5
about=$(wait_window 'Velora : eBay - About')
shoot "$about" about-window

stop
start
main=$(wait_window '^Velora : eBay - A Fast')
press_button "$main" 7
sleep 0.5
shoot "$main" saved-searches
stop
