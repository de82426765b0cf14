#!/usr/bin/env bash
# The tools' messages for deliberate mistakes in a program's text form and at run time: each
# names the place as FILE:LINE, the text's mistakes the same way in toerma-pack, toerma-capture
# and toerma-run, the run-time errors after the system's own report, with the statement as
# written. toerma-run's run-time messages are checked in the terminal check, where it can show
# a picture.
#   bash messages_check.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/tally.sh"
cd "$work"

# Runs CHECK NAME WANT for each case, three words a case: its name, the program's text (written
# to m.stm first) and what the check wants.
#   each_case CHECK NAME TEXT WANT...
each_case() {
  local check=$1
  shift
  while (($# >= 3)); do
    printf '%s' "$2" >m.stm
    "$check" "$1" "$3"
    shift 3
  done
  # A word left over is a case with a part missing, which would otherwise go unchecked.
  (($# == 0)) || fail "$check: the case '$1' has $# of its three words"
}

# Mistakes that refuse the text before anything runs: name, text, the message after "TOOL: ".
refused=(
  "unknown verb" $'set_screen_mode 1\ndraw_box 4C 1 2 3 4\n'
  "m.stm:2: unknown verb 'draw_box'"
  "an argument of a set mask bit missing" $'set_screen_mode 1\n\ndraw_circle 08 80 70\n'
  "m.stm:3: draw_circle: mask 08 asks for x y radius colour: radius is missing"
  "a string not closed" $'# the greeting\nprint_text "Hallo\n'
  "m.stm:2: the string is not closed on its line"
  "a jump to no label" $'again_:\njump again\n'
  "m.stm:2: undefined label 'again'"
  "a character outside code page 437" $'print_text "a — b"\n'
  "m.stm:1: character '—' (U+2014) is not in code page 437"
  "a label defined twice" $'top:\nclear_screen\ntop:\n'
  "m.stm:3: label 'top' is already defined on line 1"
  "a number too large" $'locate_text 1 40000\n'
  "m.stm:1: locate_text: column 40000 does not fit a signed 16-bit integer (-32768 to 32767)"
)
refused_by_every_tool() {
  local name=$1 want=$2
  for tool in toerma-pack toerma-capture toerma-run; do
    [ -x "$build/$tool" ] || continue
    case $tool in
      toerma-pack) args=(m.stm -o m.prg) ;;
      toerma-capture) args=(--program m.stm) ;;
      toerma-run) args=(m.stm) ;;
    esac
    status=0
    "$build/$tool" "${args[@]}" >out.txt 2>err.txt </dev/null || status=$?
    [ "$status" -ne 0 ] || fail "$tool, $name: status 0"
    grep -qxF "$tool: $want" err.txt || fail "$tool, $name: '$(cat err.txt)', want '$tool: $want'"
  done
}
each_case refused_by_every_tool "${refused[@]}"

# Mistakes found at run time: name, text, the line toerma-capture adds after the report.
run_time=(
  "a row outside the grid" $'set_screen_mode 1\nlocate_text 30 1   # below the last row\n'
  "m.stm:2: run-time error 5 (an argument outside what the service accepts) in: locate_text 30 1"
  "drawing before the mode is set" $'draw_line 48 0 0 10 10 1\n'
  "m.stm:1: run-time error 5 (an argument outside what the service accepts) in: draw_line 48 0 0 10 10 1"
  "a malformed draw-command string" $'set_screen_mode 1\nrun_draw_string "C1 M10"\n'
  "m.stm:2: run-time error 5 (an argument outside what the service accepts) in: run_draw_string \"C1 M10\" at 'M10'"
  "a draw command that is none" $'set_screen_mode 1\nrun_draw_string "C3 BM10,10 Q5 R5"\n'
  "m.stm:2: run-time error 5 (an argument outside what the service accepts) in: run_draw_string \"C3 BM10,10 Q5 R5\" at 'Q5'"
  "a draw-command string before the mode is set: no command to blame" $'run_draw_string "Q5"\n'
  "m.stm:1: run-time error 5 (an argument outside what the service accepts) in: run_draw_string \"Q5\""
  "a program file that is not there" $'set_screen_mode 1\nrun_program "NONE.CGA"\n'
  "m.stm:2: run-time error 53 (file not found) in: run_program \"NONE.CGA\""
  "a negative count of keys" $'read_keys key -1\n'
  "m.stm:1: run-time error 5 (an argument outside what the service accepts) in: read_keys key -1"
  "a fault reported by the check after it" $'set_screen_mode 1\ndraw_circle 08 1 1 40000 2\ncheck_pending_error\n'
  "m.stm:3: run-time error 6 (a value too large for the integer it is converted to, or a real result too large) in: check_pending_error"
  "a line after characters of two UTF-8 bytes" $'set_screen_mode 1\nprint_text "äöü # no comment"\nlocate_text 1 0\n'
  "m.stm:3: run-time error 5 (an argument outside what the service accepts) in: locate_text 1 0"
)
reported_at_its_line() {
  local name=$1 want=$2
  status=0
  "$build/toerma-capture" --program m.stm --state m.json >out.txt 2>err.txt || status=$?
  [ "$status" -eq 3 ] || fail "$name: status $status, not 3 (ended with a report)"
  # The system's report comes first, byte for byte; then the tool's line.
  head -n 1 err.txt | grep -q '^Error [0-9]*  at pgm-ctr: [0-9]* $' || fail "$name: no report first: $(cat err.txt)"
  [ "$(sed -n 2p err.txt)" = "toerma-capture: $want" ] ||
    fail "$name: '$(sed -n 2p err.txt)', want 'toerma-capture: $want'"
  [ -s m.json ] || fail "$name: no state written"
  # The counter of the report maps back to the same line through toerma-pack --where.
  counter=$(head -n 1 err.txt | sed 's/.*pgm-ctr: \([0-9]*\) $/\1/')
  where=$("$build/toerma-pack" --where "$counter" m.stm)
  line=${want%%: run-time*}
  [ "${where%%: *}" = "$line" ] || fail "$name: --where $counter says '$where', not $line"
}
each_case reported_at_its_line "${run_time[@]}"

# A file name is shown with its control characters escaped, so that it cannot drive the
# terminal: the text's place, a file that cannot be read, an output that cannot be written.
esc=$'\e'
printf 'no_such_verb\n' >"bad${esc}[31m.stm"
names=(
  "toerma-pack: the place in a refused text" "bad${esc}[31m.stm" -o m.prg
  "toerma-capture: the place in a refused text" --program "bad${esc}[31m.stm"
  "toerma-pack: a source that is not there" "gone${esc}]0;x.stm" -o m.prg
  "toerma-pack: an output into no folder" m.stm -o "none/out${esc}[2J.prg"
  "toerma-capture: an output into no folder" --keys q --state "none/out${esc}[2J.json"
  "toerma-pack: a second source, which the parser does not expect" m.stm "two${esc}[2J.stm"
  "toerma-capture: a --dir that is not there" --keys q --dir "none${esc}[2J"
  "toerma-run: a --dir that is not there" --dir "none${esc}[2J" m.stm
)
printf 'clear_screen\n' >m.stm
i=0
while ((i < ${#names[@]})); do
  name=${names[i]}
  args=()
  for ((i++; i < ${#names[@]}; i++)); do
    case ${names[i]} in toerma-*:*) break ;; esac
    args+=("${names[i]}")
  done
  status=0
  "$build/${name%%:*}" "${args[@]}" >out.txt 2>err.txt </dev/null || status=$?
  [ "$status" -ne 0 ] || fail "$name: status 0"
  if grep -q "$esc" err.txt; then fail "$name: a raw escape character in '$(cat -v err.txt)'"; fi
  grep -qF '\x1b' err.txt || fail "$name: the escape is not shown as \\x1b: $(cat -v err.txt)"
done

# An unknown option is named as such by every tool, alone or before the program it would run.
for tool in toerma-pack toerma-capture toerma-run; do
  [ -x "$build/$tool" ] || continue
  for args in "--bogus" "--bogus m.stm" "m.stm -q"; do
    status=0
    # shellcheck disable=SC2086
    "$build/$tool" $args >out.txt 2>err.txt </dev/null || status=$?
    [ "$status" -eq 2 ] || fail "$tool $args: status $status, not 2"
    option=${args#m.stm }
    grep -q "^$tool: .*not expected:.* ${option%% *}" err.txt || fail "$tool $args: $(cat err.txt)"
  done
done

# toerma-run's options that only make sense for a program are refused without one, rather than
# left unheeded while the title program runs.
for option in --no-title --watch; do
  [ -x "$build/toerma-run" ] || break
  status=0
  "$build/toerma-run" "$option" >out.txt 2>err.txt </dev/null || status=$?
  [ "$status" -eq 2 ] || fail "toerma-run $option without a program: status $status, not 2"
  grep -q "^toerma-run: $option .*PROGRAM" err.txt || fail "toerma-run $option: $(cat err.txt)"
done

# A packed program has no text at hand: the report alone, no line of the tool.
printf 'set_screen_mode 1\nlocate_text 30 1\n' >m.stm
"$build/toerma-pack" m.stm -o M.PRG || fail "packing m.stm"
status=0
"$build/toerma-capture" --program M.PRG >out.txt 2>err.txt || status=$?
[ "$status" -eq 3 ] || fail "packed: status $status"
[ "$(cat err.txt)" = "Error 5  at pgm-ctr: 18 " ] || fail "packed: '$(cat err.txt)'"

end_checks "every message names its place"
