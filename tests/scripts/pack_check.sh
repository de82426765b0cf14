#!/bin/bash
# toerma-pack: the two samples pack into program files with the header the launch checks; the
# flag and memory options land in their fields; broken sources are refused with their line and
# reason, a non-zero status and no file written.
# Usage: pack_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$(cd "$2" && pwd)
pack=$(cd "$build" && pwd)/toerma-pack
source "$(dirname "$0")/tally.sh"

# The unsigned little-endian number of WIDTH bytes at OFFSET of FILE.
field() {
  local file=$1 offset=$2 width=$3 value=0 i
  local bytes=($(od -An -tu1 -j"$offset" -N"$width" "$file"))
  for ((i = width - 1; i >= 0; i--)); do value=$((value * 256 + bytes[i])); done
  echo "$value"
}

expect_field() {
  local file=$1 name=$2 offset=$3 width=$4 want=$5
  local got
  got=$(field "$file" "$offset" "$width")
  [[ $got == "$want" ]] || fail "$(basename "$file"): $name is $got, want $want"
}

for sample in cga ega; do
  out=$work/$sample.prg
  "$pack" "$source/examples/$sample.stm" -o "$out" 2>"$work/$sample.txt" || { fail "$sample.stm: refused"; continue; }
  [[ ! -s $work/$sample.txt ]] || fail "$sample.stm: warned of: $(cat "$work/$sample.txt")"
  size=$(stat -c %s "$out")
  [[ $(head -c 2 "$out") == qk ]] || fail "$sample: no magic"
  expect_field "$out" kind 2 2 1
  expect_field "$out" version 4 2 256
  expect_field "$out" "version letter" 6 1 68
  expect_field "$out" flags 12 2 0
  expect_field "$out" "code offset" 14 4 128
  expect_field "$out" "code length" 18 4 $((size - 128))
  expect_field "$out" "memory needed" 22 4 $((66864 + size - 128))
  expect_field "$out" "code form" 26 2 1
  # The code is the text in code page 437: "ü" of "drücken" is the byte 129.
  grep -q $'dr\x81cken' "$out" || fail "$sample: the code does not hold drücken in code page 437"
done

src=$source/examples/ega.stm
"$pack" "$src" -o "$work/f1" --needs-coprocessor && expect_field "$work/f1" flags 12 2 32768
"$pack" "$src" -o "$work/f2" --break-ends && expect_field "$work/f2" flags 12 2 16384
"$pack" "$src" -o "$work/f3" --break-ends --needs-coprocessor --memory 70000 &&
  expect_field "$work/f3" flags 12 2 49152 && expect_field "$work/f3" "memory needed" 22 4 70000
"$pack" "$src" -o "$work/f4" --memory 4294967295 && expect_field "$work/f4" "memory needed" 22 4 4294967295

# Broken sources: the message names the file, the line and what is wrong, as FILE:LINE:.
check_refused() {
  local name=$1 text=$2 want=$3
  printf '%s' "$text" >"$work/broken.stm"
  rm -f "$work/broken.prg"
  local message status=0
  message=$("$pack" "$work/broken.stm" -o "$work/broken.prg" 2>&1) || status=$?
  [[ $status -ne 0 ]] || fail "$name: accepted"
  [[ $message == *"$want"* ]] || fail "$name: message '$message' does not hold '$want'"
  [[ ! -e $work/broken.prg ]] || fail "$name: a file was written"
}
check_refused "unknown verb" $'clear_screen\ndraw_lines 4C 1 2 3 4\n' "broken.stm:2: unknown verb 'draw_lines'"
check_refused "argument whose mask bit is clear" $'draw_line 00 1 2 3\n' \
  "broken.stm:1: draw_line: mask 00 asks for x2 y2: '3' is one argument too many (its mask bit is clear)"
check_refused "undefined label" $'jump nowhere\n' "broken.stm:1: undefined label 'nowhere'"
check_refused "string not closed" $'\n\nprint_text "abc\n' "broken.stm:3: the string is not closed on its line"
check_refused "character outside code page 437" $'print_text "\xe2\x80\x94"\n' \
  "broken.stm:1: character '—' (U+2014) is not in code page 437"
