#!/usr/bin/env bash
# toerma-capture end to end: the title picture after q, the error report of a missing program
# file in the picture and on standard error, the state as JSON, standard output passed through,
# and clear refusals of bad options and keys. Arguments: BUILD_DIR SOURCE_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
capture="$build/toerma-capture"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Prints the colour numbers of a frame PNG, one line of 320 digits for each of its 200 rows.
frame_rows() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
at, idat, ihdr = 8, b'', None
while at < len(data):
    n, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + n]
    if kind == b'IHDR': ihdr = struct.unpack('>IIBBBBB', body)
    if kind == b'IDAT': idat += body
    at += 12 + n
w, h, depth, ctype = ihdr[:4]
assert (w, h, ctype) == (320, 200, 3), ihdr
raw, stride, prev, rows = zlib.decompress(idat), (w * depth + 7) // 8, None, []
bpp = 1
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    up = prev or bytearray(stride)
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = up[i], (up[i - bpp] if i >= bpp else 0)
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line); prev = line
per = 8 // depth
for row in rows:
    print(''.join(str((row[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1))
                  for x in range(w)))
PY
}

# 1. q: the title picture, exit status 0.
"$capture" --keys q --png title.png --state q.json >out.txt 2>err.txt || fail "--keys q exited $?"
[ -s title.png ] || fail "no title.png"
[ ! -s out.txt ] || fail "unexpected standard output: $(cat out.txt)"
[ ! -s err.txt ] || fail "unexpected standard error: $(cat err.txt)"
python3 -c 'import json,sys; s=json.load(open("q.json")); assert s["exit_code"]==0 and not s["waiting_for_key"] and s["mode"] is None, s' ||
  fail "state after q"

# 2. e with no program file: the report on stderr, and on the graphics frame at the text
# cursor's row. The carriage return before it moves on from row 24, which scrolls rows 1 to 24
# up by one and blanks row 24; the report is written there in colour 3 on 0.
mkdir empty
status=0
"$capture" --keys e --dir empty --png e.png --state e.json >out.txt 2>err.txt || status=$?
[ "$status" = 3 ] || fail "--keys e exited $status, not 3 (ended with a report)"
grep -qxF "Error 53  at pgm-ctr: 1762 " err.txt || fail "report not on stderr: $(cat err.txt)"
python3 -c 'import json; s=json.load(open("e.json")); assert s["error"]=={"number":53,"pc":1762} and s["text_cursor"]==[24,28], s' ||
  fail "error and text cursor in the state"
mapfile -t title < <(frame_rows title.png)
mapfile -t report < <(frame_rows e.png)
for ((y = 0; y < 184; ++y)); do
  [ "${report[y]}" = "${title[y + 8]}" ] || fail "row $y is not row $((y + 8)) of the picture scrolled up"
done
report_pixels=""
for ((y = 184; y < 192; ++y)); do report_pixels+=${report[y]}; done
[[ $report_pixels =~ ^[03]+$ && $report_pixels == *3* ]] || fail "the report's row is not colour 3 on 0"
for ((y = 192; y < 200; ++y)); do
  [ "${report[y]}" = "${title[y]}" ] || fail "row $y of row 25 changed"
done

# 3. Keys that run out: still waiting, exit status 0.
"$capture" --keys 'x\x00ä' --state wait.json --png wait.png || fail "waiting run exited $?"
python3 -c 'import json; s=json.load(open("wait.json")); assert s["waiting_for_key"] and s["exit_code"] is None and s["mode"]==1, s' ||
  fail "state while waiting"

# 4. Standard output of the program passes through: a failed start-up check.
out=$("$capture" --dos-version 1 --keys q) || fail "start-up check run exited $?"
[ "$out" = "Requires DOS #2.XX/3.XX" ] || fail "stdout: $out"

# 5. A program in place of the title program: a text form read directly, and a program file.
cat >demo.stm <<'STM'
set_screen_mode 1
draw_line 4E 10 10 20 20 2
read_keys k 1
jump_if_equal k "z" pressed
print_text "other"
end_program
pressed:
print_text "Taste z"
STM
"$capture" --program demo.stm --keys 'z' --state program.json --png program.png ||
  fail "--program demo.stm exited $?"
python3 -c 'import json; s=json.load(open("program.json")); assert s["exit_code"] == 0 and s["text_cursor"] == [1, 8], s' ||
  fail "state after --program demo.stm"
"$build/toerma-pack" demo.stm -o DEMO.KXF || fail "packing demo.stm"
"$capture" --program DEMO.KXF --keys 'z' --state packed.json || fail "--program DEMO.KXF exited $?"
cmp -s <(grep -v stdout program.json) <(grep -v stdout packed.json) || fail "packed and text runs differ"
printf 'no_such_verb\n' >broken.stm
if "$capture" --program broken.stm 2>err.txt; then fail "accepted a broken program"; fi
grep -q "broken.stm:1: " err.txt || fail "no FILE:LINE named for a broken program: $(cat err.txt)"

# 6. Bad options and keys: a message and a non-zero status.
for args in "--bogus" "--keys \\q" "--keys €" "--memory -1" "--dos-version x" "--dir $work/none"; do
  # shellcheck disable=SC2086
  if "$capture" $args >out.txt 2>err.txt; then fail "accepted: $args"; fi
  [ -s err.txt ] || fail "no message for: $args"
done
"$capture" --help | grep -q -- "--keys" || fail "--help"
echo "capture checks passed"
