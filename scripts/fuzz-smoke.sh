#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a few seconds from its seed corpus in fuzz/corpus/,
# writing new inputs to a scratch folder so the committed corpus stays as it is. An input that
# makes a target fail is kept in BUILD_DIR/fuzz-failures/, named by libFuzzer after the fault.
# Usage: scripts/fuzz-smoke.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=$build/fuzz-failures
mkdir -p "$failures"
for target in "$build"/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$scratch/$name"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$failures/$name-" "$scratch/$name" "fuzz/corpus/$name" 2>"$scratch/$name.log" || {
    tail -50 "$scratch/$name.log"
    echo "fuzz target $name failed; the input that failed is in $failures/"
    exit 1
  }
done
echo "fuzz smoke runs passed"