check_refused "integer too large" $'set_screen_mode 40000\n' "broken.stm:1: set_screen_mode: mode 40000 does not fit"
check_refused "invalid UTF-8" $'print_text "\xff"\n' "broken.stm:1: the text is not valid UTF-8"

# Warnings: a text that the reader accepts but that cannot do what was meant is packed all the
# same, with FILE:LINE:COLUMN of the command or argument on standard error. Each row: the
# statement (one line of the fixture, in order) and the column and message it draws.
warned=(
  '  run_draw_string "C3 BM10,10 Q5"|31|'"'Q5' is not a draw command"
  'run_draw_string "R 2 0"|18|'"'R 2 0': a number has one sign and no spaces"
  'run_draw_string "R-5-5"|18|'"'R-5-5': a number has one sign and no spaces"
  'run_draw_string "R2.5"|18|'"'R2.5': a number is whole, without a point"
  'run_draw_string "C1 \x07 M10"|21|'"'\x07' is not a draw command"
  'run_draw_string "C2 ä"|21|'"'ä' is not a draw command"
  'run_draw_string "BM10 20"|19|'"'M10 20': M takes x,y with a comma between"
  'run_draw_string "P2 R5"|18|'"'P2': P takes two colours with a comma between, p,b"
  'run_draw_string "C"|18|'"'C': C needs a number"
  'run_draw_string "S0"|18|'"'S0': the scale is 1 to 255"
  'run_draw_string "A4"|18|'"'A4': A is 0 to 3 quarter turns"
  'run_draw_string "ta-400"|18|'"'ta-400': TA is -360 to 360 degrees"
  'run_draw_string "T5"|18|'"'T5' is not a draw command (TA turns by degrees)"
  'run_draw_string "C70000"|18|'"'C70000': the number is not 0 to 65535"
  'run_draw_string "X"|18|'"'X': X runs a text variable, and a program of statements has none that a string can reach"
  'run_draw_string "U3 R70000"|21|'"'R70000': a count that is no number in -32768 to 32767 counts as 1"
  'draw_line 4D 10 80 100 80 3 0xF0F0|11|'"mask 4D draws a box, and its corners lie on one row, as a line's ends do: a line is mask 49"
  'draw_line 5D 10 10 0 50 1 0xF0F0|11|'"mask 5D draws a box, and its corners lie on one column, as a line's ends do: a line is mask 59"
  'draw_line 30 5 5|11|'"mask 30: bit 20 (the first point relative) does nothing without bit 40 (the first point written)"
  'draw_line C8 5 5 6 6 1|11|'"mask C8: bit 80 means nothing to draw_line"
  'draw_circle 0E 50 50 20 1 0 180|29|'"end angle 180 is beyond 2π: angles are in radians (180 degrees is 3.1416)"
  'draw_circle 0E 50 50 20 1 -90 6.2832|27|'"start angle -90 is beyond 2π: angles are in radians (-90 degrees is -1.5708)"
  'draw_circle 0A 50 50 20 1 1.5|13|'"mask 0A: an end angle without a start angle (bit 04) is not used: the whole ellipse is drawn"
  'fill_area 0A 3 3 1|11|'"mask 0A: bit 08 means nothing to fill_area"
  'locate_text 26 1|13|'"row 26 lies outside the text grid (rows 1 to 25): error 5 when it runs"
  'locate_text - 41|15|'"column 41 lies outside the text grid (columns 1 to 40): error 5 when it runs"
)
: >"$work/warned.stm"
: >"$work/warned.want"
line=0
for row in "${warned[@]}"; do
  IFS='|' read -r statement column message <<<"$row"
  printf '%s\n' "$statement" >>"$work/warned.stm"
  line=$((line + 1))
  echo "toerma-pack: $work/warned.stm:$line:$column: warning: $message" >>"$work/warned.want"
done
# Fine as they stand: a box, a dashed box outline, angles up to 2π, the corners of the grid.
printf '%s\n' 'draw_line 4D 1 1 318 198 2 0xF0F0' 'draw_line 46 10 10 20 20' \
  'draw_circle 0E 50 50 20 1 -6.2832 6.2832' 'locate_text 25 40' 'run_draw_string "TA-360 M+5,-5 P1,2"' \
  >>"$work/warned.stm"
