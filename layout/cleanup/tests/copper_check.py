"""Checks a board with shapely and networkx, reading the records' text form.

Lines: "spacing S", "layers N", "viaradius R", "pad x1 y1 x2 y2 net layer round" (layer 0: every
layer; round 1: a circle in the box), "conn net n" followed by n corners "x y layer via width".
Prints "ok" or one line per spacing violation between copper of different nets that involves a
track or a via, then "groups ..." with the pads joined by copper: pads, track segments and
vias of one net that touch on a common layer are linked; unrouted gaps join nothing.
"""
import sys

import networkx as nx
from shapely.geometry import LineString, Point, box


def main(path):
    spacing, layers, via_radius = 0, 0, 0
    pads, conns = [], []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "spacing":
            spacing = int(f[1])
        elif f[0] == "layers":
            layers = int(f[1])
        elif f[0] == "viaradius":
            via_radius = int(f[1])
        elif f[0] == "pad":
            pads.append([int(v) for v in f[1:8]])
        elif f[0] == "conn":
            net, n = int(f[1]), int(f[2])
            conns.append((net, [tuple(int(v) for v in f[3 + 5 * i: 8 + 5 * i]) for i in range(n)]))
    every = set(range(1, layers + 1))
    items = []  # (name, net, layers, shape)
    for i, (x1, y1, x2, y2, net, layer, rnd) in enumerate(pads):
        shape = Point((x1 + x2) / 2, (y1 + y2) / 2).buffer((x2 - x1) / 2, 64) if rnd else box(x1, y1, x2, y2)
        items.append((("pad", i), net, {layer} if layer else every, shape))
    for c, (net, corners) in enumerate(conns):
        for k in range(len(corners) - 1):
            x, y, layer, _, width = corners[k]
            if layer:
                end = corners[k + 1][:2]
                seg = LineString([(x, y), end]) if (x, y) != end else Point(x, y)
                items.append((("seg", c, k), net, {layer}, seg.buffer(width / 2, 64)))
        for k, (x, y, _, via, _) in enumerate(corners):
            if via:
                items.append((("via", c, k), net, every, Point(x, y).buffer(via_radius, 64)))
    problems = []
    for a in range(len(items)):
        for b in range(a + 1, len(items)):
            na, neta, la, sa = items[a]
            nb, netb, lb, sb = items[b]
            if neta == netb or not (la & lb) or (na[0] == "pad" and nb[0] == "pad"):
                continue
            d = sa.distance(sb)
            if d < spacing - 2:
                problems.append("%s and %s are %.0f apart" % (na, nb, d))
    g = nx.Graph()
    for it in items:
        g.add_node(it[0])
    for a in range(len(items)):
        for b in range(a + 1, len(items)):
            if items[a][1] == items[b][1] and items[a][2] & items[b][2] and items[a][3].intersects(items[b][3]):
                g.add_edge(items[a][0], items[b][0])
    groups = sorted(sorted(n[1] for n in comp if n[0] == "pad") for comp in nx.connected_components(g))
    print("ok" if not problems else "\n".join(problems))
    print("groups", [p for p in groups if len(p) > 1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
