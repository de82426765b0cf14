"""Reads a terminal screen captured with its escapes (tmux capture-pane -p -e -N) back into the
pixels it shows, two pixel rows per cell, and compares them with a reference frame.

usage: terminal_screen.py CAPTURE REFERENCE [COLOUR ...]

REFERENCE is a 320x200 image: a PNG file or a binary PPM (read by frame_image). Each COLOUR (RRGGBB)
is one that the picture may show; when given, every pixel must be one of them. A COLOUR written
RRGGBB=N is shown as entry N of the 256-colour palette: that entry is read as the colour, and a
24-bit colour is then not one of the picture's. Prints the first mismatch and exits with 1 when
the screen is not the frame.
"""

import re
import sys

from frame_image import HEIGHT, WIDTH, rgb_pixels

SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def apply_sgr(params, state):
    """Updates state ('fg', 'bg': an (r, g, b) or None for the default) from one SGR."""
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state["fg"] = state["bg"] = None
        elif code in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
            state["fg" if code == 38 else "bg"] = tuple(codes[i + 2:i + 5])
            i += 4
        elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if code == 38 else "bg"] = ("indexed", codes[i + 2])
            i += 2
        elif code == 39:
            state["fg"] = None
        elif code == 49:
            state["bg"] = None
        i += 1


def decode_screen(text, rows):
    """The pixels of the first `rows` rows of cells, two per cell, each an (r, g, b) or None."""
    state = {"fg": None, "bg": None}
    pixel_rows = []
    for line in text.split("\n")[:rows]:
        upper, lower = [], []
        pos = 0
        while pos < len(line):
            match = SGR.match(line, pos)
            if match:
                apply_sgr(match.group(1), state)
                pos = match.end()
                continue
            ch = line[pos]
            pos += 1
            fg, bg = state["fg"], state["bg"]
            if ch == "\u2580":
                upper.append(fg), lower.append(bg)
            elif ch == "\u2584":
                upper.append(bg), lower.append(fg)
            elif ch == "\u2588":
                upper.append(fg), lower.append(fg)
            elif ch == " ":
                upper.append(bg), lower.append(bg)
            else:
                upper.append(("character", ch)), lower.append(("character", ch))
        pixel_rows += [upper, lower]
    return pixel_rows


def hex_colour(c):
    return "%02X%02X%02X" % c if isinstance(c, tuple) and len(c) == 3 and \
        all(isinstance(v, int) for v in c) else repr(c)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8", errors="replace") as f:
        screen = decode_screen(f.read(), HEIGHT // 2)
    reference = rgb_pixels(argv[2])
    allowed, entries = set(), {}
    for arg in argv[3:]:
        colour, _, entry = arg.partition("=")
        rgb = tuple(bytes.fromhex(colour))
        if entry:
            entries[("indexed", int(entry))] = rgb
        else:
            allowed.add(rgb)
    if entries:
        # A 24-bit colour is marked so that it matches no colour of the picture.
        screen = [[entries.get(c, ("24-bit", c) if c and c[0] not in ("indexed", "character")
                                else c) for c in row] for row in screen]
        allowed = set(entries.values())

    if len(screen) != HEIGHT:
        print(f"the screen has {len(screen) // 2} rows of cells, not {HEIGHT // 2}")
        return 1
    for y in range(HEIGHT):
        if len(screen[y]) != WIDTH:
            print(f"row of cells {y // 2} has {len(screen[y])} cells, not {WIDTH}")
            return 1
    for y in range(HEIGHT):
        for x in range(WIDTH):
            shown, wanted = screen[y][x], reference[y * WIDTH + x]
            if allowed and shown not in allowed:
                print(f"pixel ({x}, {y}) shows {hex_colour(shown)}, not a colour of the palette "
                      f"({', '.join(sorted(hex_colour(c) for c in allowed))})")
                return 1
            if shown != wanted:
                print(f"pixel ({x}, {y}) shows {hex_colour(shown)}, the frame has {hex_colour(wanted)}")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
