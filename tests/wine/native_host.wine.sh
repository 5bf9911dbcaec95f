#!/usr/bin/env bash
# velora-native-host.exe as Chrome starts it: pipes for its standard input and
# output, the extension's origin and --parent-window as its arguments. The
# framed answers to ping, to the address of a stored search and to messages
# whose bytes (lengths and bodies) hold 0x0A, 0x0D and 0x1A are checked byte
# for byte: no text mode on either pipe. `open` starts ZivavovUri.exe beside
# the host with the phrase as one argument; the program, still running,
# holds none of the browser's pipes. A caller that is not the extension is
# refused.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
: "${VELORA_HOST_DRIVER:?}"
command -v python3 >/dev/null || { echo "SKIP: no python3 to frame the messages"; exit 77; }
unset VELORA_REDIRECT_HOST
build=$(cd "$VELORA_STAGE/.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
id=$(sed -n 's/.*kChromiumExtensionId = "\([a-p]*\)".*/\1/p' "$build/generated/browser/ExtensionIds.h")
[[ -n $version && -n $id ]] || w_fail "no version or extension id in $build"
origin="chrome-extension://$id/"

w_options <<'INI'
[Global]
Location=15
LocationIDX=3
[SavedSearches]
red shoes=200637954
[200637954]
SF=red shoes
STD=1
SO=2
MinP=10
MaxP=24.50
INI

mkdir -p "$W_ROOT/driver"
cp "$VELORA_HOST_DRIVER" "$W_ROOT/driver/host-driver.exe"
cp "$VELORA_STAGE"/lib*.dll "$W_ROOT/driver/"
driver=$(w_windows_path "$W_ROOT/driver/host-driver.exe")
host=$(w_windows_path "$VELORA_STAGE/velora-native-host.exe")
address=$(w_run cmd /c "$(w_windows_path "$W_EXE") --print-url -sk9 200637954" | cat)
[[ $address == http* ]] || w_fail "--print-url gave no address: '$address'"

# frames.py out|expect: the messages sent, or the answers expected, framed.
cat >"$W_ROOT/frames.py" <<'PY'
import json, struct, sys
which, version, address = sys.argv[1:4]
def frame(text):
    body = text.encode("utf-8") if isinstance(text, str) else text
    return struct.pack("<I", len(body)) + body
def answer(obj):
    return json.dumps(obj, ensure_ascii=False, separators=(",", ":"))
# An unknown key is echoed in the refusal, so its length sets the answer's:
# 266 (0x10A) and 282 (0x11A) bytes put 0x0A and 0x1A into the length.
def refusal_of_length(total):
    head = '{"ok":false,"error":"bad message: unexpected \\"'
    key = "k" * (total - len(head) - len('\\""}'))
    return '{"action":"ping","%s":"x"}' % key, head + key + '\\""}'
pong = answer({"ok": True, "version": version, "button": False, "menu": False})
messages, answers = [], []
def exchange(message, reply):
    messages.append(frame(message)); answers.append(frame(reply))
exchange('{"action":"ping"}', pong)
exchange('{"action":"address","id":"200637954"}', answer({"ok": True, "address": address}))
# Line ends as blanks between the tokens, a body of 26 (0x1A) bytes.
exchange(b'\n{"action":\r\n"ping"}\n\r\n\n\n\n', pong)
assert len(messages[-1]) == 4 + 0x1A
# ^Z inside a body ends nothing: the message is refused and the next served.
exchange(b'{"action":"ping"\x1a}', answer({"ok": False, "error": "bad message: expected , or }"}))
for total in (0x10A, 0x11A):
    m, r = refusal_of_length(total)
    assert len(r) == total
    exchange(m, r)
exchange('{"action":"ping"}', pong)
sys.stdout.buffer.write(b"".join(messages if which == "out" else answers))
PY
python3 "$W_ROOT/frames.py" out "$version" "$address" >"$W_ROOT/in.bin"
python3 "$W_ROOT/frames.py" expect "$version" "$address" >"$W_ROOT/expected.bin"

status=$(w_run "$driver" "$host" "$(w_windows_path "$W_ROOT/in.bin")" "$(w_windows_path "$W_ROOT/out.bin")" \
  "$origin" --parent-window=0 | tr -d '\r') || w_fail "the driver failed: $status"
w_assert_eq "$status" "host status 0" "the host's exit status at the end of input"
cmp "$W_ROOT/out.bin" "$W_ROOT/expected.bin" || {
  od -An -c "$W_ROOT/out.bin" | head -20 >&2
  w_fail "the framed answers differ from the expected bytes"
}

# Firefox's arguments: the manifest's path and the add-on id.
addon=$(sed -n 's/.*kFirefoxAddonId = "\([^"]*\)".*/\1/p' "$build/generated/browser/ExtensionIds.h")
python3 - "$W_ROOT/one.bin" <<'PY'
import struct, sys
body = b'{"action":"list","prefix":"red"}'
open(sys.argv[1], "wb").write(struct.pack("<I", len(body)) + body)
PY
w_run "$driver" "$host" "$(w_windows_path "$W_ROOT/one.bin")" "$(w_windows_path "$W_ROOT/list.bin")" \
  'C:\users\x\AppData\Local\ZivavovUri\io.velora.native_host.firefox.json' "$addon" >/dev/null ||
  w_fail "the driver failed for Firefox's arguments"
w_assert_eq "$(tail -c +5 "$W_ROOT/list.bin")" '{"ok":true,"searches":[{"name":"red shoes","id":"200637954"}]}' \
  "list, started as Firefox starts the host"

# Anyone else is refused, before a byte is read.
w_run "$driver" "$host" "$(w_windows_path "$W_ROOT/in.bin")" "$(w_windows_path "$W_ROOT/refused.bin")" \
  "chrome-extension://pppppppppppppppppppppppppppppppp/" >"$W_ROOT/refused.txt" 2>/dev/null ||
  w_fail "the driver failed for a stranger"
w_assert_eq "$(tr -d '\r' <"$W_ROOT/refused.txt")" "host status 1" "the status for a stranger"
[[ ! -s $W_ROOT/refused.bin ]] || w_fail "a stranger got an answer"

# open: a copy of the program folder whose ZivavovUri.exe is the recording
# browser, so the arguments it got can be read back.
mkdir -p "$W_ROOT/program"
cp "$VELORA_STAGE/velora-native-host.exe" "$VELORA_STAGE"/lib*.dll "$W_ROOT/program/"
cp "$VELORA_RECORDING_BROWSER" "$W_ROOT/program/ZivavovUri.exe"
phrase='red "shoes" & 50% \ more\'
python3 - "$W_ROOT/open.bin" "$phrase" <<'PY'
import json, struct, sys
body = json.dumps({"action": "open", "phrase": sys.argv[2]}).encode()
open(sys.argv[1], "wb").write(struct.pack("<I", len(body)) + body)
PY
w_run "$driver" "$(w_windows_path "$W_ROOT/program/velora-native-host.exe")" \
  "$(w_windows_path "$W_ROOT/open.bin")" "$(w_windows_path "$W_ROOT/opened.bin")" "$origin" >/dev/null ||
  w_fail "the driver failed for open"
w_assert_eq "$(tail -c +5 "$W_ROOT/opened.bin")" '{"ok":true}' "the answer to open"
W_RECORD=$W_ROOT/program/ZivavovUri.exe.log
w_wait_record
w_assert_eq "$(cat "$W_RECORD")" "--phrase
$phrase" "the arguments ZivavovUri.exe got"

# The real program, which stays open with its window: the host's output
# still ends when the host does (the driver gives up after 60 s otherwise).
python3 - "$W_ROOT/open-real.bin" <<'PY'
import struct, sys
body = b'{"action":"open","phrase":"blue hat"}'
open(sys.argv[1], "wb").write(struct.pack("<I", len(body)) + body)
PY
w_run "$driver" "$host" "$(w_windows_path "$W_ROOT/open-real.bin")" "$(w_windows_path "$W_ROOT/opened-real.bin")" \
  "$origin" >/dev/null || w_fail "the host's pipe stayed open while ZivavovUri.exe runs"
w_assert_eq "$(tail -c +5 "$W_ROOT/opened-real.bin")" '{"ok":true}' "the answer to open with the real program"
echo PASS
