# toerma in a terminal without a display: run in tmux at 320x100, the screen read back with its
# escapes must be the title frame in the palette's colours; the program must sleep while it
# waits; "x" is ignored, "q" ends it with exit code 0 and the normal screen back as it was.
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

# The pane shows a line, waits for the go, runs toerma and keeps the exit code.
cat >"$work/run.sh" <<EOF
printf 'the normal screen before toerma\r\n'
tmux -L "$socket" wait-for go
sh -c 'echo \$\$ >"$work/pid"; exec env -u DISPLAY -u WAYLAND_DISPLAY "$toerma"'
echo \$? >"$work/exit_code"
tmux -L "$socket" wait-for -S done
sleep 600
EOF
tm new-session -d -x 320 -y 100 -s check "cd '$work' && sh '$work/run.sh'" || fail "tmux did not start"
sleep 0.3
[ "$(tm display -p -t check '#{pane_width}x#{pane_height}')" = 320x100 ] || fail "the pane is not 320x100"
tm capture-pane -p -t check >"$work/before.txt"
cursor_before=$(tm display -p -t check '#{cursor_x},#{cursor_y}')
tm wait-for -S go

# The picture: read back until it matches (the frame is drawn while the program starts).
matched=no
for _ in $(seq 100); do
  if [ "$(tm display -p -t check '#{alternate_on}')" = 1 ]; then
    tm capture-pane -p -e -N -t check >"$work/screen.txt"
    if python3 "$decoder" "$work/screen.txt" "$reference" $palette >"$work/mismatch.txt"; then
      matched=yes
      break
    fi
  fi
  sleep 0.1
done
[ "$matched" = yes ] || fail "the screen is not the title frame: $(cat "$work/mismatch.txt" 2>/dev/null)"
[ "$(tm display -p -t check '#{cursor_flag}')" = 0 ] || fail "the cursor shows on the picture"

# Waiting for a key costs nothing: the process sleeps and uses (next to) no processor time.
pid=$(cat "$work/pid")
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
t0=$(ticks)
sleep 1
t1=$(ticks)
[ $((t1 - t0)) -le 10 ] || fail "the waiting program used $((t1 - t0)) clock ticks in one second"

# "x" is ignored: the picture stays; "q" ends the program.
tm send-keys -t check x
sleep 0.3
[ "$(tm display -p -t check '#{alternate_on}')" = 1 ] || fail "the picture went away after x"
[ ! -e "$work/exit_code" ] || fail "toerma ended after x"
tm send-keys -t check q
timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY tmux -L "$socket" -f /dev/null wait-for done ||
  fail "toerma did not end after q"

[ "$(cat "$work/exit_code")" = 0 ] || fail "exit code $(cat "$work/exit_code"), not 0"
[ "$(tm display -p -t check '#{alternate_on}')" = 0 ] || fail "the alternate screen is still on"
[ "$(tm display -p -t check '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"
tm capture-pane -p -t check >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >/dev/null ||
  fail "the normal screen changed: $(diff "$work/before.txt" "$work/after.txt" | head -5)"
[ "$(tm display -p -t check '#{cursor_x},#{cursor_y}')" = "$cursor_before" ] ||
  fail "the cursor moved on the normal screen"
echo "terminal_check: the title frame in the terminal, keys read, terminal restored"
