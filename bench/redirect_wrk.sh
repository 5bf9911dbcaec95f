#!/usr/bin/env bash
# Benchmark: velora-redirect against nginx answering `return 302` to a fixed
# address, side by side in one run, with wrk. Each server runs on one core
# (taskset), wrk on another. Reports requests/s and p99 latency per point
# (median of the rounds) and velora-redirect's peak resident memory; asserts
# nothing.
#
#   BUILD_DIR=build bench/redirect_wrk.sh
#
# Points: keep-alive with 16 and 64 connections, a new connection per request
# with 16. DURATION (default 10 s per point) and ROUNDS (default 3) change the
# run; SERVER_CPU and CLIENT_CPU the cores (default 1 and 0). Needs wrk and
# nginx (nginx-light), both from Debian.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
exe=${VELORA_REDIRECT_EXE:-$build/server/velora-redirect}
duration=${DURATION:-10}
rounds=${ROUNDS:-3}
server_cpu=${SERVER_CPU:-1}
client_cpu=${CLIENT_CPU:-0}

for tool in wrk nginx taskset python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh --dev installs it)" >&2; exit 2; }
done
[[ -x $exe ]] || { echo "no velora-redirect at $exe; build first (BUILD_DIR=...)" >&2; exit 2; }

source "$root/bench/scratch.sh"
bench_scratch velora-bench

target='/eb/eb.asp?v=1.0&encvar=SF%7Cred+shoes%7CSTD%7C1%7CAT%7C1%7CSO%7C2%7CSI%7C20081%7CMaxP%7C24%7CMinP%7C10%7CPP%7C0%7CRPP%7C50%7CGIF%7C0'
location='https://www.ebay.com/sch/i.html?_nkw=red+shoes&LH_TitleDesc=1&_sacat=20081&LH_Auction=1&_sop=15&_udlo=10&_udhi=24&_ipg=60'


# velora-redirect, one core, one thread; its access log goes to a file as
# nginx's does.
printf '[server]\nthreads = 1\n' >"$work/redirect.ini"
taskset -c "$server_cpu" "$exe" --config "$work/redirect.ini" --listen 127.0.0.1:0 >"$work/velora.log" 2>"$work/velora.err" &
velora_pid=$!
pids+=("$velora_pid")
for _ in $(seq 100); do [[ -s $work/velora.log ]] && break; sleep 0.05; done
velora_addr=$(head -1 "$work/velora.log")
[[ -n $velora_addr ]] || { echo "velora-redirect did not start: $(cat "$work/velora.err")" >&2; exit 1; }

# nginx, one worker on the same core, the same access logging, keep-alive
# without a request limit (as velora-redirect has none).
nginx_port=$(free_port)
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<EOF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log $work/nginx/access.log;
  keepalive_requests 100000000;
  keepalive_timeout 60s;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    location / { return 302 '$location'; }
  }
}
EOF
taskset -c "$server_cpu" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" 2>"$work/nginx/stderr" &
pids+=("$!")
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break
  sleep 0.05
done

# Both must answer the same redirect before anything is measured.
check() {
  local answer
  answer=$(curl -sS -o /dev/null -w '%{http_code} %{redirect_url}' "http://$1$target")
  [[ $answer == "302 $location" ]] || { echo "$2 answered '$answer'" >&2; exit 1; }
}
check "$velora_addr" velora-redirect
check "127.0.0.1:$nginx_port" nginx

# One wrk run: prints "requests/s p99-in-ms".
run_wrk() {
  local address=$1 connections=$2 close=$3 out
  local extra=()
  [[ $close == yes ]] && extra=(-H "Connection: close")
  out=$(taskset -c "$client_cpu" wrk -t1 -c"$connections" -d"${duration}s" --latency "${extra[@]}" "http://$address$target")
  local rps p99
  rps=$(awk '/^Requests\/sec:/ { print $2 }' <<<"$out")
  p99=$(awk '$1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v) } else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 } print v }' <<<"$out")
  if grep -q 'Non-2xx or 3xx' <<<"$out" || grep -q 'Socket errors' <<<"$out"; then
    echo "  note ($address, $connections, close=$close): $(grep -E 'Non-2xx|Socket errors' <<<"$out" | tr -s ' ')" >&2
  fi
  echo "$rps $p99"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

points=("keep-alive 16|16|no" "keep-alive 64|64|no" "new connection per request 16|16|yes")
declare -A results
for ((round = 1; round <= rounds; round++)); do
  for point in "${points[@]}"; do
    IFS='|' read -r name connections close <<<"$point"
    # The order alternates, so a change in the machine's load between the two
    # runs of a pair does not always favour the same server.
    order=(nginx velora)
    ((round % 2 == 0)) && order=(velora nginx)
    for server in "${order[@]}"; do
      if [[ $server == nginx ]]; then address=127.0.0.1:$nginx_port; else address=$velora_addr; fi
      read -r rps p99 < <(run_wrk "$address" "$connections" "$close")
      results["$name|$server|rps"]+="$rps "
      results["$name|$server|p99"]+="$p99 "
      eval "last_$server=\$rps"
      echo "round $round, $name, $server: $rps requests/s, p99 $p99 ms" >&2
    done
    # The ratio of the pair measured back to back (the machine may be shared).
    results["$name|pair"]+="$(awk -v v="$last_velora" -v n="$last_nginx" 'BEGIN { printf "%.3f", v / n }') "
  done
done

peak_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$velora_pid/status")

echo
echo "wrk, ${duration} s per point, median of $rounds rounds; servers on core $server_cpu, wrk on core $client_cpu"
echo
echo "| point | nginx req/s | velora-redirect req/s | ratio | paired ratio | nginx p99 ms | velora-redirect p99 ms | p99 ratio |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for point in "${points[@]}"; do
  IFS='|' read -r name _ _ <<<"$point"
  n_rps=$(tr ' ' '\n' <<<"${results["$name|nginx|rps"]}" | grep . | median)
  v_rps=$(tr ' ' '\n' <<<"${results["$name|velora|rps"]}" | grep . | median)
  n_p99=$(tr ' ' '\n' <<<"${results["$name|nginx|p99"]}" | grep . | median)
  v_p99=$(tr ' ' '\n' <<<"${results["$name|velora|p99"]}" | grep . | median)
  pair=$(tr ' ' '\n' <<<"${results["$name|pair"]}" | grep . | median)
  awk -v name="$name" -v nr="$n_rps" -v vr="$v_rps" -v np="$n_p99" -v vp="$v_p99" -v pr="$pair" 'BEGIN {
    printf "| %s | %.0f | %.0f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", name, nr, vr, vr / nr, pr, np, vp, (np > 0 ? vp / np : 0) }'
done
echo
echo "ratio: of the medians; paired ratio: median of each round's velora/nginx pair. Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "velora-redirect peak resident memory (VmHWM) over the run: $((peak_kib / 1024)) MiB ($peak_kib KiB)"
