#!/usr/bin/env python3
"""The placement rule check's verdicts computed independently (shapely): a component conflicts
when one of its place outlines overlaps (with area) a place outline of another component on the
same side, or is not covered by the board outline. Input (a file): lines "board x y x y ..." and
"comp NAME SIDE x y x y ..." (one line per place outline). Prints "conflicts" and the names of
the conflicting components, sorted."""
import sys

from shapely.geometry import Polygon


def polygon(words):
    pts = [(int(words[i]), int(words[i + 1])) for i in range(0, len(words), 2)]
    return Polygon(pts).buffer(0)


def main(path):
    boards, comps = [], []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "board":
                boards.append(polygon(w[1:]))
            elif w[0] == "comp":
                comps.append((w[1], w[2], polygon(w[3:])))
    bad = set()
    for name, _, p in comps:
        if boards and not all(b.covers(p) for b in boards):
            bad.add(name)
    for i, (name, side, p) in enumerate(comps):
        for other, side2, q in comps[i + 1:]:
            if other != name and side == side2 and p.intersection(q).area > 0:
                bad.update((name, other))
    print(" ".join(["conflicts"] + sorted(bad)))


if __name__ == "__main__":
    main(sys.argv[1])
