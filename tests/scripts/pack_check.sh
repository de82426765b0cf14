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
  "$pack" "$source/examples/$sample.stm" -o "$out" || { fail "$sample.stm: refused"; continue; }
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
# written and the link stays, a device is written directly and stays a device (also as root), a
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

end_checks ok