status=0
"$pack" "$work/warned.stm" -o "$work/warned.prg" 2>"$work/warned.txt" || status=$?
[[ $status -eq 0 && -s $work/warned.prg ]] || fail "warnings: status $status, or no file written"
diff "$work/warned.want" "$work/warned.txt" >"$work/warned.diff" ||
  fail "warnings differ (want, got): $(cat "$work/warned.diff")"
rm -f "$work/warned.prg"
status=0
"$pack" "$work/warned.stm" -o "$work/warned.prg" --warnings-as-errors 2>/dev/null || status=$?
[[ $status -eq 1 && ! -e $work/warned.prg ]] || fail "--warnings-as-errors: status $status, or a file written"

# --explain: each bit of the mask with its meaning, the arguments in order, the slips it invites.
"$pack" --explain draw_line 5D >"$work/explain.txt" || fail "--explain draw_line 5D exited $?"
head -1 "$work/explain.txt" | grep -qx "draw_line 5D x1 y1 x2 y2 colour style" ||
  fail "--explain draw_line 5D: $(cat "$work/explain.txt")"
grep -qx "  04 set    an outlined box with the two points as opposite corners" "$work/explain.txt" ||
  fail "--explain draw_line 5D does not tell bit 04: $(cat "$work/explain.txt")"
grep -qx "  20 clear  the first point is absolute" "$work/explain.txt" ||
  fail "--explain draw_line 5D does not tell bit 20: $(cat "$work/explain.txt")"
"$pack" --explain draw_circle 0c >"$work/explain.txt" || fail "--explain draw_circle 0c exited $?"
grep -q "^note: mask 0C: a start angle without an end angle" "$work/explain.txt" ||
  fail "--explain draw_circle 0c: $(cat "$work/explain.txt")"
"$pack" --explain fill_area 07 | head -1 | grep -qx "fill_area 07 x y paint border" ||
  fail "--explain fill_area 07: $("$pack" --explain fill_area 07)"

# Bad command lines give 2, a job that fails gives 1; every message line names the tool.
check_usage() {
  local name=$1 want=$2
  shift 2
  local status=0
  "$pack" "$@" >"$work/usage.txt" 2>&1 || status=$?
  [[ $status -eq $want ]] || fail "$name: status $status, want $want"
  [[ -s $work/usage.txt ]] || fail "$name: no message"
  if grep -v -q '^toerma-pack: ' "$work/usage.txt"; then
    fail "$name: a message line without the tool's name: $(cat "$work/usage.txt")"
  fi
}
check_usage "no source" 2 -o "$work/x"
check_usage "no output" 2 "$src"
check_usage "no arguments" 2
check_usage "--explain of a verb without a mask" 2 --explain print_text 00
check_usage "--explain of a mask of one digit" 2 --explain draw_line 8
check_usage "--explain without a mask" 2 --explain draw_line
check_usage "an option as the output" 2 "$src" -o --memory 5
check_usage "an option as the output, long form" 2 --output --break-ends "$src"
check_usage "unknown option" 2 "$src" -o "$work/x" --bogus
check_usage "negative memory" 2 "$src" -o "$work/x" --memory -1
check_usage "memory past 32 bits" 2 "$src" -o "$work/x" --memory 4294967296
check_usage "memory not a number" 2 "$src" -o "$work/x" --memory lots
check_usage "missing source" 1 "$work/missing.stm" -o "$work/x"
check_usage "unwritable output" 1 "$src" -o "$work/no/such/dir/x"
grep -q "cannot write" "$work/usage.txt" || fail "unwritable output: $(cat "$work/usage.txt")"
"$pack" --help >"$work/help.txt" || fail "--help exited $?"
grep -q "Exit status: 0 when done, 1 when the job failed, 2 for a bad command line" "$work/help.txt" ||
  fail "--help does not tell the exit status"

