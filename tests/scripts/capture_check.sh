#!/usr/bin/env bash
# toerma-capture end to end: the title picture after q, the error report of a missing program
# file in the picture and on standard error, the state as JSON, standard output passed through,
# the recordings as animated GIF files, and clear refusals of bad options and keys. Arguments:
# BUILD_DIR SOURCE_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
capture="$build/toerma-capture"
scripts=$(cd "$(dirname "$0")" && pwd)
source "$scripts/tally.sh"
cd "$work"

# Prints the colour numbers of a frame PNG, one line of 320 digits for each of its 200 rows.
frame_rows() { python3 "$scripts/frame_image.py" rows "$1"; }

# Runs the capture tool with ARGS..., its standard output in out.txt and its standard error in
# err.txt, and checks that it ends with STATUS (124: it waited or went on) and says MESSAGE.
ends_with() {
  local what=$1 want=$2 message=$3
  shift 3
  status=0
  timeout 20 "$capture" "$@" >out.txt 2>err.txt || status=$?
  [ "$status" -eq "$want" ] || fail "$what: status $status, not $want"
  grep -q -- "$message" err.txt || fail "$what: $(cat err.txt)"
}

# Runs COMMAND... where a file may grow to no more than BLOCKS blocks, as on a full disk, with
# its standard error in err.txt (through a pipe, which the limit does not touch); its status
# in $status.
on_full_disk() {
  local blocks=$1
  shift
  if (trap '' XFSZ; ulimit -f "$blocks"; exec "$@" 2>&1 >/dev/null) | cat >err.txt; then
    status=0
  else
    status=${PIPESTATUS[0]}
  fi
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
"$capture" --help >help.txt || fail "--help exited $?"
grep -q -- "--keys" help.txt || fail "--help"
grep -q "Exit status:" help.txt || fail "--help does not tell the exit status"

# 7. The command line: no options at all print the usage; an option where a value belongs is
# refused; the parser's messages name the tool; a bad command line is status 2.
status=0
"$capture" >out.txt 2>err.txt || status=$?
[ "$status" -eq 2 ] || fail "no options: status $status"
grep -q -- "--keys" err.txt || fail "no options: no usage on standard error"
for args in "--keys --state x" "--png --keys q" "--bogus" "--memory lots"; do
  status=0
  # shellcheck disable=SC2086
  "$capture" $args >out.txt 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "$args: status $status"
  [ -s err.txt ] || fail "$args: no message"
  if grep -v -q '^toerma-capture: ' err.txt; then fail "$args: a line without the tool's name: $(cat err.txt)"; fi
done
[ ! -e x ] || fail "--keys --state x wrote x"

# 8. Outputs: "-" is standard output for --state; a write that fails part way (here: a file
# size limit of 0, as a full disk) keeps the old files and is status 1.
"$capture" --keys q --state - >state.txt || fail "--state - exited $?"
[ ! -e ./- ] || fail "--state - made a file named -"
python3 -c 'import json; assert json.load(open("state.txt"))["exit_code"] == 0' || fail "--state - is not the state"
printf 'old picture' >old.png
printf 'old state' >old.json
on_full_disk 0 "$capture" --keys q --png old.png --state old.json
[ "$status" -eq 1 ] || fail "outputs on a full disk: status $status"
[ "$(cat old.png)" = "old picture" ] || fail "the old PNG was destroyed by a failed write"
[ "$(cat old.json)" = "old state" ] || fail "the old state was destroyed by a failed write"
[ -z "$(find . -name '.old*')" ] || fail "a temporary was left after a failed write"

# 9. The program's standard output: a failed write is status 1 with a message; a reader that
# went away costs no other output.
status=0
"$capture" --dos-version 1.0 --keys q >/dev/full 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "standard output on a full device: status $status"
grep -q "standard output" err.txt || fail "standard output on a full device: $(cat err.txt)"
status=0
"$capture" --dos-version 1.0 --keys q >&- 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "closed standard output: status $status"
# A file opened while standard output is closed does not take its place: the start-up message
# fails as before and does not go into the trace.
status=0
"$capture" --dos-version 1.0 --program demo.stm --trace closed.json >&- 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "closed standard output with a trace: status $status"
! grep -q "Requires" closed.json || fail "the start-up message went into the trace"
rm -f gone.json
status=$(python3 - "$capture" <<'PY'
import os, subprocess, sys
read_end, write_end = os.pipe()
os.close(read_end)  # the reader is gone before anything is written
p = subprocess.run([sys.argv[1], "--dos-version", "1.0", "--keys", "q", "--state", "gone.json"],
                   stdout=write_end, stderr=subprocess.DEVNULL)
print(p.returncode)
PY
)
[ "$status" -eq 1 ] || fail "a reader that went away: status $status (-13: SIGPIPE)"
[ -s gone.json ] || fail "a reader that went away cost the state"

# 10. Inputs that never end or wait: a pipe named TOERMA.CGA is refused at once (75, access
# denied, as a directory); a pipe as the program file is told for what it is; a 4 GB text is
# refused after reading a little of it; a trace into a pipe nobody reads is refused at once.
mkdir fifo
mkfifo fifo/TOERMA.CGA
ends_with "a pipe named TOERMA.CGA" 3 '^Error 75 ' --dir fifo --keys c
status=0
echo 'clear_screen' | timeout 20 "$capture" --program /dev/stdin >out.txt 2>err.txt || status=$?
[ "$status" -eq 2 ] || fail "--program /dev/stdin: status $status"
grep -q "not a regular file" err.txt || fail "--program /dev/stdin: $(cat err.txt)"
ends_with "--trace to a pipe nobody reads" 1 "a pipe that nobody reads" \
  --program demo.stm --keys z --trace fifo/TOERMA.CGA
truncate -s 4G huge.stm
ends_with "a 4 GB text" 2 "longer than any program's text can be" --program huge.stm

# 11. Recordings (--record): an animated GIF of every frame shown, the last one the frame of
# --png, at a scale of whole pixels; refused where there is nothing to record or no room.
gif_frames() { python3 "$scripts/frame_image.py" gif-frames "$1"; }
png_digest() { python3 "$scripts/frame_image.py" digest "$@"; }
samples="$build"
"$capture" --dir "$samples" --keys c --png c.png --record c.gif || fail "--keys c --record exited $?"
gif_frames c.gif >c.frames
[ "$(head -1 c.frames)" = "size 320 200" ] || fail "c.gif: $(head -1 c.frames)"
title_digest=$(png_digest title.png)
grep -q " $title_digest\$" c.frames || fail "c.gif: no frame is the title picture"
[ "$(tail -1 c.frames | cut -d' ' -f2)" = "$(png_digest c.png)" ] ||
  fail "c.gif: the last frame is not the frame of --png (the demonstration's first screen)"
"$capture" --dir "$samples" --keys c --record c56.gif --record-scale 5x6 || fail "--record-scale 5x6 exited $?"
gif_frames c56.gif >c56.frames
[ "$(head -1 c56.frames)" = "size 1600 1200" ] || fail "c56.gif: $(head -1 c56.frames)"
grep -q " $(png_digest title.png 5 6)\$" c56.frames || fail "c56.gif: no frame is the title at 5x6"
[ "$(tail -1 c56.frames | cut -d' ' -f2)" = "$(png_digest c.png 5 6)" ] ||
  fail "c56.gif: the last frame is not the frame of --png at 5x6"
# At the PC's pace the title builds up: frames at the live display's rate in the model's time
# (the run does not wait for it), the last one the title frame; --pace instant is the default.
"$capture" --keys q --pace pc --record paced.gif || fail "--pace pc --record exited $?"
gif_frames paced.gif >paced.frames
frames=$(($(wc -l <paced.frames) - 1))
total=$(tail -n +2 paced.frames | awk '{ t += $1 } END { print t }')
[ "$frames" -ge 20 ] || fail "paced.gif: $frames frames, not at least 20"
[ "$total" -ge 500 ] && [ "$total" -le 30000 ] || fail "paced.gif: $total ms, not 0.5 to 30 s"
[ "$(tail -1 paced.frames | cut -d' ' -f2)" = "$title_digest" ] ||
  fail "paced.gif: the last frame is not the title frame"
"$capture" --dir "$samples" --keys c --pace instant --record instant.gif || fail "--pace instant exited $?"
cmp -s instant.gif c.gif || fail "--pace instant is not the default pace"
for args in "--record x.gif --record-scale 0x1" "--record x.gif --record-scale 13x1" \
  "--record x.gif --record-scale 5" "--record-scale 5x6" "--record x.gif --pace fast"; do
  status=0
  # shellcheck disable=SC2086
  "$capture" --keys q $args >out.txt 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "$args: status $status"
  grep -q '^toerma-capture: ' err.txt || fail "$args: no message"
done
[ ! -e x.gif ] || fail "a refused command line wrote x.gif"
ends_with "a recording of no graphics" 1 "never showed the graphics screen" --dos-version 1 --keys q --record text.gif
[ ! -e text.gif ] || fail "a recording of no graphics wrote text.gif"
printf 'locate_text 30 1\n' >text_error.stm
ends_with "a recording of a report before graphics" 3 "never showed the graphics screen" \
  --program text_error.stm --record text.gif
[ ! -e text.gif ] || fail "a recording of a report before graphics wrote text.gif"
"$capture" --keys q --png q.png --record - >q.gif || fail "--record - exited $?"
gif_frames q.gif >q.frames
[ "$(sed -n 2p q.frames | cut -d' ' -f2)" = "$(png_digest q.png)" ] ||
  fail "--record -: standard output is not the recording of the title"
ends_with "a recording into a missing folder" 1 "none/q.gif" --keys q --record none/q.gif
printf 'old recording' >old.gif
on_full_disk 0 "$capture" --keys q --record old.gif
[ "$status" -eq 1 ] || fail "a recording on a full disk: status $status"
[ "$(cat old.gif)" = "old recording" ] || fail "the old recording was destroyed by a failed write"

# 12. Outputs by descriptor: /dev/stdout into a pipe or a file opened for appending, "-" and a
# process substitution for --png, "-" for --trace.
"$capture" --keys q --png title.png || fail "--png title.png exited $?"
size=$(wc -c <title.png)
for name in /dev/stdout -; do
  got=$("$capture" --keys q --png "$name" | wc -c) || fail "--png $name | wc -c"
  [ "$got" = "$size" ] || fail "--png $name | wc -c gives $got, not $size"
done
"$capture" --keys q --png >(cat >substituted.png) || fail "--png >(…) exited $?"
sleep 0.2
cmp -s substituted.png title.png || fail "--png >(…) is not the picture"
echo "first line" >log.txt
"$capture" --keys q --state /dev/stdout >>log.txt || fail "--state /dev/stdout >>log.txt"
[ "$(head -1 log.txt)" = "first line" ] || fail "--state /dev/stdout >>log.txt replaced log.txt"
python3 -c 'import json; json.loads(open("log.txt").read().split("\n", 1)[1])' ||
  fail "--state /dev/stdout >>log.txt did not append the state"
"$capture" --program demo.stm --keys z --trace - >trace.txt || fail "--trace - exited $?"
python3 -c '
import json
lines = [json.loads(l) for l in open("trace.txt")]
assert lines[0]["verb"] == "set_screen_mode" and lines[-1]["verb"] == "print_text", lines' ||
  fail "--trace - is not the trace"

# 13. An output that is a program of the run is refused, and the program stays: the program
# named, or a program file that the run launched.
cp demo.stm same.stm
ln -s same.stm same-link
for option in --trace --png --state; do
  status=0
  "$capture" --program same.stm --keys z "$option" same-link >out.txt 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "$option over the program: status $status"
  grep -q "same-link.*same.stm" err.txt || fail "$option over the program: $(cat err.txt)"
  cmp -s same.stm demo.stm || fail "$option over the program changed it"
done
mkdir launched
cp "$build/TOERMA.CGA" launched/
for option in --trace --png --state --record; do
  status=0
  "$capture" --dir launched --keys cq "$option" launched/TOERMA.CGA >out.txt 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "$option over the launched program: status $status"
  grep -q "same file as the program" err.txt || fail "$option over the launched program: $(cat err.txt)"
  cmp -s launched/TOERMA.CGA "$build/TOERMA.CGA" || fail "$option over the launched program changed it"
done

# 14. A run that never ends: the trace stops at the first line that cannot be written (status
# 1, the old trace kept), and --max-statements stops the run (status 1, the last frame
# written), 0 taking the limit away from a run that ends.
printf 'set_screen_mode 1\ndraw_line 4E 0 0 319 199 3\nagain:\njump again\n' >forever.stm
ends_with "--trace /dev/full" 1 "cannot write /dev/full: No space left on device" \
  --program forever.stm --trace /dev/full
printf 'old trace' >old-trace.json
on_full_disk 100 timeout 20 "$capture" --program forever.stm --trace old-trace.json
[ "$status" -eq 1 ] || fail "a trace on a full disk: status $status (124: it went on)"
[ "$(cat old-trace.json)" = "old trace" ] || fail "a trace that failed replaced the old one"
[ -z "$(find . -name '.old-trace*')" ] || fail "a temporary was left after a failed trace"
ends_with "--max-statements 1000" 1 "stopped after 1000 statements" --program forever.stm \
  --max-statements 1000 --png stopped.png --trace stopped.json
[ "$(wc -l <stopped.json)" -eq 1000 ] || fail "--max-statements 1000: $(wc -l <stopped.json) trace lines"
mapfile -t stopped < <(frame_rows stopped.png)
[ "${#stopped[@]}" -eq 200 ] || fail "the stopped run's frame was not written"
"$capture" --program demo.stm --keys z --max-statements 0 >out.txt || fail "--max-statements 0 exited $?"
grep -q -- "--max-statements" <("$capture" --help) || fail "--help does not tell --max-statements"
# A run ended by a signal takes its unfinished trace away, keeps the old one and ends by that
# signal (a background job's SIGINT is ignored, so SIGTERM stands for both).
printf 'old trace' >signalled.json
"$capture" --program forever.stm --max-statements 0 --trace signalled.json 2>err.txt &
pid=$!
for ((i = 0; i < 200; ++i)); do
  [ -z "$(find . -name '.signalled.json.*')" ] || break
  sleep 0.05
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 143 ] || fail "a run ended by SIGTERM: status $status"
[ "$(cat signalled.json)" = "old trace" ] || fail "a run ended by SIGTERM replaced the old trace"
[ -z "$(find . -name '.signalled*')" ] || fail "a temporary was left after SIGTERM"

# 15. A run-time error before the graphics screen: status 3, and no frame exists to write.
printf 'locate_text 30 1\n' >early.stm
ends_with "an error before the graphics screen" 3 "no graphics frame exists" --program early.stm --png early.png
[ ! -e early.png ] || fail "a PNG was written with no frame"
end_checks "capture checks passed"
