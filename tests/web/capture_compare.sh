#!/usr/bin/env bash
# The capture tool built for Node.js against the native one: for the title, the keys c and e
# and the screens after them, and every sample and corpus program, both must write the same
# bytes: the PNG frame, the JSON state, standard output and standard error, and exit with the
# same status. Each runs in a folder of its own and writes there by the same names, so that a
# message naming an output reads the same.
# Usage: tests/web/capture_compare.sh NATIVE_BUILD WEB_BUILD
set -euo pipefail
native="$(cd "$1" && pwd)/toerma-capture"
web="$(cd "$2" && pwd)/toerma-capture.js"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
source "$source_dir/tests/scripts/tally.sh"

cases=0
run_case() {  # name, then the arguments of both tools
  local name="$1"
  shift
  local n="$work/native" w="$work/web"
  rm -rf "$n" "$w"
  mkdir -p "$n" "$w"
  local ns=0 ws=0
  (cd "$n" && "$native" "$@" --png frame.png --state state.json >out 2>err) || ns=$?
  (cd "$w" && node --no-experimental-fetch "$web" "$@" --png frame.png --state state.json \
    >out 2>err) || ws=$?
  cases=$((cases + 1))
  local why=""
  [ "$ns" = "$ws" ] || why="exit status $ns against $ws"
  for f in out err state.json frame.png; do
    if [ -e "$n/$f" ] && ! cmp -s "$n/$f" "$w/$f"; then why="$why $f differs;"; fi
  done
  [ -z "$why" ] || fail "$name: $why"
}

# The samples where the title program starts them: the native build's folder.
samples="$(cd "$1" && pwd)"
for keys in "" x q c e "c " "c  " "e " "e  " "cq" "eq" "c x" "e x"; do
  run_case "keys '$keys'" --dir "$samples" --keys "$keys"
done
run_case "c without the sample" --dir "$work" --keys c
for program in "$source_dir"/examples/*.stm "$source_dir"/fuzz/corpus/statement_program/*.stm \
  "$source_dir"/fuzz/corpus/program_file/*.prg "$source_dir"/tests/*/*.stm; do
  [ -e "$program" ] || continue
  case "$program" in */loop.*) continue ;; esac  # draws for ever, by design, under both
  for keys in "" "  " "x"; do
    run_case "${program#"$source_dir"/} keys '$keys'" --dir "$samples" --program "$program" --keys "$keys"
  done
done
end_checks "$cases capture runs compared, none differ"
