#!/usr/bin/env bash
# Measures toerma's window under a private X server (Xvfb): the time from process start to the
# window on the screen and to the first frame shown, and the CPU time the process uses while it
# waits five seconds for a key. The first frame is found by screenshots compared with the title
# frame; each takes about a tenth of a second, so the time is given as the span between the last
# screenshot without the frame and the first one with it.
#   bash bench/window_measure.sh [BUILD_DIR]      (default: build)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
toerma=$build/toerma
check=$build/window_frame_check
[ -x "$toerma" ] && [ -x "$check" ] || { echo "build toerma with the window host first"; exit 1; }

work=$(mktemp -d)
source "$source_dir/tests/scripts/xvfb_session.sh"
start_xvfb 1920x1440x24

now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)

start=$(now_ms)
(cd "$work" && exec "$toerma" >/dev/null 2>"$work/stderr") &
program_pid=$!

until window_shown '^toerma$'; do
  running "$program_pid" || { echo "toerma ended: $(cat "$work/stderr")"; exit 1; }
  [ $(($(now_ms) - start)) -lt 20000 ] || { echo "no window within 20 seconds"; exit 1; }
done
window_at=$(($(now_ms) - start))

before=$window_at
while :; do
  shot_start=$(($(now_ms) - start))
  if import -window "$wid" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
    "$check" "$work/shot.ppm" >/dev/null 2>&1; then
    break
  fi
  before=$shot_start
  [ "$shot_start" -lt 20000 ] || { echo "the title frame was not shown within 20 seconds"; exit 1; }
done
frame_by=$(($(now_ms) - start))

startup_ticks=$(cpu_ticks)
sleep 5
waiting_ticks=$(($(cpu_ticks) - startup_ticks))
rss=$(awk '/^VmRSS/ {print $2, $3}' "/proc/$program_pid/status")

xdotool windowfocus "$wid" key q
retry 10 bash -c "! ps -o stat= -p $program_pid | grep -qv Z" || true
wait "$program_pid" || true
program_pid=""

waiting_ms=$((waiting_ticks * 1000 / ticks_per_second))
echo "window on the screen:   ${window_at} ms after start"
echo "first frame shown:      between ${before} and ${frame_by} ms after start"
echo "CPU time until then:    $((startup_ticks * 1000 / ticks_per_second)) ms"
echo "CPU time waiting 5 s:   ${waiting_ms} ms ($(awk "BEGIN {printf \"%.2f\", $waiting_ms / 50}")% of a core; clock ticks of $((1000 / ticks_per_second)) ms)"
echo "resident memory:        ${rss}"
