#!/usr/bin/env bash
# Sets up and builds the project, then starts toerma from the build folder, where the two
# demonstration program files lie.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
cd build
exec ./toerma
