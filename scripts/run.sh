#!/usr/bin/env bash
# Sets up and builds what the run needs (toerma and the two demonstration program files), then
# starts toerma from the build folder, where those files lie. Warnings are not errors here,
# whatever scripts/test.sh left in the build folder's settings. The run is built as Release,
# which draws faster than the tests' RelWithDebInfo (docs/performance.md); the two settings
# differ in their flags either way, so a run after the tests rebuilds no more than before.
set -euo pipefail
cd "$(dirname "$0")/.."
TOERMA_TARGETS="toerma toerma_samples" scripts/setup.sh -DTOERMA_WERROR=OFF \
  -DCMAKE_BUILD_TYPE=Release >&2
cd build
exec ./toerma
