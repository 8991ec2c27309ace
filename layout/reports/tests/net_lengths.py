"""Routed copper length of each net on each layer, from the track segments and arcs the test read
from the board's records: the union of a net's pieces on one layer, so copper laid twice counts
once. Input: a file of lines "net layer x1 y1 x2 y2" (a segment) or "net layer sx sy cx cy ex ey
dir" (an arc from s about c to e; dir 1 counter-clockwise, -1 clockwise, 0 the shorter way; an
arc that ends where it starts is a full circle); output: lines "net layer length"."""
import math
import sys
from collections import defaultdict

from shapely.geometry import LineString
from shapely.ops import unary_union


def arc(sx, sy, cx, cy, ex, ey, direction):
    r = math.hypot(sx - cx, sy - cy)
    a0 = math.atan2(sy - cy, sx - cx)
    sweep = math.atan2(ey - cy, ex - cx) - a0
    if direction == 0:
        direction = 1 if math.remainder(sweep, 2 * math.pi) >= 0 else -1
    sweep = (sweep * direction) % (2 * math.pi) or 2 * math.pi
    steps = max(8, int(4096 * sweep / (2 * math.pi)))
    return LineString([(cx + r * math.cos(a0 + direction * sweep * k / steps),
                        cy + r * math.sin(a0 + direction * sweep * k / steps)) for k in range(steps + 1)])


pieces = defaultdict(list)
with open(sys.argv[1]) as f:
    for line in f:
        net, layer, *values = line.split()
        v = [float(x) for x in values]
        pieces[(net, int(layer))].append(LineString([(v[0], v[1]), (v[2], v[3])]) if len(v) == 4
                                         else arc(*v[:6], int(v[6])))
for (net, layer), lines in sorted(pieces.items()):
    print(net, layer, round(unary_union(lines).length, 3))
