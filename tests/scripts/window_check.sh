#!/usr/bin/env bash
# toerma in a window on a real X server (Xvfb, started here on a free display number): the
# window appears and shows the title frame in the palette's colours pixel for pixel, sharp at a
# whole-number size and letterboxed in other shapes, with the project's icon; its own keys save
# screenshots and switch full screen; "x" is ignored, "q" closes the window and ends the process
# with exit code 0 and nothing on standard output. The beeps of a program sound whole.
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
source "$(dirname "$0")/tally.sh"
source "$(dirname "$0")/expected_frame.sh"
for tool in Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || give_up "$tool is missing (see scripts/packages.txt)"
done

source "$(dirname "$0")/xvfb_session.sh"

# What the program last run wrote, after each failure.
failure_details() {
  for f in stdout stderr check; do
    [ -s "$work/$f" ] && { echo "--- $f:"; head -c 4000 "$work/$f"; echo; }
  done
  return 0
}

start_xvfb 1920x1440x24 || give_up "no X server"

# An X error ends the program with status 1 as Xlib's handler does, except a SendEvent to a
# window already gone: SDL's wake-up of its own event wait, racing the window's end.
if [ -x "$build/x11_error_check" ]; then
  status=0
  "$build/x11_error_check" >"$work/stdout" 2>"$work/stderr" || status=$?
  grep -qx 'late wake-up passed' "$work/stdout" || fail "a late wake-up ended the process"
  [ "$status" -eq 1 ] && grep -q 'X_MapWindow' "$work/stderr" ||
    fail "another X error did not end the process with status 1 and Xlib's message"
fi

# A video driver that shows nothing is no display: the terminal is used, and without one the
# program says so and ends rather than waiting in a window nobody sees.
status=0
SDL_VIDEODRIVER=dummy timeout 20 "$toerma" </dev/null >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "SDL_VIDEODRIVER=dummy: exit status $status (124: it waited in an invisible window)"
grep -q 'no display' "$work/stderr" || fail "SDL_VIDEODRIVER=dummy: no word of the missing display"

# A dangling link where the first screenshot would go is a name taken: nothing is written
# through it.
mkdir "$work/elsewhere"
ln -s "$work/elsewhere/picture.png" "$work/toerma-001.png"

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
# Every window carries the project's icon.
has_icon() {
  xprop -id "$wid" _NET_WM_ICON >"$work/icon" 2>&1 || true
  grep -q 'Icon (128 x 128)' "$work/icon"
}
has_icon || fail "the window has no icon: $(head -c 200 "$work/icon")"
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

# The window's own keys reach no program: Ctrl+F5 saves a screenshot, the capture tool's PNG,
# and names the file by its full path.
xdotool key ctrl+F5
said_screenshot() { grep -q 'screenshot' "$work/stderr"; }
retry 10 said_screenshot || fail "Ctrl+F5 told nothing"
grep -qF "saved as $(cd "$work" && pwd -P)/toerma-002.png" "$work/stderr" ||
  grep -qF "saved as $work/toerma-002.png" "$work/stderr" ||
  fail "the screenshot was not saved as toerma-002.png, or its message does not name the full path"
[ ! -e "$work/elsewhere/picture.png" ] || fail "the screenshot was written through a dangling link"
[ -L "$work/toerma-001.png" ] || fail "the link toerma-001.png was replaced"
"$build/toerma-capture" --keys q --png "$work/capture.png" || fail "toerma-capture failed"
cmp -s "$work/toerma-002.png" "$work/capture.png" ||
  fail "the screenshot is not the title frame as the capture tool writes it"
# The title says where for a few seconds, then is the window's own again.
title_says() { xdotool getwindowname "$wid" 2>/dev/null | grep -q -- "$1"; }
title_says "screenshot saved as .*/toerma-002.png" || fail "the title does not say where the screenshot went"
# Shift+F5 too, the key that window managers leave alone.
xdotool key shift+F5
said_second() { grep -q 'toerma-003.png' "$work/stderr"; }
retry 10 said_second || fail "Shift+F5 saved no screenshot"
cmp -s "$work/toerma-003.png" "$work/capture.png" || fail "Shift+F5's screenshot is not the title frame"
retry 10 title_says '^toerma$' || fail "the title did not come back after the screenshot's message"

