#!/usr/bin/python3
"""Reads window grabs made by real_host_gui_test.sh.

    panel_grab_check.py bar GRAB.png     where the panel's bottom bar and its settings gear are
    panel_grab_check.py lines GRAB.png   the rows of text in a grabbed pop-up menu, top to bottom
    panel_grab_check.py digest GRAB.png  a digest of the pixels alone, to see when a window settles

Runs with Debian's interpreter, which has python3-numpy and python3-pil.
"""
import hashlib
import sys

import numpy as np
from PIL import Image

# The bar is painted plain black by the editor; only the maker's banner on the left and the gear on
# the right sit on it. JUCE's renderer leaves those rows at exactly 0, so a small margin is plenty.
DARK = 24
# The gear is drawn in a light grey (a0-b5) or, held down, in amber: clearly brighter than the bar.
INK = 80
BAR_HEIGHT = 29
# A bar row holds a long run of black: between the banner and the gear it is over 700 px at 100 %,
# more than any shadow of the panel's art or the hosts' own frames.
MIN_BAR_RUN = 400


def load(path):
    return np.asarray(Image.open(path).convert("RGB")).astype(np.int16)


def longest_run(mask_row):
    """(start, length) of the longest run of True in a 1-D boolean array."""
    padded = np.concatenate(([0], mask_row.astype(np.int8), [0]))
    edges = np.flatnonzero(np.diff(padded))
    if edges.size == 0:
        return 0, 0
    starts, ends = edges[0::2], edges[1::2]
    i = int(np.argmax(ends - starts))
    return int(starts[i]), int(ends[i] - starts[i])


def find_bar(img):
    """The lowest block of rows that reads as the black bar: (top, bottom, left, right) or None."""
    dark = img.max(axis=2) <= DARK
    runs = [longest_run(row) for row in dark]
    is_bar = np.array([length >= MIN_BAR_RUN for _, length in runs])
    rows = np.flatnonzero(is_bar)
    if rows.size == 0:
        return None
    bottom = int(rows[-1])
    top = bottom
    while top - 1 >= 0 and is_bar[top - 1]:
        top -= 1
    # The bar is 29 px at 100 % and grows with the interface size; a taller black block is not it
    # (e.g. an empty host window), a much lower one is a bar cut off at the window's edge.
    if not (BAR_HEIGHT * 0.7 <= bottom - top + 1 <= BAR_HEIGHT * 2.2):
        return None
    # Its top row runs unbroken across the panel (the banner and gear start 2 px lower), so that
    # row's run is the bar's visible width.
    left, length = runs[top]
    return top, bottom, left, left + length - 1


def find_gear(img, bar):
    """The bounding box and pixel count of bright pixels at the bar's right end, or None."""
    top, bottom, left, right = bar
    scale = (bottom - top + 1) / BAR_HEIGHT
    # At 100 % the gear is 23 x 27 px, 23 px in from the panel's right edge.
    x0 = max(left, right - int(round(60 * scale)))
    box = img[top:bottom + 1, x0:right + 1]
    ink = box.max(axis=2) >= INK
    count = int(ink.sum())
    if count == 0:
        return None
    ys, xs = np.nonzero(ink)
    bx0, bx1 = x0 + int(xs.min()), x0 + int(xs.max())
    by0, by1 = top + int(ys.min()), top + int(ys.max())
    return bx0, by0, bx1, by1, count, scale


def gear_looks_right(gear):
    """A gear of eight teeth about 15 px across at 100 %, with a hole: not a stray pixel or a
    block of another picture that has slid into the bar's corner."""
    bx0, by0, bx1, by1, count, scale = gear
    w, h = bx1 - bx0 + 1, by1 - by0 + 1
    size_ok = 11 * scale <= w <= 20 * scale and 11 * scale <= h <= 20 * scale and abs(w - h) <= 3
    # Filled disc of radius 7.6 minus teeth gaps and the hole: about 110-160 px at 100 %.
    count_ok = 60 * scale * scale <= count <= 220 * scale * scale
    return size_ok and count_ok


def cmd_bar(path):
    img = load(path)
    height, width = img.shape[:2]
    bar = find_bar(img)
    fields = {"grab": f"{width}x{height}"}
    gear = find_gear(img, bar) if bar else None
    if bar:
        top, bottom, left, right = bar
        fields["bar"] = f"x{left}-{right},y{top}-{bottom}"
        fields["bar_width"] = str(right - left + 1)
        fields["scale"] = f"{(bottom - top + 1) / BAR_HEIGHT:.2f}"
    else:
        fields["bar"] = "none"
    if gear:
        bx0, by0, bx1, by1, count, _ = gear
        fields["gear"] = f"x{bx0}-{bx1},y{by0}-{by1},px{count}"
        fields["gear_centre"] = f"{(bx0 + bx1) // 2},{(by0 + by1) // 2}"
    else:
        fields["gear"] = "none"
    fields["visible"] = "yes" if gear and gear_looks_right(gear) else "no"
    print(" ".join(f"{k}={v}" for k, v in fields.items()))


def cmd_lines(path):
    """Centre rows of the text lines of a menu grab: rows whose pixels stray from the menu's own
    background colour, grouped, ignoring thin separators and the frame."""
    img = load(path)
    height, width = img.shape[:2]
    inner = img[2:height - 2, 4:width - 4]
    flat = inner.reshape(-1, 3)
    values, counts = np.unique(flat, axis=0, return_counts=True)
    background = values[int(np.argmax(counts))]
    differs = np.abs(inner - background).sum(axis=2) > 90
    busy = differs.sum(axis=1) >= 3
    lines = []
    y = 0
    while y < busy.size:
        if busy[y]:
            start = y
            while y < busy.size and busy[y]:
                y += 1
            if y - start >= 5:
                lines.append((start + y - 1) // 2 + 2)
        y += 1
    print(" ".join(str(v) for v in lines))


def cmd_digest(path):
    print(hashlib.sha1(load(path).tobytes()).hexdigest())


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("bar", "lines", "digest"):
        sys.exit(__doc__)
    {"bar": cmd_bar, "lines": cmd_lines, "digest": cmd_digest}[sys.argv[1]](sys.argv[2])
