"""The routed length of a net with shapely: the union of its routed segments per layer.

Input: cases separated by blank lines, each of lines "LAYER X1 Y1 X2 Y2" (one routed segment
each). Prints per case the total length of the union of its segments on each layer, so that
collinear overlapping copper counts once.
"""
import sys
from collections import defaultdict

from shapely.geometry import LineString
from shapely.ops import unary_union


def main(path):
    for case in open(path).read().split("\n\n"):
        per_layer = defaultdict(list)
        for line in case.splitlines():
            f = line.split()
            if f:
                layer, x1, y1, x2, y2 = (int(v) for v in f)
                if (x1, y1) != (x2, y2):
                    per_layer[layer].append(LineString([(x1, y1), (x2, y2)]))
        if per_layer:
            print("%.6f" % sum(unary_union(lines).length for lines in per_layer.values()))


if __name__ == "__main__":
    main(sys.argv[1])