# Full screen on and off: with no window manager to grant it the window keeps its size, and the
# view must follow the size the window really has, not the one asked for.
for keys in F11 alt+Return; do
  xdotool key "$keys"
  sleep 0.3
  retry 10 shows_title_frame || fail "$keys: the frame is cropped when full screen is not granted"
  xdotool key "$keys"
  sleep 0.3
  retry 10 shows_title_frame || fail "$keys: the frame stays cropped after full screen"
done

xdotool key x
sleep 0.5
running "$program_pid" || fail "toerma ended on the key x"
xdotool key q
ended() { ! running "$program_pid"; }
# Waits for the program started last; fails unless it ended with exit code 0. $1 says after what.
exits_with_zero() {
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "exit code $status${1:+ $1}"
}
retry 10 ended || fail "toerma did not end on the key q"
exits_with_zero
[ ! -s "$work/stdout" ] || fail "standard output is not empty"
# The server drops the window when it reads the end of the program's connection, a moment
# after the process is gone.
window_gone() { [ -z "$(xdotool search --name '^toerma$' 2>/dev/null)" ]; }
retry 5 window_gone || fail "the window is still there"

# A run-time error's report stays readable: the window keeps the picture with the report, its
# title says the program has ended, and any key closes it; the report goes to standard error
# too. C starts TOERMA.CGA, which is not in the directory.
# toerma-capture ends with 3 after a report.
status=0
(cd "$work" && "$build/toerma-capture" --keys c --png "$work/report.png" >/dev/null 2>&1) || status=$?
[ "$status" -eq 3 ] || fail "toerma-capture could not write the report frame (status $status)"
(cd "$work" && exec "$toerma" >"$work/stdout" 2>"$work/stderr") &
program_pid=$!
retry 20 window_shown '^toerma$' || fail "no window for the second run"
xdotool mousemove --window "$wid" 10 10 windowfocus "$wid" key c
retry 10 window_shown 'program has ended' || fail "the window did not stay with the report"
shows_report_frame() {
  import -window "$wid" -depth 8 "ppm:$work/shot.ppm" 2>"$work/check" &&
    "$check" "$work/shot.ppm" --frame "$work/report.png" >"$work/check" 2>&1
}
retry 10 shows_report_frame || fail "the window kept after the report does not show it"
xdotool key shift
sleep 0.5
running "$program_pid" || fail "Shift alone closed the window kept after the report"
# Full screen and the screenshot keep their job while the report waits.
xdotool key F11 sleep 0.3 key F11 sleep 0.3 key ctrl+F5
said_report_shot() { grep -q 'screenshot saved as .*/toerma-004.png' "$work/stderr"; }
retry 10 said_report_shot || fail "Ctrl+F5 saved no screenshot while the report waited"
running "$program_pid" || fail "F11 or Ctrl+F5 closed the window kept after the report"
cmp -s "$work/toerma-004.png" "$work/report.png" || fail "the screenshot of the report is not its frame"
title_says 'screenshot saved as' || fail "the title does not say where the report's screenshot went"
xdotool mousemove --window "$wid" 10 10 windowfocus "$wid" key space
retry 10 ended || fail "toerma did not end on a key after the report"
exits_with_zero "after the report"
grep -q '^Error 53 ' "$work/stderr" || fail "no report of error 53 on standard error"
[ ! -s "$work/stdout" ] || fail "standard output is not empty after the report"

