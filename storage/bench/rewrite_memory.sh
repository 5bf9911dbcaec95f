#!/usr/bin/env bash
# Peak memory of rewriting a large options file: files of 10 MB made of empty
# lines, of short keys in one section and of many small sections, each given
# one new key by storage_rewrite under `/usr/bin/time -v`. Reports the maximum
# resident set size, the same for a bare start of the tool, and the peak over
# the file's size. Reports only; it asserts nothing.
#
#   BUILD_DIR=build storage/bench/rewrite_memory.sh   (needs -DVELORA_BUILD_BENCHMARKS=ON)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${STORAGE_REWRITE:-${BUILD_DIR:-$root/build}/storage/storage_rewrite}
[[ -x $tool ]] || { echo "no $tool; build with -DVELORA_BUILD_BENCHMARKS=ON" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
size_mb=${SIZE_MB:-10}
work=$(mktemp -d "${TMPDIR:-/tmp}/velora-rewrite.XXXXXX")
trap 'rm -rf "$work"' EXIT

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }

bytes=$((size_mb * 1024 * 1024))
python3 - "$work" "$bytes" <<'PY'
import sys
work, size = sys.argv[1], int(sys.argv[2])
def fill(name, head, unit):
    with open(f"{work}/{name}", "w") as f:
        f.write(head)
        f.write(unit * ((size - len(head)) // len(unit)))
fill("empty-lines.ini", "[Global]\n", "\n")
fill("keys.ini", "[Global]\n", "k=1\n")
with open(f"{work}/sections.ini", "w") as f:
    i, written = 0, 0
    while written < size:
        line = f"[{i}]\nSF=red shoes\n"
        f.write(line); written += len(line); i += 1
PY

base=$(peak_kb "$tool" --none)
printf '%-16s %10s %12s %12s %8s\n' file "size (KB)" "peak (KB)" "above bare" "x size"
for f in empty-lines keys sections; do
  path=$work/$f.ini
  kb=$(($(stat -c %s "$path") / 1024))
  peak=$(peak_kb "$tool" "$path")
  printf '%-16s %10d %12d %12d %8.2f\n' "$f" "$kb" "$peak" $((peak - base)) "$(awk -v p="$peak" -v k="$kb" 'BEGIN { print p / k }')"
done
printf 'bare start of the tool: %d KB\n' "$base"
