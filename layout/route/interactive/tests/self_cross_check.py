"""Checks with shapely the clean-up of routes that cross themselves.

Input: cases of three lines, "width w", "before x y x y ..." and "after x y x y ..." (the corners
of one routed connection on one layer, before and after the clean-up). Prints per case "ok" or
what is wrong: the route after must keep its two ends, cross and touch itself nowhere
(shapely's is_simple), run only where the copper before ran, and be no longer.
"""
import sys

from shapely.geometry import LineString


def points(fields):
    v = [int(t) for t in fields]
    return list(zip(v[0::2], v[1::2]))


def main(path):
    lines = [l.split() for l in open(path) if l.split()]
    for k in range(0, len(lines), 3):
        w = int(lines[k][1])
        before, after = points(lines[k + 1][1:]), points(lines[k + 2][1:])
        a, b = LineString(before), LineString(after)
        problems = []
        if (after[0], after[-1]) != (before[0], before[-1]):
            problems.append("ends moved")
        if not b.is_simple:
            problems.append("still crosses itself")
        if b.buffer(w / 2).difference(a.buffer(w / 2 + 2)).area > 1:
            problems.append("copper where there was none")
        if b.length > a.length + 2 * len(after):
            problems.append("longer")
        print(" ".join(problems) if problems else "ok")


if __name__ == "__main__":
    main(sys.argv[1])
