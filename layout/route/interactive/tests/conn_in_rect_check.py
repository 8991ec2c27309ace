"""Checks with shapely which connections' unrouted segments meet a rectangle.

Input: one case a line, "x1 y1 x2 y2 ours n x y layer ..." (the rectangle, our answer 0 or 1,
the corner count and each corner's x, y and the layer of the segment that starts there).
Prints "checked N" when every answer agrees with shapely, else the cases that differ.
"""
import sys

from shapely.geometry import LineString, box


def main(path):
    bad, n = [], 0
    for line in open(path):
        f = [int(v) for v in line.split()]
        if not f:
            continue
        x1, y1, x2, y2, ours, count = f[:6]
        corners = [f[6 + 3 * i: 9 + 3 * i] for i in range(count)]
        rect = box(x1, y1, x2, y2)
        hit = any(
            corners[i][2] == 0 and LineString([corners[i][:2], corners[i + 1][:2]]).intersects(rect)
            for i in range(count - 1))
        n += 1
        if int(hit) != ours:
            bad.append(line.strip())
    if bad:
        print("differ:\n" + "\n".join(bad))
    else:
        print("checked %d" % n)


if __name__ == "__main__":
    main(sys.argv[1])
