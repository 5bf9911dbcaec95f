#!/usr/bin/env bash
# One help viewer under Wine: `ZivavovUri.exe --help-viewer FILE` shows
# "Velora Help"; started a second time, it asks the running viewer to come
# to the front with its contents and ends without a window of its own. A
# screenshot is kept in the build folder (screenshots/wine-help-viewer.png).
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
[[ -n ${DISPLAY:-} ]] || { echo "SKIP: no X display"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: no xdotool"; exit 77; }

help_file=$(w_windows_path "$VELORA_STAGE/VeloHlp.HLP")
help_windows() { xdotool search --onlyvisible --name '^Velora Help$' 2>/dev/null || true; }

w_run "$W_EXE" --help-viewer "$help_file" >"$W_ROOT/first.out" 2>&1 &
first=$!
W_PIDS+=("$first")
deadline=$((SECONDS + W_TIMEOUT))
window=
until [[ -n $window ]]; do
  ((SECONDS < deadline)) || w_fail "no help viewer within ${W_TIMEOUT}s: $(cat "$W_ROOT/first.out")"
  kill -0 "$first" 2>/dev/null || w_fail "the viewer ended: $(cat "$W_ROOT/first.out")"
  sleep 0.1
  window=$(help_windows | head -1)
done
eval "$(xdotool getwindowgeometry --shell "$window")"
((WIDTH > 300 && HEIGHT > 200)) || w_fail "help viewer of ${WIDTH}x${HEIGHT}"

# The viewer follows the first topic of its contents, clicked as a user
# would. Where it stands is seen in its text (below the buttons, whose Back
# stays enabled), cut from a picture of the screen.
can_compare=
command -v import >/dev/null && command -v compare >/dev/null && can_compare=1
text() { import -window root -crop "${WIDTH}x$((HEIGHT - 60))+${X}+$((Y + 50))" "$W_ROOT/$1.png"; }
same() { [[ $(compare -metric AE "$W_ROOT/$1.png" "$W_ROOT/$2.png" null: 2>&1) == 0 ]]; }
if [[ -n $can_compare ]]; then
  # The first paint is done when two pictures agree.
  deadline=$((SECONDS + W_TIMEOUT))
  text contents
  until sleep 0.5 && text painted && same painted contents; do
    ((SECONDS < deadline)) || w_fail "the viewer did not settle"
    mv "$W_ROOT/painted.png" "$W_ROOT/contents.png"
  done
  xdotool mousemove $((X + 80)) $((Y + 283)) click 1  # "Searching"
  deadline=$((SECONDS + W_TIMEOUT))
  until text topic && ! same topic contents; do
    ((SECONDS < deadline)) || w_fail "clicking the first topic did not move the viewer"
    sleep 0.2
  done
fi

# The second start finds the first viewer, which answers: it ends,
# successfully, and shows nothing of its own...
w_run "$W_EXE" --help-viewer "$help_file" >"$W_ROOT/second.out" 2>&1 ||
  w_fail "the second start did not end successfully: $(cat "$W_ROOT/second.out")"
kill -0 "$first" 2>/dev/null || w_fail "the first viewer ended"
sleep 1  # a second window, if one were made, would be up by now
w_assert_eq "$(help_windows | wc -l)" 1 "help viewers shown"
# ...and the first one shows its contents again.
if [[ -n $can_compare ]]; then
  deadline=$((SECONDS + W_TIMEOUT))
  until text again && same again contents; do
    ((SECONDS < deadline)) || w_fail "the running viewer did not go back to its contents"
    sleep 0.2
  done
fi

if command -v import >/dev/null; then
  shots=${VELORA_SCREENSHOTS:-$VELORA_STAGE/../screenshots}
  mkdir -p "$shots"
  import -window root "$shots/wine-help-viewer.png"
fi
echo PASS
