"""Routed copper length of each net on each layer, from the track segments the test read from
the board's records: the union of a net's segments on one layer, so copper laid twice counts
once. Input: a file of lines "net layer x1 y1 x2 y2"; output: lines "net layer length"."""
import sys
from collections import defaultdict

from shapely.geometry import LineString
from shapely.ops import unary_union

segments = defaultdict(list)
with open(sys.argv[1]) as f:
    for line in f:
        net, layer, x1, y1, x2, y2 = line.split()
        segments[(net, int(layer))].append(LineString([(float(x1), float(y1)), (float(x2), float(y2))]))
for (net, layer), lines in sorted(segments.items()):
    print(net, layer, round(unary_union(lines).length, 3))
