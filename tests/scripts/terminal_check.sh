# toerma in a terminal without a display, run in tmux at 320x100: the screen read back with its
# escapes must be the title frame in the palette's colours, in 24-bit colour where COLORTERM says
# the terminal has it and else in the nearest entries of the 256-colour palette; the program must
# sleep while it waits; a smaller terminal shows the cropped or the reduced view with a hint that
# names the menu keys; "x" is ignored, "q" ends it with exit code 0 and the terminal as it was
# (normal screen, cursor, settings). The same after SIGTERM, after a run-time error report, which
# also goes to standard error, and with standard input a pipe, the keys then read from the
# terminal. A terminal that cannot place its cursor (TERM=dumb) and no terminal at all end it
# with exit code 1 and a message, before anything is drawn.
# usage: bash terminal_check.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
toerma=$build/toerma
decoder=$source_dir/tests/scripts/terminal_screen.py
# The four colours of the title's palette: black, cyan, magenta, light grey; and as the entries
# of the 256-colour palette nearest to them.
palette="000000 00AAAA AA00AA AAAAAA"
palette_256="000000=16 00AAAA=37 AA00AA=127 AAAAAA=248"

source "$source_dir/tests/scripts/tally.sh"
source "$source_dir/tests/scripts/expected_frame.sh"

command -v tmux >/dev/null || give_up "tmux is not installed"
command -v python3 >/dev/null || give_up "python3 is not installed"
[ -x "$toerma" ] || give_up "$toerma is missing"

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
    give_up "toerma-capture could not write the frame"
else
  reference=$work/frame.ppm
  (cd "$work" && "$build/tests/toerma_title_frame" >"$reference") ||
    give_up "toerma_title_frame could not write the frame"
fi

