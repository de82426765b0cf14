#!/usr/bin/env bash
# toerma in a window on a real X server (Xvfb, started here on a free display number): the
# window appears and shows the title frame in the palette's colours pixel for pixel, sharp at a
# whole-number size and letterboxed in other shapes; "x" is ignored, "q" closes the window and
# ends the process with exit code 0 and nothing on standard output.
#   bash window_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
toerma=$build/toerma
check=$build/window_frame_check

if ! grep -q '^TOERMA_WINDOW:BOOL=ON' "$build/CMakeCache.txt" || [ ! -x "$check" ]; then
  echo "window host not built: nothing to check"
  exit 0
fi
for tool in Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (see scripts/packages.txt)"; exit 1; }
done

work=$(mktemp -d)
source "$(dirname "$0")/xvfb_session.sh"

fail() {
  echo "FAIL: $*"
  for f in stdout stderr check; do
    [ -s "$work/$f" ] && { echo "--- $f:"; head -c 4000 "$work/$f"; echo; }
  done
  exit 1
}

start_xvfb 1920x1440x24 || fail "no X server"

(cd "$work" && exec "$toerma" >"$work/stdout" 2>"$work/stderr") &
program_pid=$!

retry 20 window_shown '^toerma$' || fail "no window within 20 seconds (or toerma ended)"

# Screenshots until the window shows the frame the title waits with (it may still be drawing).
shows_title_frame() {
  import -window "$wid" -depth 8 "ppm:$work/shot.ppm" 2>"$work/check" && "$check" "$work/shot.ppm" "$@" >"$work/check" 2>&1
}
size_is() {
  xwininfo -id "$wid" | grep -q "Width: $1\$" && xwininfo -id "$wid" | grep -q "Height: $2\$"
}
resize() {
  xdotool windowmove "$wid" 0 0 windowsize "$wid" "$1" "$2"
  retry 10 size_is "$1" "$2" || fail "the window did not take the size $1x$2"
}

retry 20 shows_title_frame || fail "the window does not show the title frame at its first size"
echo "first size: $(head -n 1 "$work/check")"
resize 1600 1200
retry 10 shows_title_frame --exact || fail "the window does not show the frame as 5x6 blocks at 1600x1200"
echo "whole-number size: $(head -n 1 "$work/check")"
resize 1000 500
retry 10 shows_title_frame || fail "the frame is not letterboxed left and right in a wide window"
resize 700 900
retry 10 shows_title_frame || fail "the frame is not letterboxed above and below in a tall window"

# Keys go to the window that has the focus; there is no window manager to give it, so the
# focus is set, with the pointer on the window as well.
xdotool mousemove --window "$wid" 10 10 windowfocus "$wid"

# The window's own keys reach no program: Ctrl+F5 saves a screenshot, the capture tool's PNG.
xdotool key ctrl+F5 F11 F11
said_screenshot() { grep -q 'screenshot' "$work/stderr"; }
retry 10 said_screenshot || fail "Ctrl+F5 told nothing"
grep -q 'saved as toerma-001.png' "$work/stderr" || fail "the screenshot was not saved"
"$build/toerma-capture" --keys q --png "$work/capture.png" || fail "toerma-capture failed"
cmp -s "$work/toerma-001.png" "$work/capture.png" ||
  fail "the screenshot is not the title frame as the capture tool writes it"

xdotool key x
sleep 0.5
running "$program_pid" || fail "toerma ended on the key x"
xdotool key q
ended() { ! running "$program_pid"; }
retry 10 ended || fail "toerma did not end on the key q"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -s "$work/stdout" ] || fail "standard output is not empty"
[ -z "$(xdotool search --name '^toerma$' 2>/dev/null)" ] || fail "the window is still there"

# A run-time error's report vanishes with the window, so it is written to standard error too:
# C starts TOERMA.CGA, which is not in the directory.
(cd "$work" && exec "$toerma" >"$work/stdout" 2>"$work/stderr") &
program_pid=$!
retry 20 window_shown '^toerma$' || fail "no window for the second run"
xdotool mousemove --window "$wid" 10 10 windowfocus "$wid" key c
retry 10 ended || fail "toerma did not end on the key c"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit code $status after the report"
grep -q '^Error 53 ' "$work/stderr" || fail "no report of error 53 on standard error"
[ ! -s "$work/stdout" ] || fail "standard output is not empty after the report"

# Closing the window ends the program as Q does.
if [ -x "$build/window_close_request" ]; then
  (cd "$work" && exec "$toerma" >"$work/stdout" 2>"$work/stderr") &
  program_pid=$!
  retry 20 window_shown '^toerma$' || fail "no window for the third run"
  "$build/window_close_request" "$wid" || fail "the close request was not sent"
  retry 10 ended || fail "toerma did not end when its window was closed"
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "exit code $status after closing the window"
  [ ! -s "$work/stdout" ] || fail "standard output is not empty after closing the window"
  closed="closed window ends it;"
else
  closed="(closing not checked: no X11 development files);"
fi

# toerma-run shows a program as the title would start it: the CGA demonstration's first screen
# on the title picture, pixel for pixel; Q at its first wait ends it with exit code 0.
(cd "$work" && exec "$build/toerma-run" "$source_dir/examples/cga.stm" >"$work/stdout" 2>"$work/stderr") &
program_pid=$!
retry 20 window_shown '^toerma$' || fail "no window for toerma-run"
shows_cga_frame() { shows_title_frame --program "$source_dir/examples/cga.stm"; }
retry 20 shows_cga_frame || fail "toerma-run does not show the CGA demonstration's first screen"
xdotool mousemove --window "$wid" 10 10 windowfocus "$wid" key q
retry 10 ended || fail "toerma-run did not end on the key q"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "toerma-run: exit code $status"
[ ! -s "$work/stderr" ] || fail "toerma-run wrote to standard error"

echo "PASS: window shown, title frame pixel for pixel, closed by q with exit code 0;" \
  "$closed report on standard error; toerma-run shows the CGA demonstration"