# Where the current directory cannot take a screenshot (here it is gone, which refuses a new
# file to root as well), it goes to the pictures folder that xdg-user-dirs records.
mkdir -p "$work/home/.config" "$work/home/Bilder" "$work/gone"
printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/Bilder"\n' >"$work/home/.config/user-dirs.dirs"
(cd "$work/gone" && HOME=$work/home XDG_CONFIG_HOME= exec "$toerma" >"$work/stdout" 2>"$work/stderr") &
program_pid=$!
retry 20 window_shown '^toerma$' || fail "no window in a folder that is gone"
rmdir "$work/gone"
retry 20 shows_title_frame || fail "the window in a folder that is gone does not show the title frame"
xdotool mousemove --window "$wid" 10 10 windowfocus "$wid" key shift+F5
said_pictures() { grep -qF "screenshot saved as $work/home/Bilder/toerma-001.png" "$work/stderr"; }
retry 10 said_pictures || fail "the screenshot did not go to the pictures folder"
cmp -s "$work/home/Bilder/toerma-001.png" "$work/capture.png" || fail "the pictures folder's screenshot is not the title frame"
title_says "$work/home/Bilder/toerma-001.png" || fail "the title does not name the pictures folder's screenshot"
xdotool key q
retry 10 ended || fail "toerma did not end on the key q in a folder that is gone"
exits_with_zero "in a folder that is gone"

# Closing the window ends the program as Q does.
if [ -x "$build/window_close_request" ]; then
  (cd "$work" && exec "$toerma" >"$work/stdout" 2>"$work/stderr") &
  program_pid=$!
  retry 20 window_shown '^toerma$' || fail "no window for the third run"
  "$build/window_close_request" "$wid" || fail "the close request was not sent"
  retry 10 ended || fail "toerma did not end when its window was closed"
  exits_with_zero "after closing the window"
  [ ! -s "$work/stdout" ] || fail "standard output is not empty after closing the window"
  closed="closed window ends it;"
else
  closed="(closing not checked: no X11 development files);"
fi

# A program that computes without ever reading a key still ends on SIGTERM and SIGINT, and
# when its window is closed, as at a key wait.
printf 'set_screen_mode 1\nforever:\njump forever\n' >"$work/loop.stm"
"$build/toerma-pack" "$work/loop.stm" -o "$work/TOERMA.CGA" || fail "packing the loop"
ends_a_loop() {
  local how=$1
  (cd "$work" && exec "$toerma" >"$work/stdout" 2>"$work/stderr") &
  program_pid=$!
  retry 20 window_shown '^toerma$' || fail "no window for the loop ($how)"
  xdotool mousemove --window "$wid" 10 10 windowfocus "$wid" key c
  sleep 0.5
  running "$program_pid" || fail "the loop ended by itself ($how)"
  case $how in
    close) "$build/window_close_request" "$wid" || fail "the close request was not sent" ;;
    *) kill -s "$how" "$program_pid" ;;
  esac
  retry 5 ended || fail "a program that never reads keys did not end on $how"
  exits_with_zero "after $how ended the loop"
}
ends_a_loop TERM
ends_a_loop INT
[ -x "$build/window_close_request" ] && ends_a_loop close

# toerma-run shows a program as the title would start it: the CGA demonstration's first screen
# on the title picture, pixel for pixel as toerma-capture --after-title writes it; Q at its
# first wait ends it with exit code 0.
expected_frame "$source_dir/examples/cga.stm" "$work/cga.png" --after-title
(cd "$work" && exec "$build/toerma-run" "$source_dir/examples/cga.stm" >"$work/stdout" 2>"$work/stderr") &
program_pid=$!
retry 20 window_shown '^toerma$' || fail "no window for toerma-run"
has_icon || fail "toerma-run's window has no icon"
xprop -id "$wid" WM_CLASS | grep -qF '"toerma", "toerma"' ||
  fail "toerma-run's window class is not toerma's: $(xprop -id "$wid" WM_CLASS)"
shows_cga_frame() { shows_title_frame --frame "$work/cga.png"; }
retry 20 shows_cga_frame || fail "toerma-run does not show the CGA demonstration's first screen"
xdotool mousemove --window "$wid" 10 10 windowfocus "$wid" key q
retry 10 ended || fail "toerma-run did not end on the key q"
exits_with_zero "of toerma-run"
[ ! -s "$work/stderr" ] || fail "toerma-run wrote to standard error"