# Outputs: a file is replaced by a whole new one made under a fresh name, a symlink's target is
# written (the kernel following it) and the link stays, a device is written directly and stays a device (also as root), a
# pipe nobody reads is refused at once.
"$pack" "$src" -o "$work/ega.prg" || fail "packing ega.stm"
printf 'mine' >"$work/out.prg.partial"
printf 'old' >"$work/out.prg"
"$pack" "$src" -o "$work/out.prg" || fail "replacing out.prg"
cmp -s "$work/out.prg" "$work/ega.prg" || fail "out.prg is not the new program file"
[[ $(cat "$work/out.prg.partial") == mine ]] || fail "a file named out.prg.partial was overwritten"
ln -s real.prg "$work/link.prg"
"$pack" "$src" -o "$work/link.prg" || fail "writing through a symlink"
[[ -L $work/link.prg ]] || fail "the symlink was replaced by a file"
cmp -s "$work/real.prg" "$work/ega.prg" || fail "the symlink's target does not hold the program file"
# As root (CI), a device node of our own, so that a fault cannot replace the system's /dev/null.
null=/dev/null
if [[ $(id -u) -eq 0 ]] && mknod "$work/null" c 1 3 2>/dev/null; then null=$work/null; fi
"$pack" "$src" -o "$null" || fail "-o $null exited $?"
[[ -c $null ]] || fail "$null is no longer a device"
(cd "$work" && "$pack" "$src" -o - >"$work/stdout.prg") || fail "-o - exited $?"
cmp -s "$work/stdout.prg" "$work/ega.prg" || fail "-o - did not write the program file to standard output"
[[ ! -e $work/- ]] || fail "-o - made a file named -"
mkfifo "$work/pipe"
status=0
timeout 20 "$pack" "$src" -o "$work/pipe" 2>"$work/pipe.txt" || status=$?
[[ $status -eq 1 ]] || fail "a pipe nobody reads: status $status (124: it waited)"
[[ -p $work/pipe ]] || fail "the pipe was replaced"
# Two runs writing the same file at once each leave a whole file of one of the inputs.
"$pack" "$source/examples/cga.stm" -o "$work/cga.prg" || fail "packing cga.stm"
for round in $(seq 1 100); do
  "$pack" "$src" -o "$work/both.prg" &
  "$pack" "$source/examples/cga.stm" -o "$work/both.prg" &
  wait
  if ! cmp -s "$work/both.prg" "$work/ega.prg" && ! cmp -s "$work/both.prg" "$work/cga.prg"; then
    fail "round $round of two writers left a file that is neither input"
    break
  fi
done
leftovers=$(find "$work" -name '.*' -type f | wc -l)
[[ $leftovers -eq 0 ]] || fail "$leftovers temporaries were left"

# Inputs: a source that never ends is read only a little past the longest text a program can
# have, then refused; a pipe with no writer opens at once.
ln -s /dev/zero "$work/zero.stm"
status=0
timeout 20 "$pack" "$work/zero.stm" -o "$work/zero.prg" 2>"$work/zero.txt" || status=$?
[[ $status -eq 1 ]] || fail "a source of /dev/zero: status $status"
grep -q "longer than any program's text can be" "$work/zero.txt" || fail "/dev/zero: $(cat "$work/zero.txt")"
[[ ! -e $work/zero.prg ]] || fail "a file was written for /dev/zero"

# Outputs by descriptor: /dev/stdout into a pipe and into a file opened for appending.
"$pack" "$src" -o /dev/stdout | cmp -s - "$work/ega.prg" || fail "-o /dev/stdout | cmp: not the program file"
printf 'before' >"$work/appended.prg"
"$pack" "$src" -o /dev/stdout >>"$work/appended.prg" || fail "-o /dev/stdout >>file exited $?"
cmp -s "$work/appended.prg" <(printf 'before'; cat "$work/ega.prg") ||
  fail "-o /dev/stdout >>file did not append the program file"

# An output that is the source itself, by its name or through a link, is refused and the source
# stays.
cp "$src" "$work/v2.stm"
ln -s v2.stm "$work/v2-link"
for output in "$work/v2.stm" "$work/v2-link"; do
  check_usage "the source as the output" 1 "$work/v2.stm" -o "$output"
  grep -q "$output: it is the same file as the source $work/v2.stm" "$work/usage.txt" ||
    fail "the source as the output: $(cat "$work/usage.txt")"
  cmp -s "$work/v2.stm" "$src" || fail "the source was overwritten by its own output"
