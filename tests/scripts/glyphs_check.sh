#!/bin/bash
# The committed glyph table is what scripts/make_glyphs.py makes of the console fonts of the
# console-data package (scripts/packages.txt). Without the fonts the check fails: it would
# otherwise pass without comparing anything.
# Usage: glyphs_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
source "$(dirname "$0")/tally.sh"
fonts=/usr/share/consolefonts
if [[ ! -f $fonts/cp865-8x8.psf.gz || ! -f $fonts/cp850-8x8.psf.gz ]]; then
  give_up "$fonts/cp865-8x8.psf.gz or cp850-8x8.psf.gz missing: install console-data"
fi
out=$build/glyphs_check.cpp
python3 "$source/scripts/make_glyphs.py" --fonts "$fonts" --out "$out" || give_up "make_glyphs.py failed"
diff -u "$source/graphics/glyphs.cpp" "$out" || fail "graphics/glyphs.cpp is not the table of the fonts"
end_checks "table matches the fonts"
