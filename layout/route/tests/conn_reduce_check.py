"""Checks connection clean-ups against the copper they stand for, with shapely.

Input: pairs of lines "B x y layer width via flags ..." (before) and "A ..." (after), one
corner after another, each corner's layer and width those of the segment that starts there.
For every pair: the copper of each layer and width (the routed segments of some length as
point sets) is the same before and after, the ends, vias and locked or arc corners stay, and
no corner is left that a clean-up would take (a repeat of its predecessor on one layer, or a
corner inside a straight run of one layer and width). Prints "ok N" or one line per fault.
"""
import sys

from shapely.geometry import LineString
from shapely.ops import unary_union


def corners(fields):
    v = [int(f) for f in fields]
    return [tuple(v[i:i + 6]) for i in range(0, len(v), 6)]


def copper(cs):
    by_key = {}
    for a, b in zip(cs, cs[1:]):
        if a[2] == 0 or (a[0], a[1]) == (b[0], b[1]):
            continue
        by_key.setdefault((a[2], a[3]), []).append(LineString([a[:2], b[:2]]))
    return {k: unary_union(v) for k, v in by_key.items()}


def kept(cs):
    # Vias, locked, latched and arc-centre corners, by place.
    return sorted((c[0], c[1], c[4], c[5] & 0x7) for c in cs if c[4] or c[5] & 0x7)


def leftovers(cs):
    out = []
    for i in range(len(cs) - 2):
        a, b, c = cs[i], cs[i + 1], cs[i + 2]
        if (a[0], a[1]) == (b[0], b[1]) and a[2] == b[2] and not b[4] and not b[5] & 0x7:
            out.append("corner %d repeats its predecessor" % (i + 1))
            continue
        cross = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        forward = (b[0] - a[0]) * (c[0] - b[0]) + (b[1] - a[1]) * (c[1] - b[1]) >= 0
        arc_end = a[5] & 0x4 or c[5] & 0x4
        if (cross == 0 and forward and not arc_end and a[2] == b[2] != 0 and a[3] == b[3]
                and not b[4] and not b[5] & 0x7):
            out.append("corner %d lies inside a straight run" % (i + 1))
    return out


def judge(n, before, after):
    faults = []
    cb, ca = copper(before), copper(after)
    for key in sorted(set(cb) | set(ca)):
        if key not in cb or key not in ca or not cb[key].equals(ca[key]):
            faults.append("layer %d width %d: the copper changed" % key)
    if before[0][:2] != after[0][:2] or before[-1][:2] != after[-1][:2]:
        faults.append("an end moved")
    if kept(before) != kept(after):
        faults.append("a via or a locked or arc corner went")
    faults += leftovers(after)
    return ["case %d: %s" % (n, f) for f in faults]


def main(path):
    lines = [l.split() for l in open(path) if l.strip()]
    faults, count = [], 0
    for i in range(0, len(lines), 2):
        assert lines[i][0] == "B" and lines[i + 1][0] == "A"
        faults += judge(i // 2, corners(lines[i][1:]), corners(lines[i + 1][1:]))
        count += 1
    for f in faults:
        print(f)
    if not faults:
        print("ok %d" % count)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
