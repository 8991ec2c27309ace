#!/usr/bin/python3
"""Checks pad arrays written by the footprint tests against an independent computation.

usage: random_arrays.py FILE
FILE holds blocks: "CASE style p q xs ys w z radius step d corner side" (lengths in mils, step in
minutes of arc), then one "PAD x y" line per pad in base units (60 per mil). For each block the
pad centres are computed here from the style's geometry with numpy, compared one by one (count,
order, position within one base unit), the bounding box and pitch checked, and the pads, as
squares of the given side, must not overlap (shapely). Prints "ok N" or the first difference.
"""

import sys
import warnings

import numpy as np
from shapely.geometry import box
from shapely.strtree import STRtree

UNITS = 60.0
warnings.simplefilter("ignore")


def expected(style, p, q, xs, ys, w, z, radius, step, d, corner):
    pts = []
    if style == 1:
        for k in range(1, q + 1):
            pts.append((0 if k % 2 else w, -(k - 1) * ys))
        wide = q % 2 == 0
        for j in range(q):
            pts.append((xs + z if wide else xs, -(q - 1 - j) * ys))
            wide = not wide
    elif style == 2:
        for row in range(q):
            n = p if row % 2 == 0 else p + d
            x0 = 0 if row % 2 == 0 else w
            pts += [(x0 + c * xs, -row * ys) for c in range(n)]
    elif style == 3:
        for col in range(p):
            pts += [(col * xs + (0 if k % 2 == 0 else w), -k * ys) for k in range(q)]
    elif style == 4:
        if not corner:
            first = (p + 1) // 2
            rest = p - first
            left = -(first - 1) * xs
            pts += [(-k * xs, 0) for k in range(first)]
            pts += [(left - w, -z - j * ys) for j in range(q)]
            bottom = -2 * z - (q - 1) * ys
            pts += [(left + j * xs, bottom) for j in range(p)]
            pts += [(rest * xs + w, -z - (q - 1) * ys + j * ys) for j in range(q)]
            pts += [(rest * xs - j * xs, 0) for j in range(rest)]
        else:
            pts += [(0, -j * ys) for j in range(q)]
            bottom = -(q - 1) * ys - z
            pts += [(w + j * xs, bottom) for j in range(p)]
            right = 2 * w + (p - 1) * xs
            pts += [(right, -(q - 1) * ys + j * ys) for j in range(q)]
            pts += [(w + (p - 1) * xs - j * xs, z) for j in range(p)]
    elif style == 5:
        k = np.arange(p)
        theta = k * step * np.pi / 10800.0
        pts = list(zip(radius * np.cos(theta), radius * np.sin(theta)))
    elif style == 6:
        pts = [(c * xs, -r * ys) for r in range(q) for c in range(p)]
    return np.array(pts, dtype=float) * UNITS


def check(case, pads):
    style, p, q = int(case[0]), int(case[1]), int(case[2])
    xs, ys, w, z, radius = map(float, case[3:8])
    step, d, corner, side = int(case[8]), int(case[9]), int(case[10]), float(case[11]) * UNITS
    want = expected(style, p, q, xs, ys, w, z, radius, step, d, corner)
    got = np.array(pads, dtype=float)
    label = "style %d p=%d q=%d" % (style, p, q)
    if got.shape != want.shape:
        return "%s: %d pads, %d expected" % (label, len(got), len(want))
    diff = np.abs(got - want).max()
    if diff > 1.0:
        i = int(np.abs(got - want).max(axis=1).argmax())
        return "%s: pad %d at %s, %s expected" % (label, i + 1, got[i], want[i])
    if np.abs(got.min(axis=0) - want.min(axis=0)).max() > 1 or np.abs(got.max(axis=0) - want.max(axis=0)).max() > 1:
        return "%s: bounding box differs" % label
    squares = [box(x - side / 2, y - side / 2, x + side / 2, y + side / 2) for x, y in got]
    tree = STRtree(squares)
    index = {id(s): i for i, s in enumerate(squares)}
    for i, s in enumerate(squares):
        for j in tree.query(s):
            # shapely 2 answers indexes, shapely 1 the geometries themselves
            j = index[id(j)] if hasattr(j, "bounds") else int(j)
            if j != i and s.intersection(squares[j]).area > 0:
                return "%s: pads %d and %d overlap" % (label, i + 1, j + 1)
    return None


def main(path):
    blocks, case = [], None
    for line in open(path):
        f = line.split()
        if f[0] == "CASE":
            case = (f[1:], [])
            blocks.append(case)
        else:
            case[1].append((int(f[1]), int(f[2])))
    for c, pads in blocks:
        problem = check(c, pads)
        if problem:
            sys.exit(problem)
    print("ok %d" % len(blocks))


if __name__ == "__main__":
    main(sys.argv[1])
