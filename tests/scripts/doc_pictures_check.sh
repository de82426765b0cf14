#!/usr/bin/env bash
# The pictures in docs/ are what toerma-capture of this build makes from the examples beside
# them, byte for byte, and each is shown on its page; scripts/doc-pictures.sh writes them anew.
#   bash doc_pictures_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/tally.sh"
python3 "$source_dir/tests/tools/doc_pictures.py" "$build/toerma-capture" "$source_dir/docs" ||
  fail "the pictures in docs/ are not what this build makes of their examples"
end_checks "the pictures in docs/ are what this build makes of their examples"
