#!/usr/bin/env bash
# Makes the application icons from the title picture: the floppy-disk panel with the squares
# behind it, a 168x140 part of the frame that is square on the original screen (pixels 1.2
# times as tall as wide), enlarged pixel for pixel and then reduced by area averaging.
#   packaging/make_icons.sh BUILD_DIR   (needs toerma-capture built there, and ImageMagick)
set -euo pipefail
build=$(cd "$1" && pwd)
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/toerma-capture" --keys q --png "$work/title.png"
convert "$work/title.png" -crop 168x140+18+26 +repage -filter point -resize 672x672! "$work/big.png"
for size in 48 128 256; do
  mkdir -p "icons/$size"
  convert "$work/big.png" -filter box -resize "${size}x${size}!" -strip \
    -define png:exclude-chunks=date,time "PNG24:icons/$size/toerma.png"
done
