#!/usr/bin/env bash
# Installs the Debian packages that are missing (with sudo when not root), then configures and
# builds the project in build/. Extra arguments go to the CMake configure step; TOERMA_TARGETS,
# when set, names the targets to build (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
targets=()
for t in ${TOERMA_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build build -j "$(nproc)" "${targets[@]}"
