#!/usr/bin/env bash
# wine-run.sh PREFIX DLLDIRS PROGRAM [ARGS...]: runs a Windows program under
# Wine in PREFIX (made on first use), with the folders of DLLDIRS (":"
# separated) on its DLL search path, the way CTest needs it. Plain `wine` per test is
# slow (a new wineserver and the prefix's services each time), and the
# services it starts inherit CTest's output pipe, so CTest waits for them. So
# one persistent wineserver is kept alive and the services are started once
# with their output sent to /dev/null, under a lock shared by all parallel
# tests. The wineserver ends 30 s after the last program; scripts/test-windows.sh
# stops it at once.
set -euo pipefail
prefix=$1
dlldirs=$2
shift 2
winepath=
IFS=: read -ra dirs <<<"$dlldirs"
for d in "${dirs[@]}"; do winepath+="Z:${d//\//\\};"; done
export WINEPATH="${winepath}${WINEPATH:-}"
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
# No Mono or Gecko installers (the tests need neither, and there is no
# network), and no menu entries written for the desktop.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
# Wine links the prefix's Desktop and documents to the home folder's: a home
# of the prefix's own keeps every test away from the user's.
export HOME=$prefix-home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_DESKTOP_DIR=$HOME/Desktop
unset XDG_CONFIG_DIRS XDG_DATA_DIRS
mkdir -p "$prefix" "$HOME/Desktop"
{
  flock 9
  if [[ ! -f $prefix/system.reg ]]; then
    # A new prefix is made whole before anything runs in it: wineboot leaves
    # part of its set-up (COM classes, the installer service) to processes
    # that outlive it, and a server stopped meanwhile would leave the prefix
    # without them for good. Its own short-lived server ends when all is done.
    wine wineboot -i </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
  fi
  pidfile=$prefix/.wineserver.pid
  pid=$(cat "$pidfile" 2>/dev/null || true)
  if [[ -z $pid ]] || ! kill -0 "$pid" 2>/dev/null || [[ $(cat /proc/"$pid"/comm 2>/dev/null) != wineserver* ]]; then
    setsid wineserver -f -p30 </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$pidfile"
    # The prefix on first use, then its services, detached from our output.
    wine wineboot -i </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$prefix.lock"
exec wine "$@"