# One run in its own tmux window: the pane shows a line, waits for the go, runs toerma in an
# empty directory (standard error to a file) and keeps the exit code and the terminal settings
# from before and after. The second argument is given to env before toerma (default: a terminal
# with 24-bit colour), the third goes before the command (a pipe into it); a command after them
# runs in place of toerma.
start_run() {
  local name=$1
  local dir=$work/$1
  local environment=${2:-COLORTERM=truecolor}
  local input=${3:-}
  local command_line="\"$toerma\""
  if (($# > 3)); then command_line=$(shift 3 && printf '"%s" ' "$@"); fi
  mkdir -p "$dir"
  {
    echo "exec 2>'$dir/shell_stderr'"  # not on the screen: the shell's note of a killed program
    echo "printf 'the normal screen before toerma\\r\\n'"
    echo "stty -g >'$dir/settings_before'"
    echo "tmux -L '$socket' wait-for 'go-$name'"
    echo "sh -c 'echo \$\$ >\"$dir/pid\"; $input exec env $environment $command_line 2>\"$dir/stderr\"'"
    echo "echo \$? >'$dir/exit_code'"
    echo "stty -g >'$dir/settings_after'"
    echo "tmux -L '$socket' wait-for -S 'done-$name'"
    echo "sleep 600"
  } >"$dir/run.sh"
  local command="cd '$dir' && unset DISPLAY WAYLAND_DISPLAY && sh '$dir/run.sh'"
  if tm has-session -t check 2>/dev/null; then
    tm new-window -d -t check -n "$name" "$command" || give_up "$name: tmux did not start"
  else
    tm new-session -d -x 320 -y 100 -s check -n "$name" "$command" || give_up "tmux did not start"
  fi
  sleep 0.3
  [ "$(tm display -p -t "check:$name" '#{pane_width}x#{pane_height}')" = 320x100 ] ||
    give_up "$name: the pane is not 320x100"
  tm capture-pane -p -t "check:$name" >"$dir/before.txt"
  tm display -p -t "check:$name" '#{cursor_x},#{cursor_y}' >"$dir/cursor_before"
  tm wait-for -S "go-$name"
}

# Waits until the pane shows the title frame, or the frame of the PNG in $reference when the
# call sets it (it is drawn while the program starts), in the colours given after the name
# (default: the palette's in 24-bit colour).
wait_for_picture() {
  local name=$1
  local dir=$work/$1
  shift
  local colours=("$@")
  ((${#colours[@]})) || colours=($palette)
  for _ in $(seq 100); do
    if [ "$(tm display -p -t "check:$name" '#{alternate_on}')" = 1 ]; then
      tm capture-pane -p -e -N -t "check:$name" >"$dir/screen.txt"
      if python3 "$decoder" "$dir/screen.txt" "$reference" "${colours[@]}" >"$dir/mismatch.txt"; then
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
# A smaller terminal shows the reduced view, one a little smaller the full one cropped; the hint
# on the last row says which and names the menu's keys.
hint_on_row() {
  local row=$1 text=$2
  for _ in $(seq 50); do
    tm capture-pane -p -t check:menu | sed -n "${row}p" | grep -qF "$text" && return 0
    sleep 0.1
  done
  fail "no hint '$text' on row $row: '$(tm capture-pane -p -t check:menu | sed -n "${row}p")'"
}
tm resize-window -t check:menu -x 200 -y 60
hint_on_row 60 "C = CGA, E = EGA, Q = end. Reduced view"
tm resize-window -t check:menu -x 300 -y 95
hint_on_row 95 "C = CGA, E = EGA, Q = end. Cropped"
tm resize-window -t check:menu -x 80 -y 24
hint_on_row 24 "C = CGA, E = EGA, Q = end."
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

# Without 24-bit colour the picture comes in the nearest entries of the 256-colour palette.
start_run palette "-u COLORTERM"
wait_for_picture palette $palette_256
tm send-keys -t check:palette q
check_restored palette
[ "$(exit_code_of palette)" = 0 ] || fail "exit code $(exit_code_of palette) in 256 colours, not 0"

# Standard input a pipe: the keys come from the terminal, and the piped q is not one of them.
start_run piped "" "printf q |"
wait_for_picture piped
sleep 0.3
[ ! -e "$work/piped/exit_code" ] || fail "toerma ended on the piped q"
tm send-keys -t check:piped q
check_restored piped
[ "$(exit_code_of piped)" = 0 ] || fail "exit code $(exit_code_of piped) with piped input, not 0"

# A terminal that cannot place its cursor is refused before anything is drawn.
start_run dumb "TERM=dumb"
check_restored dumb
[ "$(exit_code_of dumb)" = 1 ] || fail "exit code $(exit_code_of dumb) with TERM=dumb, not 1"
grep -q "^toerma: the terminal (TERM=dumb) cannot place its cursor" "$work/dumb/stderr" ||
  fail "TERM=dumb: no message on standard error: '$(cat "$work/dumb/stderr")'"
[ "$(wc -l <"$work/dumb/stderr")" = 1 ] || fail "TERM=dumb: more than one line on standard error"

# No terminal at all: neither standard input and output nor a controlling terminal.
code=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY setsid -w "$toerma" </dev/null >"$work/none.out" \
  2>"$work/none.err") || code=$?
[ "$code" = 1 ] || fail "exit code $code without a terminal, not 1"
grep -q "no display and no terminal" "$work/none.err" ||
  fail "without a terminal: '$(cat "$work/none.err")'"
[ ! -s "$work/none.out" ] || fail "without a terminal something went to standard output"

# toerma-run shows a program as the title would start it: the CGA demonstration's first screen
# on the title picture; Q at its first wait ends it. A located run-time error of a text form is
# followed by the tool's line with FILE:LINE after the report.
if [ -x "$build/toerma-run" ] && [ -x "$build/toerma-capture" ]; then
  cga=$source_dir/examples/cga.stm
  expected_frame "$cga" "$work/cga.png" --after-title
  # Without a program, the title program as toerma runs it.
  start_run run_title "" "" "$build/toerma-run"
  wait_for_picture run_title
  tm send-keys -t check:run_title q
  check_restored run_title
  [ "$(exit_code_of run_title)" = 0 ] || fail "toerma-run without a program: exit code $(exit_code_of run_title)"
  start_run run "" "" "$build/toerma-run" "$cga"
  reference=$work/cga.png wait_for_picture run
  tm send-keys -t check:run q
  check_restored run
  [ "$(exit_code_of run)" = 0 ] || fail "toerma-run: exit code $(exit_code_of run), not 0"
  printf 'set_screen_mode 1\nlocate_text 30 1\n' >"$work/bad.stm"
  start_run run_error "" "" "$build/toerma-run" "$work/bad.stm"
  check_restored run_error
  [ "$(exit_code_of run_error)" = 3 ] ||
    fail "toerma-run: exit code $(exit_code_of run_error) after a report, not 3"
  # A terminal that cannot place its cursor: one line, in toerma-run's name.
  start_run run_dumb "TERM=dumb" "" "$build/toerma-run" "$cga"
  check_restored run_dumb
  [ "$(exit_code_of run_dumb)" = 1 ] || fail "toerma-run: exit code $(exit_code_of run_dumb) with TERM=dumb"
  [ "$(cat "$work/run_dumb/stderr")" = "toerma-run: the terminal (TERM=dumb) cannot place its cursor, so the title picture cannot be drawn on it" ] ||
    fail "toerma-run with TERM=dumb: standard error '$(cat "$work/run_dumb/stderr")'"
  want="toerma-run: $work/bad.stm:2: run-time error 5 (an argument outside what the service accepts) in: locate_text 30 1"
  [ "$(cat "$work/run_error/stderr")" = "$(printf 'Error 5  at pgm-ctr: 18 \n%s' "$want")" ] ||
    fail "toerma-run: standard error '$(cat "$work/run_error/stderr")'"
fi

# While a program computes the terminal shows the frame as it stands: a line drawn before a
# loop that reads no keys, pixel for pixel as the same line before a key wait; drawn again, hint
# line included, after a resize and after a stop and a resume; the loop ends on SIGTERM.
if [ -x "$build/toerma-run" ] && [ -x "$build/toerma-capture" ]; then
  printf 'set_screen_mode 1\nset_colours 0 1\ndraw_line 4C 20 30 300 170 2\n' >"$work/line_wait.stm"
  cp "$work/line_wait.stm" "$work/line_loop.stm"
  printf 'read_keys key 1\n' >>"$work/line_wait.stm"
  printf 'forever:\njump forever\n' >>"$work/line_loop.stm"
  expected_frame "$work/line_wait.stm" "$work/line.png" --keys q
  start_run live "" "" "$build/toerma-run" --no-title "$work/line_loop.stm"
  reference=$work/line.png wait_for_picture live
  tm resize-window -t check:live -x 80 -y 24
  hint_row_of_live() { tm capture-pane -p -t check:live | sed -n 24p | grep -qF "Keys go to the program."; }
  for _ in $(seq 50); do hint_row_of_live && break; sleep 0.1; done
  hint_row_of_live || fail "live: no hint after a resize while the program computes"
  tm resize-window -t check:live -x 320 -y 100
  reference=$work/line.png wait_for_picture live
  # The stop gives the terminal back and the resume takes it again, cleared (here the stop
  # itself does not happen: the run's process group has no shell that could continue it).
  kill -TSTP "$(cat "$work/live/pid")"
  sleep 0.3
  kill -CONT "$(cat "$work/live/pid")"
  reference=$work/line.png wait_for_picture live
  kill -TERM "$(cat "$work/live/pid")"
  check_restored live
  [ "$(exit_code_of live)" = 143 ] || fail "live: exit code $(exit_code_of live) after SIGTERM, not 143"
fi

# toerma-run --watch: each save runs the program again in the same terminal, whether the file
# is written in place or renamed over; a refused save is reported and the last picture stays;
# Q between runs ends it.
if [ -x "$build/toerma-run" ] && [ -x "$build/toerma-capture" ]; then
  mkdir -p "$work/watched"
  watched=$work/watched/w.stm
  printf 'set_screen_mode 1\nset_colours 0 1\ndraw_line 4E 0 0 319 199 1\n' >"$work/a.stm"
  printf 'set_screen_mode 1\nset_colours 0 1\ndraw_line 4E 0 0 319 199 2\ndraw_line 48 0 0 319 199 3\n' >"$work/b.stm"
  for t in a b; do
    expected_frame "$work/$t.stm" "$work/$t.png"
  done
  cp "$work/a.stm" "$watched"
  start_run watch "" "" "$build/toerma-run" --watch --no-title "$watched"
  reference=$work/a.png wait_for_picture watch
  cp "$work/b.stm" "$work/watched/.w.stm.new" && mv "$work/watched/.w.stm.new" "$watched"
  reference=$work/b.png wait_for_picture watch
  printf 'set_screen_mode 1\nlocate_text 1 1 1\n' >"$watched"
  for _ in $(seq 50); do
    grep -q "w.stm:2: locate_text" "$work/watch/stderr" 2>/dev/null && break
    sleep 0.1
  done
  grep -q "w.stm:2: locate_text: takes at most 2 arguments, found 3 (the last good picture stays)" \
    "$work/watch/stderr" || fail "toerma-run --watch: a refused save: '$(cat "$work/watch/stderr")'"
  reference=$work/b.png wait_for_picture watch
  cp "$work/a.stm" "$watched"
  reference=$work/a.png wait_for_picture watch
  tm send-keys -t check:watch q
  check_restored watch
  [ "$(exit_code_of watch)" = 0 ] || fail "toerma-run --watch: exit code $(exit_code_of watch)"
fi

end_checks "the title frame in the terminal in 24-bit and 256 colours, keys read" \
  "(from the terminal too when standard input is a pipe), terminal restored; refused on a" \
  "dumb terminal and without one; toerma-run; a computing program's frame shown live, again" \
  "after a resize and a resume; toerma-run --watch"