# Every beep a program asks for sounds whole, the last just before the end too, and twenty in
# a row are twenty (SDL's disk driver writes what it plays to a file, in real time). Without a
# sound card, standard error has at most toerma's one line that sound is off, none of the audio
# library's.
beeps_program() {
  printf 'set_screen_mode 1\n'
  for ((i = 0; i < $1; ++i)); do printf 'print_text "\\x07"\n'; done
  printf 'end_program\n'
}
# The number of tones in 16-bit samples at 48 kHz, and how many are not 250 ms long.
count_tones() {
  od -An -v -td2 -w2 "$1" | awk '
    { v = $1 < 0 ? -$1 : $1
      if (v >= 1000) { if (!t) { t = 1; s = NR }; q = 0 }
      else if (t && ++q > 480) { len = NR - q - s + 1; n++; if (len < 11520 || len > 12480) bad++; t = 0 } }
    END { if (t) n++; print n + 0, bad + 0 }'
}
beeps_program 20 >"$work/beeps.stm"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/beeps.raw timeout 60 "$build/toerma-run" "$work/beeps.stm" \
  >"$work/stdout" 2>"$work/stderr" || fail "toerma-run of twenty beeps failed"
[ ! -s "$work/stderr" ] || fail "the disk audio driver's run wrote to standard error"
[ "$(count_tones "$work/beeps.raw")" = "20 0" ] ||
  fail "twenty beeps and the end gave $(count_tones "$work/beeps.raw") (tones, not 250 ms long)"
# In the text mode of the start, before any graphics, the beep is the speaker's as well.
printf 'print_text "\\x07"\nend_program\n' >"$work/text_beep.stm"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/text_beep.raw timeout 20 "$build/toerma-run" --no-title \
  "$work/text_beep.stm" >"$work/stdout" 2>"$work/stderr" || fail "toerma-run of a text-mode beep failed"
[ -f "$work/text_beep.raw" ] && [ "$(count_tones "$work/text_beep.raw")" = "1 0" ] ||
  fail "a beep in the text mode and the end gave no whole tone"
beeps_program 1 >"$work/beep.stm"
(unset SDL_AUDIODRIVER; timeout 20 "$build/toerma-run" "$work/beep.stm" >"$work/stdout" 2>"$work/stderr") ||
  fail "toerma-run of a beep failed"
[ "$(wc -l <"$work/stderr")" -le 1 ] && ! grep -qv '^toerma: sound is off' "$work/stderr" ||
  fail "a beep wrote other lines than toerma's that sound is off"
sound_said=$(cat "$work/stderr")

# While a program computes the window shows the frame as it stands: a line drawn before a loop
# that reads no keys is there within a second, pixel for pixel as the same line before a key
# wait; the loop still ends on SIGTERM.
printf 'set_screen_mode 1\nset_colours 0 1\ndraw_line 4C 20 30 300 170 2\n' >"$work/line_wait.stm"
cp "$work/line_wait.stm" "$work/line_loop.stm"
printf 'read_keys key 1\n' >>"$work/line_wait.stm"
printf 'forever:\njump forever\n' >>"$work/line_loop.stm"
expected_frame "$work/line_wait.stm" "$work/line.png" --keys q
(cd "$work" && exec "$build/toerma-run" --no-title "$work/line_loop.stm" >"$work/stdout" 2>"$work/stderr") &
program_pid=$!
retry 20 window_shown '^toerma$' || fail "no window for the line and the loop"
shows_line_frame() { shows_title_frame --frame "$work/line.png"; }
retry 1 shows_line_frame || fail "the window does not show the line within a second of computing"
kill -s TERM "$program_pid"
retry 5 ended || fail "the loop after the line did not end on SIGTERM"
exits_with_zero "after SIGTERM ended the loop after the line"

