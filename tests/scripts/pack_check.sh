#!/bin/bash
# toerma-pack: the two samples pack into program files with the header the launch checks; the
# flag and memory options land in their fields; broken sources are refused with their line and
# reason, a non-zero status and no file written.
# Usage: pack_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
pack=$build/toerma-pack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "pack_check: $*"
  failures=$((failures + 1))
}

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

# Bad command lines.
check_usage() {
  local name=$1
  shift
  local status=0
  "$pack" "$@" >"$work/usage.txt" 2>&1 || status=$?
  [[ $status -ne 0 ]] || fail "$name: status 0"
  [[ -s $work/usage.txt ]] || fail "$name: no message"
}
check_usage "no source" -o "$work/x"
check_usage "no output" "$src"
check_usage "missing source" "$work/missing.stm" -o "$work/x"
check_usage "negative memory" "$src" -o "$work/x" --memory -1
check_usage "memory past 32 bits" "$src" -o "$work/x" --memory 4294967296
check_usage "memory not a number" "$src" -o "$work/x" --memory lots
check_usage "unwritable output" "$src" -o "$work/no/such/dir/x"
grep -q "cannot write" "$work/usage.txt" || fail "unwritable output: $(cat "$work/usage.txt")"

if ((failures)); then
  echo "pack_check: $failures failures"
  exit 1
fi
echo "pack_check: ok"