done

# A disk that fails to keep the new file (every fsync fails): status 1 and the old file stays.
printf 'old' >"$work/synced.prg"
shim=$(cd "$build" && pwd)/libtoerma_fail_fsync.so
status=0
LD_PRELOAD=$shim ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  "$pack" "$src" -o "$work/synced.prg" 2>"$work/sync.txt" || status=$?
[[ $status -eq 1 ]] || fail "a failing fsync: status $status"
grep -q "synced.prg: Input/output error" "$work/sync.txt" || fail "a failing fsync: $(cat "$work/sync.txt")"
[[ $(cat "$work/synced.prg") == old ]] || fail "a failing fsync replaced the old file"

# The new file is made for its writer alone until it has the old one's permissions: with every
# fchmod failing, a private file stays private, and a file made anew is no more open than that.
printf 'old' >"$work/private.prg"
chmod 600 "$work/private.prg"
rm -f "$work/made.prg"
for out in private.prg made.prg; do
  LD_PRELOAD=$(cd "$build" && pwd)/libtoerma_fail_fchmod.so \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    "$pack" "$src" -o "$work/$out" || fail "packing into $out with fchmod failing: status $?"
  mode=$(stat -c %a "$work/$out")
  [[ $mode == 600 ]] || fail "$out was $mode while it was written"
done

# Standard output for --listing, --where, --explain, --help and --version: a failed write is
# status 1 with a message.
first=$("$pack" --listing "$src" | awk '$2 ~ /^[0-9]+$/ && !found {print $1; found = 1}')
for args in "--listing $src" "--where $first $src" "--explain draw_line 4E" "--help" "--version"; do
  for redirect in full closed; do
    status=0
    # shellcheck disable=SC2086
    if [[ $redirect == full ]]; then
      "$pack" $args >/dev/full 2>"$work/stdout.txt" || status=$?
    else
      "$pack" $args >&- 2>"$work/stdout.txt" || status=$?
    fi
    [[ $status -eq 1 ]] || fail "$args with standard output $redirect: status $status"
    grep -q "cannot write standard output" "$work/stdout.txt" ||
      fail "$args with standard output $redirect: $(cat "$work/stdout.txt")"
  done
done

# --where on a counter where no statement starts is status 1. --listing reads a CRLF source as
# its LF form, line for line; its counters are those of its own code, which keeps the CRs, and
# --where finds the lines by them.
status=0
"$pack" --where $((first + 1)) "$src" >"$work/where.txt" 2>&1 || status=$?
[[ $status -eq 1 ]] || fail "--where $((first + 1)) (inside a verb): status $status"
sed 's/$/\r/' "$src" >"$work/crlf.stm"
cmp -s <("$pack" --listing "$src" | cut -c7-) <("$pack" --listing "$work/crlf.stm" | cut -c7-) ||
  fail "--listing of a CRLF source differs from that of its LF form"
read -r counter line _ < <("$pack" --listing "$work/crlf.stm" | awk '$2 ~ /^[0-9]+$/ && NR > 20')
where=$("$pack" --where "$counter" "$work/crlf.stm") || fail "--where $counter of the CRLF source"
[[ $where == "$work/crlf.stm:$line: "* && $where != *$'\r'* ]] || fail "--where $counter of the CRLF source: $where"

# The longest text a program can come from (a byte-order mark, "#" and 65,534 characters of
# four bytes: 262,140 bytes) is read; one byte more is refused.
python3 -c '
import sys
text = b"\xef\xbb\xbf#" + "\U0001F600".encode() * 65534
open(sys.argv[1], "wb").write(text)
open(sys.argv[2], "wb").write(text + b"\n")' "$work/longest.stm" "$work/too-long.stm"
"$pack" "$work/longest.stm" -o "$work/longest.prg" || fail "the longest text was refused"
check_usage "a text one byte too long" 1 "$work/too-long.stm" -o "$work/too-long.prg"
grep -q "longer than any program's text can be" "$work/usage.txt" || fail "one byte too long: $(cat "$work/usage.txt")"

end_checks ok
