#!/usr/bin/env bash
# Writes the pictures of docs/ anew from the examples of its pages, with toerma-capture of the
# build in build/ (scripts/setup.sh makes it). tests/scripts/doc_pictures_check.sh then passes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target toerma-capture
python3 tests/tools/doc_pictures.py build/toerma-capture docs --update