# At the PC's pace the title is drawn over seconds: a moment after the window appears it shows
# something other than the finished picture, which comes later; SIGTERM ends it meanwhile too.
(cd "$work" && exec "$build/toerma-run" --pace pc >"$work/stdout" 2>"$work/stderr") &
program_pid=$!
retry 20 window_shown '^toerma$' || fail "no window for the title at the PC's pace"
sleep 0.3
! shows_title_frame || fail "the title at the PC's pace is finished within a moment"
retry 20 shows_title_frame || fail "the title at the PC's pace is not finished within 20 seconds"
xdotool mousemove --window "$wid" 10 10 windowfocus "$wid" key q
retry 10 ended || fail "the title at the PC's pace did not end on the key q"
exits_with_zero "of the title at the PC's pace"
ends_paced_title() {
  (cd "$work" && exec "$build/toerma-run" --pace pc >"$work/stdout" 2>"$work/stderr") &
  program_pid=$!
  retry 20 window_shown '^toerma$' || fail "no window for the title at the PC's pace ($1)"
  case $1 in
    close) "$build/window_close_request" "$wid" || fail "the close request was not sent" ;;
    *) kill -s "$1" "$program_pid" ;;
  esac
  retry 2 ended || fail "the title at the PC's pace did not end at once on $1"
  exits_with_zero "after $1 ended the title at the PC's pace"
}
ends_paced_title TERM
[ -x "$build/window_close_request" ] && ends_paced_title close

# toerma-run --watch runs the program again on each save, in the same window: a program that
# has ended, one that waits for a key and one that computes without reading keys all give way
# to the newer text.
mkdir -p "$work/watched"
printf 'set_screen_mode 1\nset_colours 0 1\ndraw_line 4E 0 0 319 199 1\n' >"$work/a.stm"
printf 'set_screen_mode 1\nset_colours 0 1\ndraw_line 4E 0 0 319 199 2\n' >"$work/b.stm"
for t in a b; do
  expected_frame "$work/$t.stm" "$work/$t.png"
done
printf 'read_keys key 1\n' >>"$work/b.stm"
printf 'set_screen_mode 1\nforever:\njump forever\n' >"$work/c.stm"
cp "$work/a.stm" "$work/watched/w.stm"
(cd "$work" && exec "$build/toerma-run" --watch --no-title watched/w.stm >"$work/stdout" 2>"$work/stderr") &
program_pid=$!
retry 20 window_shown '^toerma$' || fail "no window for toerma-run --watch"
first_window=$wid
shows_a() { shows_title_frame --frame "$work/a.png"; }
shows_b() { shows_title_frame --frame "$work/b.png"; }
retry 20 shows_a || fail "toerma-run --watch does not show the first text's picture"
cp "$work/b.stm" "$work/watched/.new" && mv "$work/watched/.new" "$work/watched/w.stm"
retry 20 shows_b || fail "toerma-run --watch did not run the text renamed over the first"
cp "$work/c.stm" "$work/watched/w.stm"
sleep 1
cp "$work/a.stm" "$work/watched/w.stm"
retry 20 shows_a || fail "toerma-run --watch did not end a program that computes for the next save"
[ "$(xdotool search --name '^toerma$')" = "$first_window" ] || fail "toerma-run --watch opened another window"
xdotool mousemove --window "$wid" 10 10 windowfocus "$wid" key q
retry 10 ended || fail "toerma-run --watch did not end on the key q between runs"
exits_with_zero "of toerma-run --watch"

end_checks "window shown, title frame pixel for pixel, full screen follows the real size," \
  "closed by q with exit code 0; $closed report kept in the window and on standard error;" \
  "a loop ends on SIGTERM, SIGINT and closing; toerma-run shows the CGA demonstration;" \
  "icons, screenshots by two keys and to the pictures folder; twenty whole beeps${sound_said:+ ($sound_said)};" \
  "a line drawn before a loop is shown while it computes; the title at the PC's pace builds up;" \
  "a watched text runs again on each save"
