"""Frames as images for the checks, read with Debian's imaging library (python3-pil): the colour
numbers of a frame PNG, the RGB pixels of any 320x200 image (PNG, PPM), and the frames of an
animated GIF as a viewer shows them.

usage: frame_image.py rows FILE
    prints the colour numbers of a frame PNG, one line of 320 digits for each of its 200 rows
usage: frame_image.py digest FILE [W H]
    prints a digest of the RGB pixels of a frame image, each pixel made W by H (default 1 by 1)
usage: frame_image.py gif-frames FILE
    prints "size W H", then a line for each frame of an animated GIF as a viewer shows it (each
    drawn over the last): its duration in milliseconds and the digest of its RGB pixels
"""

import hashlib
import os
import sys

try:
    from PIL import Image, ImageSequence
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


def _digest(image):
    return hashlib.sha1(image.convert("RGB").tobytes()).hexdigest()


def scaled_digest(path, across=1, down=1):
    """The digest of a frame's RGB pixels, each pixel made across by down."""
    image = _open(path)
    return _digest(image.resize((WIDTH * across, HEIGHT * down), Image.NEAREST))


def gif_frames(path):
    """The size of an animated GIF, and the duration and digest of each frame as shown."""
    image = Image.open(path)
    return image.size, [(f.info["duration"], _digest(f)) for f in ImageSequence.Iterator(image)]


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "rows" and len(argv) == 3:
        for row in colour_rows(argv[2]):
            print("".join(str(c) for c in row))
    elif command == "digest" and len(argv) in (3, 5):
        print(scaled_digest(argv[2], *(int(n) for n in argv[3:])))
    elif command == "gif-frames" and len(argv) == 3:
        size, frames = gif_frames(argv[2])
        print("size", *size)
        for duration, digest in frames:
            print(duration, digest)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
