"""Frames as images for the checks, read with Debian's imaging library (python3-pil): the colour
numbers of a frame PNG, and the RGB pixels of any 320x200 image (PNG, PPM).

usage: frame_image.py rows FILE
    prints the colour numbers of a frame PNG, one line of 320 digits for each of its 200 rows
"""

import os
import sys

try:
    from PIL import Image
except ImportError:
    # python3-pil is the imaging library of Debian's own python3, which another python3 found
    # first on the PATH may not see.
    if sys.executable != "/usr/bin/python3" and os.access("/usr/bin/python3", os.X_OK):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

WIDTH, HEIGHT = 320, 200


def _open(path):
    image = Image.open(path)
    if image.size != (WIDTH, HEIGHT):
        raise ValueError(f"{path}: {image.size[0]}x{image.size[1]}, not {WIDTH}x{HEIGHT}")
    return image


def colour_rows(path):
    """The colour numbers (palette indices) of an indexed frame PNG, a list for each row."""
    image = _open(path)
    if image.mode != "P":
        raise ValueError(f"{path}: not an indexed image ({image.mode})")
    data = image.tobytes()
    return [list(data[y * WIDTH:(y + 1) * WIDTH]) for y in range(HEIGHT)]


def rgb_pixels(path):
    """The (r, g, b) of every pixel, row by row."""
    data = _open(path).convert("RGB").tobytes()
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


def main(argv):
    if len(argv) != 3 or argv[1] != "rows":
        print(__doc__, file=sys.stderr)
        return 2
    for row in colour_rows(argv[2]):
        print("".join(str(c) for c in row))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
