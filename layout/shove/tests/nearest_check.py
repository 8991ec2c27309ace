"""Checks nearest points of segment pairs against shapely.

Each input line: a1x a1y a2x a2y b1x b1y b2x b2y px py qx qy, where P and Q are our nearest
points on segment A and segment B. P and Q must lie on their segments (within the integer
truncation) and |PQ| must equal the shapely distance of the two segments within it. Prints "ok"
or one line per failing case.
"""
import math
import sys

from shapely.geometry import LineString, Point


def shape(x1, y1, x2, y2):
    return Point(x1, y1) if (x1, y1) == (x2, y2) else LineString([(x1, y1), (x2, y2)])


def main(path):
    bad = []
    for n, line in enumerate(open(path)):
        v = [int(t) for t in line.split()]
        if len(v) != 12:
            continue
        a, b = shape(*v[0:4]), shape(*v[4:8])
        p, q = Point(v[8], v[9]), Point(v[10], v[11])
        want = a.distance(b)
        got = math.hypot(v[8] - v[10], v[9] - v[11])
        if a.distance(p) > 1.5 or b.distance(q) > 1.5 or abs(got - want) > 2.5:
            bad.append("case %d: %s -> |PQ| %.2f, shapely %.2f, P off A %.2f, Q off B %.2f"
                       % (n, line.strip(), got, want, a.distance(p), b.distance(q)))
    print("ok" if not bad else "\n".join(bad[:20]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
