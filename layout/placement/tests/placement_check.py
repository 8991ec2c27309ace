#!/usr/bin/env python3
"""Checks a placement independently of the placer: every placed component's box lies inside the
board outline and no two boxes on one side of the board overlap (shapely). Input (a file): lines
"outline x y x y ..." and "comp NAME SIDE x1 y1 x2 y2". Prints "ok N" or one line per fault."""
import sys

from shapely.geometry import Polygon, box


def main(path):
    outlines, comps = [], []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "outline":
                pts = [(int(w[i]), int(w[i + 1])) for i in range(1, len(w), 2)]
                outlines.append(Polygon(pts))
            elif w[0] == "comp":
                comps.append((w[1], w[2], box(*map(int, w[3:7]))))
    faults = []
    for name, _, b in comps:
        if outlines and not any(o.covers(b) for o in outlines):
            faults.append("outside %s" % name)
    for side in ("top", "bottom"):
        # A sweep over the boxes by their left edge.
        group = sorted(((n, b) for n, s, b in comps if s == side), key=lambda g: g[1].bounds[0])
        for i, (name, b) in enumerate(group):
            for other, c in group[i + 1:]:
                if c.bounds[0] >= b.bounds[2]:
                    break
                if b.intersection(c).area > 0:
                    faults.append("overlap %s %s" % (name, other))
    if faults:
        print("\n".join(faults))
    else:
        print("ok %d" % len(comps))


if __name__ == "__main__":
    main(sys.argv[1])
