#!/usr/bin/env bash
# The title picture natively and under Node.js in one run: the native title_picture_rounds and
# the WebAssembly title_picture_node.js run in turns, each pinned to the same cores, and the
# medians of their runs are printed, with the Node.js time over the native one.
#   bench/web/title_native_and_node.sh [NATIVE_BUILD [WEB_BUILD [RUNS]]]
# NATIVE_BUILD defaults to build, WEB_BUILD to build-web, RUNS (of each) to 9; TOERMA_BENCH_CPUS
# names the cores (default 14). Each run reports its best and its median round (see
# title_picture_rounds.cpp); the table gives the median over the runs of each.
set -euo pipefail
native_build=${1:-build}
web_build=${2:-build-web}
runs=${3:-9}
cpus=${TOERMA_BENCH_CPUS:-14}
native=$native_build/title_picture_rounds
node_program=$web_build/title_picture_node.js
for f in "$native" "$node_program"; do
  if [[ ! -f $f ]]; then
    echo "title_native_and_node.sh: $f is missing: build it first" >&2
    exit 1
  fi
done
node=$(command -v node || command -v nodejs)
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((i = 0; i < runs; ++i)); do
  echo "native $(taskset -c "$cpus" "$native")" >>"$results"
  echo "node $(taskset -c "$cpus" "$node" --no-experimental-fetch "$node_program")" >>"$results"
done
# Fields of a line: build, picture_ns best median, memset_ns best median, picture_x_memset best
# median.
awk -v runs="$runs" '
  function median(list, n,   a, i, j, t) {
    split(list, a, " ")
    for (i = 1; i <= n; ++i)
      for (j = i + 1; j <= n; ++j)
        if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int((n + 1) / 2)]
  }
  { for (f = 0; f < 6; ++f) v[$1, f] = v[$1, f] " " $(3 + f + int(f / 2)) }
  END {
    printf "%d runs of each, the medians of the runs (best round / median round of each run)\n", runs
    printf "%-8s %24s %22s %22s\n", "build", "title picture (µs)", "frame memset (ns)", "picture_x_memset"
    for (b = 0; b < 2; ++b) {
      name = b ? "node" : "native"
      for (f = 0; f < 6; ++f) m[name, f] = median(v[name, f], runs)
      printf "%-8s %11.2f / %10.2f %10.0f / %9.0f %10.1f / %9.1f\n", name, m[name, 0] / 1000,
             m[name, 1] / 1000, m[name, 2], m[name, 3], m[name, 4], m[name, 5]
    }
    printf "Node.js over native, the title picture: %.2f (best rounds), %.2f (median rounds)\n",
           m["node", 0] / m["native", 0], m["node", 1] / m["native", 1]
  }' "$results"
