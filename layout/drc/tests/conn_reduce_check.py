"""Checks connection reductions against the copper they stand for, with shapely.

Input: pairs of lines "B x y layer width via flags ..." (before) and "A ..." (after), one
corner after another, each corner's layer and width those of the segment that starts there;
the first line names the via that joins layers 1 and 2 ("V via"). For every pair: the copper of
each layer and width after (the routed segments of some length as point sets) lies within the
copper before, and is all of it when the route never comes back to a place it left or turns
back along its own line (no loop or overshoot to cut); the ends and the locked or arc corners stay; an inner corner between two routed segments
carries a via exactly where the layer changes (the one via); and no corner is left that the
reduction takes (a repeat of its predecessor with no via, or a corner inside a horizontal,
vertical or 45-degree run of one layer and width). Prints "ok N" or one line per fault.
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


def pinned(cs):
    # Locked, latched and arc-centre corners, by place.
    return sorted((c[0], c[1], c[5] & 0x7) for c in cs if c[5] & 0x7)


def returns(cs):
    # The route comes back to a place it left, or turns back along its own line: a loop or an
    # overshoot that the reduction may cut.
    seen = set()
    last = None
    for c in cs:
        p = (c[0], c[1])
        if p != last and p in seen:
            return True
        seen.add(p)
        last = p
    pts = []
    for c in cs:
        if not pts or pts[-1] != (c[0], c[1]):
            pts.append((c[0], c[1]))
    for a, b, c in zip(pts, pts[1:], pts[2:]):
        ux, uy, vx, vy = b[0] - a[0], b[1] - a[1], c[0] - b[0], c[1] - b[1]
        if ux * vy - uy * vx == 0 and ux * vx + uy * vy < 0:
            return True
    return False


def on_line(a, b, c):
    dx1, dx2 = a[0] - b[0], a[0] - c[0]
    dy1, dy2 = a[1] - b[1], a[1] - c[1]
    return ((dx1 == 0 and dx2 == 0) or (dy1 == 0 and dy2 == 0) or (dx1 == dy1 and dx2 == dy2)
            or (dx1 == -dy1 and dx2 == -dy2))


def faults_of(via, before, after):
    faults = []
    cb, ca = copper(before), copper(after)
    for key, shape in ca.items():
        if key not in cb or shape.difference(cb[key].buffer(0.5)).length > 1e-6:
            faults.append("layer %d width %d: copper that was not there" % key)
    if not returns(before):
        for key in sorted(set(cb) | set(ca)):
            if key not in cb or key not in ca or not cb[key].equals(ca[key]):
                faults.append("layer %d width %d: copper went without a loop" % key)
    if before[0][:2] != after[0][:2] or before[-1][:2] != after[-1][:2]:
        faults.append("an end moved")
    if pinned(before) != pinned(after):
        faults.append("a locked or arc corner went")
    n = len(after)
    for k in range(1, n - 1):
        g, l, v = after[k - 1][2], after[k][2], after[k][4]
        if g and l:
            if g == l and v:
                faults.append("corner %d keeps a via where the layer stays" % k)
            if g != l and v != via:
                faults.append("corner %d changes layer without the via" % k)
    for i in range(n - 2):
        a, b, c = after[i], after[i + 1], after[i + 2]
        last = i + 2 == n - 1
        if (a[2] == b[2] and a[3] == b[3] and (last or c[2] == 0 or c[2] == a[2])
                and (last or c[3] == a[3]) and not a[5] & 0x7 and not b[5] & 0x7
                and not c[5] & 0x4 and on_line(a, b, c)):
            faults.append("corner %d lies in a straight run" % (i + 1))
    return faults


def main(path):
    with open(path) as f:
        lines = [l.split() for l in f if l.strip()]
    via = int(lines[0][1])
    pairs = lines[1:]
    bad = 0
    for i in range(0, len(pairs), 2):
        before, after = corners(pairs[i][1:]), corners(pairs[i + 1][1:])
        for fault in faults_of(via, before, after):
            bad += 1
            print("route %d: %s\n  B %s\n  A %s" % (i // 2, fault, before, after))
    if not bad:
        print("ok %d" % (len(pairs) // 2))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
