"""Judges copper after an edit, outside our own code: shapely for spacing, networkx for joins.

Lines: "spacing S", "viaradius R", "pad id x y radius net" (a round pad on every layer; id names
it), "conn net n" and n corners "x y layer via width" (the via's radius is R, or the pad radius
of line "padstack P radius" when given), "join a b" (pads that must end up joined by copper).
Prints "ok" or one line per fault: copper of two nets closer than S, or a join missing.
"""
import sys

import networkx as nx
from shapely.geometry import LineString, Point


def main(path):
    spacing, via_radius, radii = 0, 0, {}
    pads, conns, joins = [], [], []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "spacing":
            spacing = int(f[1])
        elif f[0] == "viaradius":
            via_radius = int(f[1])
        elif f[0] == "padstack":
            radii[int(f[1])] = int(f[2])
        elif f[0] == "pad":
            pads.append((f[1], int(f[2]), int(f[3]), int(f[4]), int(f[5]), int(f[6]) if len(f) > 6 else 0))
        elif f[0] == "conn":
            net, n = int(f[1]), int(f[2])
            conns.append((net, [tuple(int(v) for v in f[3 + 5 * i: 8 + 5 * i]) for i in range(n)]))
        elif f[0] == "join":
            joins.append((f[1], f[2]))
    items = []  # (name, net, layers or None for every layer, shape)
    for name, x, y, r, net, layer in pads:
        items.append((("pad", name), net, {layer} if layer else None, Point(x, y).buffer(r, 64)))
    for c, (net, corners) in enumerate(conns):
        for k in range(len(corners) - 1):
            x, y, layer, _, width = corners[k]
            if layer:
                end = corners[k + 1][:2]
                seg = LineString([(x, y), end]) if (x, y) != end else Point(x, y)
                items.append((("seg", c, k), net, {layer}, seg.buffer(width / 2, 64)))
        for k, (x, y, _, via, _) in enumerate(corners):
            if via:
                items.append((("via", c, k), net, None, Point(x, y).buffer(radii.get(via, via_radius), 64)))

    def share(a, b):
        return a is None or b is None or bool(a & b)

    problems = []
    g = nx.Graph()
    for it in items:
        g.add_node(it[0])
    for a in range(len(items)):
        for b in range(a + 1, len(items)):
            na, neta, la, sa = items[a]
            nb, netb, lb, sb = items[b]
            if not share(la, lb):
                continue
            if neta == netb:
                if sa.intersects(sb):
                    g.add_edge(na, nb)
                continue
            if na[0] == "pad" and nb[0] == "pad":
                continue
            d = sa.distance(sb)
            if d < spacing - 2:
                problems.append("%s and %s are %.0f apart" % (na, nb, d))
    for a, b in joins:
        if not nx.has_path(g, ("pad", a), ("pad", b)):
            problems.append("pads %s and %s are not joined" % (a, b))
    print("ok" if not problems else "\n".join(problems))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
