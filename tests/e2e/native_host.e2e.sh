#!/usr/bin/env bash
# velora-native-host as the browsers run it, and --phrase on the command
# line. No display is needed: the host's "address" and --print-url must give
# the same address for the same phrase and for the same saved search (or the
# same refusal), a switch-like selection stays a phrase, and the host refuses
# strangers and oversized frames.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup

host=$(dirname "$VELORA_EXE")/velora-native-host
[[ -x $host ]] || e2e_fail "velora-native-host is not built beside the program"
origin="chrome-extension://$(cat "$(dirname "$VELORA_EXE")/extension-id")/"

e2e_options <<INI
$(e2e_red_shoes_options | sed 's/^red shoes=200637954$/&\ncheap kettles=2026121105/')
[Default]
SF=stored phrase
SO=2
SECID=3
[2026121105]
SF=kettle
MinP=9
MaxP=5
INI

# Frames each JSON argument, runs the host with the caller arguments in
# HOST_ARGS, prints each answer on a line, then "status N".
ask() {
  python3 - "$host" "$@" <<'PY'
import json, struct, subprocess, sys, os
host, *messages = sys.argv[1:]
data = b""
for m in messages:
    body = m.encode()
    data += struct.pack("=I", len(body)) + body
args = os.environ["HOST_ARGS"].split("\x1f")
run = subprocess.run([host, *args], input=data, capture_output=True, timeout=20)
out = run.stdout
while out:
    (n,) = struct.unpack("=I", out[:4])
    print(out[4:4 + n].decode())
    out = out[4 + n:]
print("status", run.returncode)
PY
}

for redirect in "" "redirect.test:8080"; do
  export VELORA_REDIRECT_HOST=$redirect
  # The selection's text, as the extension sends it, against the command
  # line with the host's cleaning already done.
  while IFS='|' read -r sent cleaned; do
    expected=$("$VELORA_EXE" --print-url --phrase "$cleaned")
    export HOST_ARGS=$origin
    answer=$(ask "{\"action\":\"address\",\"phrase\":$(printf '%s' "$sent" | python3 -c 'import json,sys; print(json.dumps(sys.stdin.read()))')}")
    e2e_assert_eq "$answer" "{\"ok\":true,\"address\":\"$expected\"}
status 0" "address for '$sent' (host '$redirect')"
  done <<'CASES'
red shoes|red shoes
  -sk9 200637954 |-sk9 200637954
--help|--help
--print-url -sk9 1|--print-url -sk9 1
a	 b|a b
CASES

  # A saved search by its id: the address -sk9 ID prints, or its refusal
  # (a deleted search reads as the factory defaults, which have no phrase).
  for id in 200637954 2026121105 404; do
    answer=$(ask "{\"action\":\"address\",\"id\":\"$id\"}")
    if expected=$("$VELORA_EXE" --print-url -sk9 "$id" 2>"$E2E_ROOT/out/refusal"); then
      e2e_assert_eq "$answer" "{\"ok\":true,\"address\":\"$expected\"}
status 0" "address of saved search $id (host '$redirect')"
    else
      refusal=$(python3 -c 'import json,sys; print(json.dumps(sys.stdin.read().strip())[1:-1])' <"$E2E_ROOT/out/refusal")
      [[ $answer == '{"ok":false,"error":"'*"${refusal//\\n/\\r\\n}\"}"$'\n''status 0' ]] ||
        e2e_fail "saved search $id: host '$answer', program '$refusal'"
    fi
  done
done

e2e_assert_eq "$(ask '{"action":"list","prefix":"RED"}' '{"action":"list","prefix":"kett"}')" \
  '{"ok":true,"searches":[{"name":"red shoes","id":"200637954"}]}
{"ok":true,"searches":[{"name":"cheap kettles","id":"2026121105"}]}
status 0' "list"
export VELORA_REDIRECT_HOST=redirect.test

# --phrase: whatever follows is the phrase, switches included, cut to the
# phrase box's 100 characters; without it the same words are switches.
long=$(printf 'x%.0s' $(seq 300))
while IFS='|' read -r phrase; do
  # shellcheck disable=SC2086  # each case as separate arguments
  got=$("$VELORA_EXE" --print-url --phrase $phrase)
  want_phrase=${phrase:0:100}
  encoded=$(printf '%s' "$want_phrase" | python3 -c 'import sys,re
t=sys.stdin.read(); print("".join(c if c.isalnum() and c.isascii() else ("+" if c==" " else "%%%02X" % ord(c)) for c in t))')
  [[ $got == *"SF%7C${encoded}%7C"* ]] || e2e_fail "--phrase $phrase: '$got'"
done <<CASES
-sk9 123
-sk9 200637954
--help
--version
--print-url
--phrase x
$long
CASES
# Nothing after --phrase: the stored defaults, as with no arguments.
e2e_assert_eq "$("$VELORA_EXE" --print-url --phrase)" "$("$VELORA_EXE" --print-url)" "a bare --phrase"

# Strangers, oversized and cut frames: no answer, a failing status.
export HOST_ARGS="chrome-extension://pppppppppppppppppppppppppppppppp/"
e2e_assert_eq "$(ask '{"action":"ping"}')" "status 1" "a stranger's call"
HOST_ARGS=$(printf '%s\x1f%s' /x/manifest.json velora@velora.example)
e2e_assert_eq "$(ask '{"action":"ping"}' | tail -1)" "status 0" "Firefox's call"
export HOST_ARGS=$origin
oversized=$(python3 - "$host" "$origin" <<'PY'
import struct, subprocess, sys
# A 2 MiB length, as both browsers can send; the body never comes.
run = subprocess.run(sys.argv[1:], input=struct.pack("=I", 2 << 20), capture_output=True, timeout=20)
print(len(run.stdout), run.returncode)
PY
)
e2e_assert_eq "$oversized" "0 1" "an oversized frame"
