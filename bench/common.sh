# Shared by the benchmark scripts: paths, a temporary XDG tree with the
# recording browser as the default handler (the end-to-end tests' set-up), and
# an X display (Xvfb when none is set).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
export VELORA_EXE=${VELORA_EXE:-$build/app/ZivavovUri}
minimal_window=${MINIMAL_WINDOW:-$build/bench/velora_minimal_window}
map_timer=${MAP_TIMER:-$build/bench/velora_map_timer}

for tool in hyperfine xdg-open Xvfb xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install hyperfine xdg-utils xvfb x11-utils)" >&2; exit 2; }
done
[[ -x $VELORA_EXE ]] || { echo "no program at $VELORA_EXE; build first (BUILD_DIR=...)" >&2; exit 2; }

source "$root/tests/e2e/lib.sh"
e2e_setup

if [[ -z ${DISPLAY:-} ]]; then
  source "$root/scripts/xvfb.sh"
  velora_start_xvfb
  E2E_PIDS+=("$VELORA_XVFB_PID")
fi

# ratio JSON: mean of the first command over the mean of the second.
ratio() {
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]; print("%.3f" % (r[0]["mean"]/r[1]["mean"]))' "$1"
}
