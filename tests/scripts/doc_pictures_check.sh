#!/usr/bin/env bash
# The pictures in docs/ are what toerma-capture of this build makes from the examples beside
# them, byte for byte, and each is shown on its page; scripts/doc-pictures.sh writes them anew.
# The examples are what a reader copies, so toerma-pack warns of nothing in them either.
#   bash doc_pictures_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/tally.sh"
python3 "$source_dir/tests/tools/doc_pictures.py" "$build/toerma-capture" "$source_dir/docs" ||
  fail "the pictures in docs/ are not what this build makes of their examples"

# Each example as a file named after its page and line.
PYTHONPATH="$source_dir/tests/tools" python3 - "$source_dir/docs" "$work" <<'PY'
import pathlib, sys
from doc_pictures import examples
docs, work = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for page in sorted(docs.glob("*.md")):
    for _, _, program, line in examples(page):
        (work / f"{page.stem}-{line}.stm").write_text(program, encoding="utf-8")
PY
found=0
for example in "$work"/*.stm; do
  [[ -e $example ]] || continue
  found=$((found + 1))
  "$build/toerma-pack" "$example" -o "$work/example.prg" 2>"$work/warnings.txt" ||
    fail "$(basename "$example" .stm): refused by toerma-pack: $(cat "$work/warnings.txt")"
  [[ ! -s $work/warnings.txt ]] ||
    fail "$(basename "$example" .stm): toerma-pack warns: $(cat "$work/warnings.txt")"
done
[[ $found -gt 0 ]] || fail "no examples found in docs/"
end_checks "the pictures in docs/ are what this build makes of their examples, which pack without a warning"
