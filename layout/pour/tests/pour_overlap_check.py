"""Checks that each straight edge of a pour's zone outline is covered by the fill's strokes exactly
once: reads ZONE x y ... and the fill dump's L lines (base units); prints one line per edge with
the length covered and the total length of strokes lying along it; exits 1 when an edge is
covered twice or not wholly."""
import sys

from shapely.geometry import LineString
from shapely.ops import unary_union

zone, strokes = [], []
for line in open(sys.argv[1]):
    f = line.split()
    if f and f[0] == "ZONE":
        v = list(map(float, f[1:]))
        zone = list(zip(v[0::2], v[1::2]))
    elif f and f[0] == "L":
        x1, y1, x2, y2 = map(float, f[1:5])
        strokes.append(LineString([(x1, y1), (x2, y2)]))
bad = 0
for a, b in zip(zone, zone[1:]):
    edge = LineString([a, b])
    pieces = []
    (ax, ay), (bx, by) = a, b
    for s in strokes:
        (sx1, sy1), (sx2, sy2) = s.coords
        parallel = abs((bx - ax) * (sy2 - sy1) - (by - ay) * (sx2 - sx1)) <= 1e-3 * edge.length * s.length
        if parallel and s.distance(edge) <= 1.0:
            common = edge.intersection(s.buffer(1.0, cap_style=2))
            if common.length > 0:
                pieces.append(common)
    total = sum(p.length for p in pieces)
    covered = unary_union(pieces).length if pieces else 0.0
    print(f"edge {a}-{b} length {edge.length:.0f} covered {covered:.0f} strokes along it {total:.0f}")
    if abs(covered - edge.length) > 4.0 or abs(total - edge.length) > 4.0 + 2.0 * len(pieces):
        bad += 1
sys.exit(1 if bad else 0)
