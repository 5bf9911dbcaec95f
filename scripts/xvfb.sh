# Sourced by the scripts that need an X display of their own (tests, CI,
# screenshots, benchmarks).
#
# velora_start_xvfb: starts Xvfb on a free display (Xvfb picks it and tells us
# through -displayfd), exports DISPLAY and sets VELORA_XVFB_PID; the caller
# stops it. -noreset keeps the server up when its last client leaves, so
# programs started one after another meet the same server.
velora_start_xvfb() {
  local numberFile
  numberFile=$(mktemp "${TMPDIR:-/tmp}/velora-xvfb.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
  VELORA_XVFB_PID=$!
  local _
  for _ in $(seq 100); do [[ -s $numberFile ]] && break; sleep 0.1; done
  if [[ ! -s $numberFile ]]; then
    rm -f "$numberFile"
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=:$(head -1 "$numberFile")
  export DISPLAY
  rm -f "$numberFile"
}

# velora_start_wm LOG SECONDS: starts openbox on $DISPLAY (size limits kept,
# activation handed over as on a desktop), its output in LOG, and waits up
# to SECONDS for it to take the screen. Sets VELORA_WM_PID, which the caller
# stops; returns 1 when it did not come up.
velora_start_wm() {
  openbox --replace --sm-disable >"$1" 2>&1 &
  VELORA_WM_PID=$!
  local deadline=$((SECONDS + $2))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
