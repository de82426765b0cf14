#!/usr/bin/env bash
# Builds toerma for WebAssembly into build-web/: the page in build-web/site/ (index.html, its
# script and style, toerma.js and toerma.wasm with the two sample programs inside), and the
# capture tool and the test suite for Node.js. Installs the Debian packages first when missing,
# and the npm package the PNG writer uses (platform/png/package-lock.json).
# Extra arguments go to the CMake configure step. The page must be served (a browser loads no
# WebAssembly from a file): the last line says how.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
# pako, the deflate of the PNG files, from the lock file; the build itself fetches nothing.
(cd platform/png && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
# Emscripten's tools run on Node.js and need its acorn package from Debian's module folder.
export NODE_PATH=/usr/share/nodejs
cmake --preset web "$@" >/dev/null
cmake --build --preset web -j "${TOERMA_JOBS:-$(nproc)}"
echo "Serve the page with: python3 -m http.server -d build-web/site 8000, then open http://localhost:8000/"
