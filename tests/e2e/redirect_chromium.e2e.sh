#!/usr/bin/env bash
# A search through the redirect service in a real browser: Debian's chromium,
# headless under the test's X display, is the default browser of a temporary
# XDG tree. Velora, pointed at a velora-redirect on a free loopback port, runs
# a saved search; the service's site address is a small capture server on
# loopback standing in for the auction site, which must receive the site's
# search request, so the browser really followed the redirect. Nothing leaves
# the machine.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_display

redirect_exe=${VELORA_REDIRECT_EXE:-$(dirname "$VELORA_EXE")/../server/velora-redirect}
[[ -x $redirect_exe ]] || e2e_fail "no velora-redirect at $redirect_exe"
chromium=$(command -v chromium || true)
[[ -n $chromium ]] || e2e_fail "chromium is missing (scripts/deps.sh installs it)"
E2E_TIMEOUT=60  # a cold browser start under a loaded CI machine

# --- The site stand-in: records each request's path, answers a small page. ---
capture_log=$E2E_ROOT/out/capture
: >"$capture_log"
python3 - "$capture_log" >"$E2E_ROOT/out/capture.port" 2>"$E2E_ROOT/out/capture.err" <<'PY' &
import http.server, sys
log = sys.argv[1]
class Capture(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log, "a") as f:
            f.write(self.path + "\n")
        body = b"<!DOCTYPE html><title>results</title><p>results</p>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Capture)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
E2E_PIDS+=($!)
e2e_wait_until "the capture server's port" test -s "$E2E_ROOT/out/capture.port"
capture_port=$(head -1 "$E2E_ROOT/out/capture.port")

# --- The redirect service, its site address the capture server. ---
printf '[server]\nthreads = 1\n' >"$E2E_ROOT/redirect.ini"
"$redirect_exe" --config "$E2E_ROOT/redirect.ini" --listen 127.0.0.1:0 \
  --site "http://127.0.0.1:$capture_port/sch/i.html" >"$E2E_ROOT/out/redirect" 2>"$E2E_ROOT/out/redirect.err" &
E2E_PIDS+=($!)
e2e_wait_until "velora-redirect's address" test -s "$E2E_ROOT/out/redirect"
redirect_address=$(head -1 "$E2E_ROOT/out/redirect")
export VELORA_REDIRECT_HOST=$redirect_address

# --- chromium as the default browser. The wrapper records its process id, so
# the browser and everything it starts end with the test (its own process group).
browser_pid_file=$E2E_ROOT/out/chromium.pid
wrapper=$E2E_ROOT/bin/chromium-headless
cat >"$wrapper" <<EOF
#!/bin/sh
echo \$\$ >'$browser_pid_file'
exec '$chromium' --headless=new --no-sandbox --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --disable-default-apps --no-default-browser-check --user-data-dir='$E2E_ROOT/chromium-profile' "\$@"
EOF
chmod 0755 "$wrapper"
for dir in "$XDG_DATA_HOME/applications" "$E2E_ROOT/share/applications"; do
  cat >"$dir/velora-chromium.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Chromium (test)
Exec=setsid $wrapper %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;
NoDisplay=true
EOF
done
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOF
[Default Applications]
x-scheme-handler/http=velora-chromium.desktop
x-scheme-handler/https=velora-chromium.desktop
text/html=velora-chromium.desktop
EOF
stop_browser() {
  local pid
  [[ -s $browser_pid_file ]] || return 0
  pid=$(cat "$browser_pid_file")
  kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
}
trap 'status=$?; stop_browser; (exit $status); e2e_cleanup' EXIT

# --- A saved search, run as a desktop launcher runs it. ---
e2e_options <<INI
[SavedSearches]
red shoes=200637954
$(e2e_red_shoes_section)
INI
redirect_url=$("$VELORA_EXE" --print-url -sk9 200637954)
[[ $redirect_url == "http://$redirect_address/eb/eb.asp?v=1.0&encvar="* ]] ||
  e2e_fail "the search address does not go to the test's service: $redirect_url"
e2e_start -sk9 200637954
e2e_wait_exit
e2e_assert_eq "$E2E_STATUS" 0 "exit status of the quick search"

expected='/sch/i.html?_nkw=red+shoes&LH_TitleDesc=1&_sacat=0&LH_Auction=1&_sop=15&_udlo=10&_udhi=25&_ipg=60'
e2e_wait_until "the capture server receiving the site's search request" grep -qxF -- "$expected" "$capture_log"
# The service saw the redirect request, and logged the path without the search.
# The log has a writer of its own, a moment behind the answer.
e2e_wait_until "velora-redirect logs the redirect" grep -q '"GET /eb/eb.asp" 302 ' "$E2E_ROOT/out/redirect"
grep -q 'encvar' "$E2E_ROOT/out/redirect" && e2e_fail "the access log holds the search itself"
e2e_log "chromium followed the redirect to $expected"
