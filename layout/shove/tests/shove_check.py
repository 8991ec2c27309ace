"""Checks a board description (the route tests' text form) with shapely and networkx.

Prints "ok" or one line per spacing violation between copper of different nets (pads, vias,
routed track segments on a shared layer); given a second description of the board before an
edit, only copper of connections whose corners changed since is checked, then a line "groups ..." with the pads joined per net:
pads, the segments of one connection and the copper of one net that touches on a layer are
linked, and connected components of that graph group the pads.
"""
import sys

import networkx as nx
from shapely.geometry import LineString, Point, Polygon

# Obstacles that copper of every net keeps its spacing from: copper, keep-outs, shavable.
BLOCKING_OBSTACLES = {1, 19, 20}


def read(path):
    spacing, layers, via_radius = 0, 0, 0
    pads, conns, obstacles = [], [], []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "spacing":
            spacing = int(f[1])
        elif f[0] == "layers":
            layers = int(f[1])
        elif f[0] == "pad":
            pads.append((int(f[1]), int(f[2]), int(f[3]), int(f[4])))
        elif f[0] in ("conn", "route"):
            net, n = int(f[1]), int(f[2])
            conns.append((net, [tuple(int(v) for v in f[3 + 5 * i: 8 + 5 * i]) for i in range(n)]))
        elif f[0] == "vianet":
            via_radius = int(f[2])
        elif f[0] == "obstacle":
            kind, layer, n = int(f[1]), int(f[2]), int(f[3])
            pts = [(int(f[4 + 2 * i]), int(f[5 + 2 * i])) for i in range(n)]
            if kind in BLOCKING_OBSTACLES and len(pts) >= 3:
                obstacles.append((layer, Polygon(pts)))
    return spacing, layers, via_radius, pads, conns, obstacles


def main(path, before=None):
    spacing, layers, via_radius, pads, conns, obstacles = read(path)
    changed = set(range(len(conns)))
    if before:
        old = read(before)[4]
        changed = {c for c in changed if c >= len(old) or old[c] != conns[c]}
    items = []  # (name, net, layers, shape)
    all_layers = set(range(1, layers + 1))
    for i, (x, y, r, net) in enumerate(pads):
        items.append((("pad", i), net, all_layers, Point(x, y).buffer(r, 64)))
    for c, (net, corners) in enumerate(conns):
        for k in range(len(corners) - 1):
            x, y, layer, _, width = corners[k]
            if layer:
                seg = LineString([(x, y), corners[k + 1][:2]]) if (x, y) != corners[k + 1][:2] else Point(x, y)
                items.append((("seg", c, k), net, {layer}, seg.buffer(width / 2, 64)))
        for k, (x, y, _, via, _) in enumerate(corners):
            if via:
                items.append((("via", c, k), net, all_layers, Point(x, y).buffer(via_radius, 64)))
    problems = []
    for o, (olayer, poly) in enumerate(obstacles):
        for name, net, item_layers, shape in items:
            if name[0] == "pad" or name[1] not in changed:
                continue
            if olayer and olayer not in item_layers:
                continue
            d = shape.distance(poly)
            if d < spacing - 2:
                problems.append("%s and obstacle %d are %.0f apart" % (name, o, d))
    for a in range(len(items)):
        for b in range(a + 1, len(items)):
            na, neta, la, sa = items[a]
            nb, netb, lb, sb = items[b]
            if neta == netb or not (la & lb):
                continue
            if not (na[0] != "pad" and na[1] in changed) and not (nb[0] != "pad" and nb[1] in changed):
                continue
            d = sa.distance(sb)
            if d < spacing - 2:
                problems.append("%s and %s are %.0f apart" % (na, nb, d))
    g = nx.Graph()
    for it in items:
        g.add_node(it[0])
    for c, (net, corners) in enumerate(conns):
        chain = [("corner", c, k) for k in range(len(corners))]
        for k in range(len(corners) - 1):
            g.add_edge(chain[k], chain[k + 1])
            if corners[k][2]:
                g.add_edge(chain[k], ("seg", c, k))
            if corners[k][3]:
                g.add_edge(chain[k], ("via", c, k))
        for k in (0, len(corners) - 1):
            for i, (x, y, r, pnet) in enumerate(pads):
                if pnet == net and Point(x, y).distance(Point(corners[k][:2])) <= r:
                    g.add_edge(chain[k], ("pad", i))
    for a in range(len(items)):
        for b in range(a + 1, len(items)):
            if items[a][1] == items[b][1] and items[a][2] & items[b][2] and items[a][3].intersects(items[b][3]):
                g.add_edge(items[a][0], items[b][0])
    groups = []
    for comp in nx.connected_components(g):
        p = sorted(n[1] for n in comp if n[0] == "pad")
        if len(p) > 1:
            groups.append(p)
    print("ok" if not problems else "\n".join(problems))
    print("groups", sorted(groups))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
