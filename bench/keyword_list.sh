#!/usr/bin/env bash
# Benchmark: the address-bar keyword's suggestions, from the host's side.
# The browser starts velora-native-host for every keystroke; this times one
# such start with a "list" message, from the process start until its answer
# has been read (the host is then told the browser is done), on an options
# file with 1,000 saved searches, each with its own section. Reports the
# figures (goal: answered within 100 ms); asserts nothing.
#
#   BUILD_DIR=build bench/keyword_list.sh
#
# RUNS sets the number of starts per prefix (default 200). Needs no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
export VELORA_EXE=${VELORA_EXE:-$build/app/ZivavovUri}
host=$(dirname "$VELORA_EXE")/velora-native-host
[[ -x $host ]] || { echo "no $host; build first (BUILD_DIR=...)" >&2; exit 2; }
source "$root/tests/e2e/lib.sh"
e2e_setup

# Names the way people save them: a few words, some shared ("tea" starts 1 in
# 10), some not ASCII.
python3 - >"$E2E_ROOT/options.ini" <<'PY'
words = ["tea", "vintage", "lamp", "red", "shoes", "caf\u00e9", "stra\u00dfe", "blue", "garden", "chair"]
names = [f"{words[i % 10]} {words[(i // 10) % 10]} search {i}" for i in range(1000)]
ids = [str(2026010100000 + i) for i in range(1000)]
print("[Global]\nLocation=15\nLocationIDX=3\n[SavedSearches]")
for name, id in zip(names, ids):
    print(f"{name}={id}")
for i, id in enumerate(ids):
    print(f"[{id}]\nSF={names[i]}\nSTD=1\nAT=0\nSO=2\nSI=3\nSI2=1\nMaxP=25\nMinP=\nPP=0\nNW=0\nLOI=0\nGIF=0\nRPP=1")
PY
e2e_options <"$E2E_ROOT/options.ini"
echo "options file: $(grep -c '=2026' "$E2E_OPTIONS") saved searches, $(stat -c %s "$E2E_OPTIONS") bytes"

origin="chrome-extension://$(cat "$(dirname "$VELORA_EXE")/extension-id")/"
python3 - "$host" "$origin" "${RUNS:-200}" <<'PY'
import json, os, statistics, struct, subprocess, sys, time

host, origin, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def read_exactly(fd, n):
    data = b""
    while len(data) < n:
        chunk = os.read(fd, n - len(data))
        if not chunk:
            raise RuntimeError("the host ended without an answer")
        data += chunk
    return data

def one(message):
    body = json.dumps(message).encode()
    started = time.perf_counter()
    p = subprocess.Popen([host, origin], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    p.stdin.write(struct.pack("=I", len(body)) + body)
    p.stdin.flush()
    (n,) = struct.unpack("=I", read_exactly(p.stdout.fileno(), 4))
    answer = read_exactly(p.stdout.fileno(), n)
    took = time.perf_counter() - started
    p.stdin.close()
    p.wait(timeout=10)
    return took, json.loads(answer)

for prefix in ["", "t", "tea", "tea gar", "caf\u00c9", "no such name"]:
    one({"action": "list", "prefix": prefix})  # warm-up
    times, answer = [], None
    for _ in range(runs):
        took, answer = one({"action": "list", "prefix": prefix})
        times.append(took * 1000)
    times.sort()
    print(f"list {prefix!r:16} {len(answer['searches'])} listed: mean {statistics.mean(times):.1f} ms, "
          f"median {statistics.median(times):.1f} ms, 95th {times[int(0.95 * len(times)) - 1]:.1f} ms, "
          f"max {times[-1]:.1f} ms ({runs} starts; goal <= 100 ms)")
PY
