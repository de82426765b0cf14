#!/usr/bin/env bash
# Sets up and builds what the run needs (toerma and the two demonstration program files), then
# starts toerma from the build folder, where those files lie. Warnings are not errors here,
# whatever scripts/test.sh left in the build folder's settings.
set -euo pipefail
cd "$(dirname "$0")/.."
TOERMA_TARGETS="toerma toerma_samples" scripts/setup.sh -DTOERMA_WERROR=OFF >&2
cd build
exec ./toerma
