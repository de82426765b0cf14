#!/usr/bin/env bash
# Sets up and builds the project with warnings as errors and runs every test; then runs the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and gives each fuzz
# target a short run; then builds for WebAssembly and runs the suite and the capture tool under
# Node.js and the page in a headless browser. Any failure or sanitizer report fails the command.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/setup.sh -DTOERMA_WERROR=ON

echo "== source formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== tests under the sanitizers"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOERMA_WERROR=ON \
  -DTOERMA_SANITIZE=ON -DTOERMA_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp":print_suppressions=0 ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz smoke runs"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTOERMA_WERROR=ON -DTOERMA_SANITIZE=ON -DTOERMA_FUZZ=ON -DTOERMA_BENCH=OFF -DBUILD_TESTING=OFF \
  -DTOERMA_WINDOW=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
scripts/fuzz-smoke.sh build-fuzz "${TOERMA_FUZZ_SECONDS:-20}"

echo "== WebAssembly: the suite and the capture tool under Node.js"
scripts/web.sh -DTOERMA_WERROR=ON
ctest --test-dir build-web --output-on-failure -j "$jobs"
tests/web/capture_compare.sh build build-web

echo "== the page in a headless browser"
tests/web/page_check.sh build build-web/site
