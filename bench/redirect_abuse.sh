#!/usr/bin/env bash
# Soak: velora-redirect under two kinds of abuse, reporting figures and
# asserting nothing.
#
#  1. Pipelining clients that do not read: CONNECTIONS (default "200 500")
#     clients each send one 16 KiB batch of GET /metrics requests and read
#     nothing for HOLD seconds (default 3); then each reads all its answers and
#     lingers, connected, for 2 s. Reports the service's peak resident memory
#     (VmHWM) and its resident memory while the clients linger. The goal: 500
#     such clients peak within 48 MiB.
#  2. A standard output that nobody reads: one keep-alive client sends
#     REQUESTS (default 20000) requests one after another with a 5 s limit on
#     each answer. Reports how many were answered, the dropped log lines from
#     /metrics and how long SIGTERM takes to end the service.
#
#   BUILD_DIR=build bench/redirect_abuse.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
exe=${VELORA_REDIRECT_EXE:-$build/server/velora-redirect}
connections=${CONNECTIONS:-200 500}
hold=${HOLD:-3}
requests=${REQUESTS:-20000}

command -v python3 >/dev/null || { echo "python3 is missing" >&2; exit 2; }
[[ -x $exe ]] || { echo "no velora-redirect at $exe; build first (BUILD_DIR=...)" >&2; exit 2; }

source "$root/bench/scratch.sh"
bench_scratch velora-abuse

wait_listening() {
  for _ in $(seq 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "velora-redirect did not start: $(cat "$work/err")" >&2
  exit 1
}
printf '[server]\n' >"$work/redirect.ini"

# --- 1. Pipelining clients that do not read ------------------------------------
cat >"$work/pipeline.py" <<'EOF'
import selectors, socket, sys, time
pid, port, count, hold = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
def status(key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
request = b"GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n"
batch = request * (16384 // len(request))
clients = []
for _ in range(count):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(batch)
    clients.append(s)
end = time.monotonic() + hold
while time.monotonic() < end:
    time.sleep(0.1)
held = status("VmRSS")
# Every client reads all its answers (each ends in the counters' last line).
sel = selectors.DefaultSelector()
left = {}
for s in clients:
    s.setblocking(False)
    sel.register(s, selectors.EVENT_READ)
    left[s] = [batch.count(b"GET "), b""]
deadline = time.monotonic() + 120
marker = b'result="refused"} '
while left and time.monotonic() < deadline:
    for key, _ in sel.select(timeout=1):
        s = key.fileobj
        data = s.recv(1 << 16)
        if not data:
            sel.unregister(s); del left[s]; continue
        tail = left[s][1] + data
        left[s][0] -= tail.count(marker)
        left[s][1] = tail[-len(marker):]
        if left[s][0] <= 0:
            sel.unregister(s); del left[s]
time.sleep(2)
print(f"{held} {status('VmRSS')} {status('VmHWM')} {len(left)}")
for s in clients:
    s.close()
EOF

echo "Pipelining clients (one 16 KiB batch of GET /metrics each, unread for ${hold} s; goal: 500 peak within 48 MiB):"
echo
echo "| connections | peak RSS (VmHWM) | RSS while unread | RSS after answers read, clients lingering | clients not fully answered |"
echo "|---:|---:|---:|---:|---:|"
for n in $connections; do
  port=$(free_port)
  "$exe" --config "$work/redirect.ini" --listen "127.0.0.1:$port" >/dev/null 2>"$work/err" &
  pid=$!
  pids+=("$pid")
  wait_listening "$port"
  read -r held after peak missing < <(python3 "$work/pipeline.py" "$pid" "$port" "$n" "$hold")
  awk -v n="$n" -v p="$peak" -v h="$held" -v a="$after" -v m="$missing" \
    'BEGIN { printf "| %d | %.1f MiB | %.1f MiB | %.1f MiB | %d |\n", n, p / 1024, h / 1024, a / 1024, m }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

# --- 2. A standard output nobody reads ------------------------------------------
cat >"$work/stalled.py" <<'EOF'
import socket, sys, time
port, count = int(sys.argv[1]), int(sys.argv[2])
s = socket.create_connection(("127.0.0.1", port))
s.settimeout(5)
request = b"GET /healthz HTTP/1.1\r\nHost: a\r\n\r\n"
answered, pending = 0, b""
start = time.monotonic()
try:
    for _ in range(count):
        s.sendall(request)
        while b"ok\n" not in pending:
            data = s.recv(4096)
            if not data:
                raise OSError("closed")
            pending += data
        pending = pending[pending.index(b"ok\n") + 3:]
        answered += 1
except OSError:
    pass
elapsed = time.monotonic() - start
dropped = "-"
try:
    m = socket.create_connection(("127.0.0.1", port), timeout=5)
    m.sendall(b"GET /metrics HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n")
    text = b""
    while True:
        data = m.recv(65536)
        if not data:
            break
        text += data
    for line in text.decode().splitlines():
        if line.startswith("velora_redirect_log_lines_dropped_total "):
            dropped = line.split()[1]
except OSError:
    dropped = "no answer"
print(f"{answered} {elapsed:.2f} {dropped}")
EOF

port=$(free_port)
mkfifo "$work/stdout"
# This shell holds the pipe's reading end open and never reads it.
exec {holder}<>"$work/stdout"
"$exe" --config "$work/redirect.ini" --listen "127.0.0.1:$port" >"$work/stdout" 2>"$work/err" &
pid=$!
pids+=("$pid")
wait_listening "$port"
read -r answered elapsed dropped < <(python3 "$work/stalled.py" "$port" "$requests")
kill -TERM "$pid"
stop_start=$(date +%s.%N)
ended=no
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || { ended=yes; break; }
  sleep 0.1
done
stop_time=$(awk -v s="$stop_start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
exec {holder}<&-
echo
echo "Standard output a pipe nobody reads: $answered of $requests requests answered in $elapsed s;" \
  "log lines dropped (from /metrics): $dropped;" \
  "$([[ $ended == yes ]] && echo "SIGTERM ended the service in $stop_time s" || echo "still running $stop_time s after SIGTERM")"
