#!/usr/bin/env bash
# The two sample demonstrations: each one's first screen is the same picture, with the same
# state, whether C or E at the title started it, the other demonstration started it from one of
# its later screens, or it ran alone from the text screen of the start.
# Usage: samples_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
capture=$build/toerma-capture
source "$(dirname "$0")/tally.sh"

# first_screen NAME SAMPLE KEYS [OPTIONS...]: the frame and the state while it waits at the end
# of KEYS, as NAME.png and NAME.json without the lines that depend on the way it was started.
first_screen() {
  local name=$1 sample=$2 keys=$3
  shift 3
  "$capture" --program "$source_dir/examples/$sample.stm" --dir "$build" --keys "$keys" \
    --png "$work/$name.png" --state "$work/$name.json" "$@" || fail "$name: exited $?"
}

for pair in cga:ega:C ega:cga:E; do
  IFS=: read -r sample other key <<<"$pair"
  first_screen "$sample-title" "$sample" "" --after-title
  first_screen "$sample-alone" "$sample" ""
  # The other one, one screen on, then the key that starts this one.
  first_screen "$sample-from-$other" "$other" " $key" --after-title
  for started in alone "from-$other"; do
    cmp -s "$work/$sample-title.png" "$work/$sample-$started.png" ||
      fail "$sample: the first screen $started differs from the one on the title"
  done
  cmp -s "$work/$sample-title.json" "$work/$sample-from-$other.json" ||
    fail "$sample: the state of the first screen from-$other differs from the one on the title"
done

end_checks "each first screen is the same however it was started"
