#!/usr/bin/python3
"""Reads window grabs made by real_host_gui_test.sh.

    panel_grab_check.py bar GRAB.png     where the panel's settings gear is, at the right end of
                                         its black bottom bar, and whether it can be seen at all
    panel_grab_check.py lines GRAB.png   the rows of text in a grabbed pop-up menu, top to bottom
    panel_grab_check.py digest GRAB.png  a digest of the pixels alone, to see when a window settles

Runs with Debian's interpreter, which has python3-numpy and python3-pil.
"""
import hashlib
import sys

import numpy as np
from PIL import Image

# The bar is painted plain black by the editor; only the maker's banner on the left and the gear on
# the right sit on it. JUCE's renderer leaves those pixels at exactly 0, so a small margin is plenty.
DARK = 24
# The gear is drawn in a light grey (a0-b5) or, held down, in amber: clearly brighter than the bar.
INK = 80
# A bar row holds a long run of black: between the banner and the gear it is over 700 px at 100 %,
# more than any shadow in the panel's art or the hosts' own frames.
MIN_BAR_RUN = 400
# Black just to the left of the gear: the bar may carry a short note right-aligned before it.
MIN_GAP_LEFT = 6


def load(path):
    return np.asarray(Image.open(path).convert("RGB")).astype(np.int16)


def longest_run(flags):
    """Length of the longest run of True in a 1-D boolean array."""
    padded = np.concatenate(([0], flags.astype(np.int8), [0]))
    edges = np.flatnonzero(np.diff(padded))
    return int((edges[1::2] - edges[0::2]).max()) if edges.size else 0


def groups(flags, gap):
    """(first, last) of each group of True in a 1-D array; groups closer than gap are merged."""
    idx = np.flatnonzero(flags)
    if idx.size == 0:
        return []
    breaks = np.flatnonzero(np.diff(idx) > gap)
    firsts = np.concatenate(([idx[0]], idx[breaks + 1]))
    lasts = np.concatenate((idx[breaks], [idx[-1]]))
    return list(zip(firsts.tolist(), lasts.tolist()))


def gear_shape_ok(w, h, count):
    """About 15 px across at 100 % (allowing up to 200 %), square, a disc with teeth and a hole:
    not a stray pixel, not a gear cut in half by the window's edge, not a letter of the banner."""
    if not (10 <= w <= 36 and 10 <= h <= 36 and abs(w - h) <= 3):
        return False
    return 0.35 <= count / (w * h) <= 0.8


def gear_in_bar(dark, x0, y0, x1, y1):
    """The gear sits in the bar: plain black just to its left (the bar's middle, or the gap after its note),
    a margin of black to its right (the bar runs on about 26 px past the gear at 100 %) and black
    just above and below it. A bar cut off by the window's edge fails one of these."""
    height, width = dark.shape
    left = x0 - MIN_GAP_LEFT
    right = x1 + max(4, int(0.6 * (x1 - x0 + 1)))
    above, below = y0 - 3, y1 + 3
    if left < 0 or right >= width or above < 0 or below >= height:
        return False
    return bool(dark[y0:y1 + 1, left:x0].all() and dark[y0:y1 + 1, x1 + 1:right + 1].all()
                and dark[above, left:right + 1].all() and dark[below, left:right + 1].all())


def find_gear(img):
    """The settings gear at the right end of a black bar: (x0, y0, x1, y1, pixels) or None.

    Not tied to the bottom of the grab: a host that does not shrink its window leaves black or
    its own background below a collapsed panel, and the gear is still there for a person to see."""
    brightest = img.max(axis=2)
    dark, ink = brightest <= DARK, brightest >= INK
    is_bar = np.array([longest_run(row) >= MIN_BAR_RUN for row in dark])
    for top, bottom in reversed(groups(is_bar, 1)):
        block = ink[top:bottom + 1]
        for c0, c1 in reversed(groups(block.any(axis=0), 3)):
            for r0, r1 in groups(block[:, c0:c1 + 1].any(axis=1), 2):
                y0, y1 = top + r0, top + r1
                count = int(ink[y0:y1 + 1, c0:c1 + 1].sum())
                if gear_shape_ok(c1 - c0 + 1, y1 - y0 + 1, count) and gear_in_bar(dark, c0, y0, c1, y1):
                    return c0, y0, c1, y1, count
    return None


def bar_extent(img, gear):
    """The visible stretch of the bar along the row just above the gear: (left, right)."""
    x0, y0 = gear[0], gear[1]
    row = img[y0 - 3].max(axis=1) <= DARK
    left = right = x0
    while left > 0 and row[left - 1]:
        left -= 1
    while right + 1 < row.size and row[right + 1]:
        right += 1
    return left, right


def cmd_bar(path):
    img = load(path)
    height, width = img.shape[:2]
    fields = {"grab": f"{width}x{height}"}
    gear = find_gear(img)
    if gear:
        x0, y0, x1, y1, count = gear
        left, right = bar_extent(img, gear)
        fields["bar"] = f"x{left}-{right}"
        fields["gear"] = f"x{x0}-{x1},y{y0}-{y1},px{count}"
        fields["gear_centre"] = f"{(x0 + x1) // 2},{(y0 + y1) // 2}"
        # 15 px across at 100 %.
        fields["scale"] = f"{(x1 - x0 + y1 - y0 + 2) / 30:.2f}"
    fields["visible"] = "yes" if gear else "no"
    print(" ".join(f"{k}={v}" for k, v in fields.items()))


def cmd_lines(path):
    """Centre rows of the text lines of a menu grab: rows whose pixels stray from the menu's own
    background colour, grouped; thin separators and the frame are left out."""
    img = load(path)
    height, width = img.shape[:2]
    inner = img[2:height - 2, 4:width - 4]
    values, counts = np.unique(inner.reshape(-1, 3), axis=0, return_counts=True)
    background = values[int(np.argmax(counts))]
    busy = (np.abs(inner - background).sum(axis=2) > 90).sum(axis=1) >= 3
    print(" ".join(str((first + last) // 2 + 2) for first, last in groups(busy, 1) if last - first >= 4))


def cmd_digest(path):
    print(hashlib.sha1(load(path).tobytes()).hexdigest())


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("bar", "lines", "digest"):
        sys.exit(__doc__)
    {"bar": cmd_bar, "lines": cmd_lines, "digest": cmd_digest}[sys.argv[1]](sys.argv[2])
