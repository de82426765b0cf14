# toerma in a terminal without a display, run in tmux at 320x100: the screen read back with its
# escapes must be the title frame in the palette's colours; the program must sleep while it
# waits; "x" is ignored, "q" ends it with exit code 0 and the terminal as it was (normal screen,
# cursor, settings). The same after SIGTERM, and after a run-time error report, which also goes
# to standard error.
# usage: bash terminal_check.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
toerma=$build/toerma
decoder=$source_dir/tests/scripts/terminal_screen.py
# The four colours of the title's palette: black, cyan, magenta, light grey.
palette="000000 00AAAA AA00AA AAAAAA"

fail() {
  echo "terminal_check: $*" >&2
  exit 1
}

command -v tmux >/dev/null || fail "tmux is not installed"
command -v python3 >/dev/null || fail "python3 is not installed"
[ -x "$toerma" ] || fail "$toerma is missing"

work=$(mktemp -d)
socket=toerma-check-$$
tm() { env -u DISPLAY -u WAYLAND_DISPLAY tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The reference: the frame the headless host shows.
if [ -x "$build/toerma-capture" ]; then
  reference=$work/frame.png
  (cd "$work" && "$build/toerma-capture" --keys q --png "$reference" >/dev/null) ||
    fail "toerma-capture could not write the frame"
else
  reference=$work/frame.ppm
  (cd "$work" && "$build/tests/toerma_title_frame" >"$reference") ||
    fail "toerma_title_frame could not write the frame"
fi

# One run in its own tmux window: the pane shows a line, waits for the go, runs toerma (or the
# command after the name) in an empty directory (standard error to a file) and keeps the exit
# code and the terminal settings from before and after.
start_run() {
  local name=$1
  local dir=$work/$1
  local command_line="\"$toerma\""
  shift
  (($#)) && command_line=$(printf '"%s" ' "$@")
  mkdir -p "$dir"
  {
    echo "exec 2>'$dir/shell_stderr'"  # not on the screen: the shell's note of a killed program
    echo "printf 'the normal screen before toerma\\r\\n'"
    echo "stty -g >'$dir/settings_before'"
    echo "tmux -L '$socket' wait-for 'go-$name'"
    echo "sh -c 'echo \$\$ >\"$dir/pid\"; exec $command_line 2>\"$dir/stderr\"'"
    echo "echo \$? >'$dir/exit_code'"
    echo "stty -g >'$dir/settings_after'"
    echo "tmux -L '$socket' wait-for -S 'done-$name'"
    echo "sleep 600"
  } >"$dir/run.sh"
  local command="cd '$dir' && unset DISPLAY WAYLAND_DISPLAY && sh '$dir/run.sh'"
  if tm has-session -t check 2>/dev/null; then
    tm new-window -d -t check -n "$name" "$command" || fail "$name: tmux did not start"
  else
    tm new-session -d -x 320 -y 100 -s check -n "$name" "$command" || fail "tmux did not start"
  fi
  sleep 0.3
  [ "$(tm display -p -t "check:$name" '#{pane_width}x#{pane_height}')" = 320x100 ] ||
    fail "$name: the pane is not 320x100"
  tm capture-pane -p -t "check:$name" >"$dir/before.txt"
  tm display -p -t "check:$name" '#{cursor_x},#{cursor_y}' >"$dir/cursor_before"
  tm wait-for -S "go-$name"
}

# Waits until the pane shows the title frame, or the frame of the PNG after the name (it is
# drawn while the program starts).
wait_for_picture() {
  local name=$1
  local dir=$work/$1
  local reference=${2:-$reference}
  for _ in $(seq 100); do
    if [ "$(tm display -p -t "check:$name" '#{alternate_on}')" = 1 ]; then
      tm capture-pane -p -e -N -t "check:$name" >"$dir/screen.txt"
      if python3 "$decoder" "$dir/screen.txt" "$reference" $palette >"$dir/mismatch.txt"; then
        return 0
      fi
    fi
    sleep 0.1
  done
  fail "$name: the screen is not the title frame: $(cat "$dir/mismatch.txt" 2>/dev/null)"
}

# Waits until the run's program has ended and checks that the terminal is as it was before.
check_restored() {
  local name=$1
  local dir=$work/$1
  local pane=check:$1
  timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY tmux -L "$socket" -f /dev/null wait-for "done-$name" ||
    fail "$name: toerma did not end"
  [ "$(tm display -p -t "$pane" '#{alternate_on}')" = 0 ] ||
    fail "$name: the alternate screen is still on"
  [ "$(tm display -p -t "$pane" '#{cursor_flag}')" = 1 ] || fail "$name: the cursor is still hidden"
  tm capture-pane -p -t "$pane" >"$dir/after.txt"
  diff "$dir/before.txt" "$dir/after.txt" >/dev/null ||
    fail "$name: the normal screen changed: $(diff "$dir/before.txt" "$dir/after.txt" | head -5)"
  [ "$(tm display -p -t "$pane" '#{cursor_x},#{cursor_y}')" = "$(cat "$dir/cursor_before")" ] ||
    fail "$name: the cursor moved on the normal screen"
  cmp -s "$dir/settings_before" "$dir/settings_after" || fail "$name: the terminal settings changed"
}

exit_code_of() { cat "$work/$1/exit_code"; }

# The menu: the picture, a wait that sleeps, a redraw on resize, "x" ignored, "q" ends with
# exit code 0.
start_run menu
wait_for_picture menu
[ "$(tm display -p -t check:menu '#{cursor_flag}')" = 0 ] || fail "the cursor shows on the picture"
pid=$(cat "$work/menu/pid")
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
t0=$(ticks)
sleep 1
t1=$(ticks)
[ $((t1 - t0)) -le 10 ] || fail "the waiting program used $((t1 - t0)) clock ticks in one second"
# A smaller terminal shows the reduced view with its hint; back at full size, the full frame.
tm resize-window -t check:menu -x 200 -y 60
for _ in $(seq 50); do
  tm capture-pane -p -t check:menu | sed -n 60p | grep -q '^Reduced view' && break
  sleep 0.1
done
tm capture-pane -p -t check:menu | sed -n 60p | grep -q '^Reduced view' ||
  fail "no hint on the last row of a 200x60 terminal"
tm resize-window -t check:menu -x 320 -y 100
wait_for_picture menu
tm send-keys -t check:menu x
sleep 0.3
[ "$(tm display -p -t check:menu '#{alternate_on}')" = 1 ] || fail "the picture went away after x"
[ ! -e "$work/menu/exit_code" ] || fail "toerma ended after x"
tm send-keys -t check:menu q
check_restored menu
[ "$(exit_code_of menu)" = 0 ] || fail "exit code $(exit_code_of menu), not 0"
[ ! -s "$work/menu/stderr" ] || fail "toerma wrote to standard error: $(cat "$work/menu/stderr")"

# Ctrl+C is a key like any other; a signal that ends the process gives the terminal back.
start_run terminated
wait_for_picture terminated
tm send-keys -t check:terminated C-c
sleep 0.3
[ ! -e "$work/terminated/exit_code" ] || fail "toerma ended after Ctrl+C"
kill -TERM "$(cat "$work/terminated/pid")"
check_restored terminated
[ "$(exit_code_of terminated)" = 143 ] ||
  fail "exit code $(exit_code_of terminated) after SIGTERM, not 143 (ended by the signal)"

# A run-time error report (C: the program file is missing) also goes to standard error, after
# the terminal is given back.
start_run report
wait_for_picture report
tm send-keys -t check:report c
check_restored report
[ "$(exit_code_of report)" = 0 ] || fail "exit code $(exit_code_of report) after a report, not 0"
grep -q '^Error 53 ' "$work/report/stderr" ||
  fail "no report on standard error: '$(cat "$work/report/stderr")'"

# toerma-run shows a program as the title would start it: the CGA demonstration's first screen
# on the title picture; Q at its first wait ends it. A located run-time error of a text form is
# followed by the tool's line with FILE:LINE after the report.
if [ -x "$build/toerma-run" ] && [ -x "$build/toerma-capture" ]; then
  cga=$source_dir/examples/cga.stm
  "$build/toerma-capture" --program "$cga" --after-title --png "$work/cga.png" >/dev/null ||
    fail "toerma-capture could not write the CGA frame"
  start_run run "$build/toerma-run" "$cga"
  wait_for_picture run "$work/cga.png"
  tm send-keys -t check:run q
  check_restored run
  [ "$(exit_code_of run)" = 0 ] || fail "toerma-run: exit code $(exit_code_of run), not 0"
  printf 'set_screen_mode 1\nlocate_text 30 1\n' >"$work/bad.stm"
  start_run run_error "$build/toerma-run" "$work/bad.stm"
  check_restored run_error
  [ "$(exit_code_of run_error)" = 3 ] ||
    fail "toerma-run: exit code $(exit_code_of run_error) after a report, not 3"
  want="toerma-run: $work/bad.stm:2: run-time error 5 (an argument outside what the service accepts) in: locate_text 30 1"
  [ "$(cat "$work/run_error/stderr")" = "$(printf 'Error 5  at pgm-ctr: 18 \n%s' "$want")" ] ||
    fail "toerma-run: standard error '$(cat "$work/run_error/stderr")'"
fi

echo "terminal_check: the title frame in the terminal, keys read, terminal restored; toerma-run"
