"""Checks an autorouted board from its description (autoroute_board.cpp's describeBoard).

shapely measures every routed segment and via against the pads and the copper of other nets
and the trace keep-outs (the spacing rule); networkx checks that every connection reported routed joins its two pads
through copper of its own net, and that each net's pads stay joined by copper and the
remaining unrouted connections. Prints "ok" and a summary, or the faults found.
"""
import sys

import networkx as nx
from shapely.geometry import LineString, Point, box

TOLERANCE = 2  # base units: corners lie on the routing grid, pads on the same grid


def grid_index(boxes, cell):
    """Buckets of a grid `cell` wide: the index of each box in every bucket it touches."""
    index = {}
    for k, (x0, y0, x1, y1) in enumerate(boxes):
        for gx in range(int(x0 // cell), int(x1 // cell) + 1):
            for gy in range(int(y0 // cell), int(y1 // cell) + 1):
                index.setdefault((gx, gy), []).append(k)
    return index


def near(index, box, cell):
    """The indexes of the boxes in the buckets within one bucket of `box`, in order."""
    x0, y0, x1, y1 = box
    found = set()
    for gx in range(int(x0 // cell) - 1, int(x1 // cell) + 2):
        for gy in range(int(y0 // cell) - 1, int(y1 // cell) + 2):
            found.update(index.get((gx, gy), ()))
    return sorted(found)


def main(path):
    spacing = 0
    via_radius = 0
    pads = {}
    keepouts = []  # (layer, box polygon); layer 0 every layer
    conns = []
    with open(path) as f:
        for line in f:
            p = line.split()
            if not p:
                continue
            if p[0] == "spacing":
                spacing = int(p[1])
            elif p[0] == "via":
                via_radius = int(p[1])
            elif p[0] == "pad":
                pads[int(p[1])] = (int(p[2]), int(p[3]), int(p[4]), int(p[5]))
            elif p[0] == "keepout":
                layer, x0, y0, x1, y1 = map(int, p[1:6])
                keepouts.append((layer, box(x0, y0, x1, y1)))
            elif p[0] == "conn":
                cid, net, a, b, n = map(int, p[1:6])
                corners = [tuple(map(int, p[6 + 5 * i: 11 + 5 * i])) for i in range(n)]
                conns.append((cid, net, a, b, corners))

    faults = []
    segments = []  # (net, layer, line, half width, conn id)
    vias = []      # (net, point, conn id)
    for cid, net, _a, _b, corners in conns:
        for i in range(len(corners) - 1):
            x, y, layer, _via, width = corners[i]
            if layer:
                nx_, ny_ = corners[i + 1][0], corners[i + 1][1]
                line = LineString([(x, y), (nx_, ny_)]) if (x, y) != (nx_, ny_) else Point(x, y)
                segments.append((net, layer, line, width / 2, cid))
        for x, y, _layer, via, _w in corners:
            if via:
                vias.append((net, Point(x, y), cid))

    # Only copper within reach of a shape can break the rule: a grid of buckets a reach wide
    # finds it, shapely measures it.
    reach = max([r for (_x, _y, r, _n) in pads.values()] + [half for (_n, _l, _g, half, _c) in segments]
                + [via_radius]) * 2 + spacing + 1
    pad_items = sorted(pads.items())
    pad_index = grid_index([(px, py, px, py) for _pid, (px, py, _r, _n) in pad_items], reach)
    seg_index = grid_index([line.bounds for (_n, _l, line, _h, _c) in segments], reach)
    via_index = grid_index([point.bounds for (_n, point, _c) in vias], reach)
    keepout_index = grid_index([shape.bounds for (_l, shape) in keepouts], reach)

    for k, (net, layer, line, half, cid) in enumerate(segments):
        for j in near(pad_index, line.bounds, reach):
            pid, (px, py, r, pnet) = pad_items[j]
            if pnet != net and line.distance(Point(px, py)) < r + half + spacing - TOLERANCE:
                faults.append(f"connection {cid} layer {layer} too close to pad {pid} of net {pnet}")
        for j in near(seg_index, line.bounds, reach):
            net2, layer2, line2, half2, cid2 = segments[j]
            if net2 != net and layer2 == layer and cid2 > cid and line.distance(line2) < half + half2 + spacing - TOLERANCE:
                faults.append(f"connection {cid} layer {layer} too close to connection {cid2} of net {net2}")
        for j in near(keepout_index, line.bounds, reach):
            klayer, shape = keepouts[j]
            if klayer in (0, layer) and line.distance(shape) < half + spacing - TOLERANCE:
                faults.append(f"connection {cid} layer {layer} too close to a keep-out at {shape.bounds}")
        for j in near(via_index, line.bounds, reach):
            vnet, point, vcid = vias[j]
            if vnet != net and line.distance(point) < via_radius + half + spacing - TOLERANCE:
                faults.append(f"connection {cid} layer {layer} too close to a via of connection {vcid}")
    for i, (net, point, cid) in enumerate(vias):
        for j in near(pad_index, point.bounds, reach):
            pid, (px, py, r, pnet) = pad_items[j]
            if pnet != net and point.distance(Point(px, py)) < r + via_radius + spacing - TOLERANCE:
                faults.append(f"via of connection {cid} too close to pad {pid}")
        for j in near(via_index, point.bounds, reach):
            net2, point2, cid2 = vias[j]
            if j > i and net2 != net and point.distance(point2) < 2 * via_radius + spacing - TOLERANCE:
                faults.append(f"via of connection {cid} too close to a via of connection {cid2}")

    # Copper of each net as a graph: pads, corner points, routed segments; a point inside a pad
    # joins it.
    copper = nx.Graph()
    for pid, (px, py, r, pnet) in pads.items():
        copper.add_node(("pad", pid))
    for cid, net, _a, _b, corners in conns:
        for i in range(len(corners) - 1):
            x, y, layer, _via, _w = corners[i]
            if layer:
                copper.add_edge(("pt", net, x, y), ("pt", net, corners[i + 1][0], corners[i + 1][1]))
    for node in list(copper.nodes):
        if node[0] != "pt":
            continue
        _tag, net, x, y = node
        for pid, (px, py, r, pnet) in pads.items():
            if pnet == net and (x - px) ** 2 + (y - py) ** 2 <= r * r:
                copper.add_edge(node, ("pad", pid))

    unrouted = 0
    joined = copper.copy()
    for cid, net, a, b, corners in conns:
        routed = all(c[2] for c in corners[:-1]) and len(corners) >= 2
        if routed:
            if a != b and not nx.has_path(copper, ("pad", a), ("pad", b)):
                faults.append(f"connection {cid} is routed but its copper does not join pads {a} and {b}")
        else:
            unrouted += 1
            joined.add_edge(("pad", a), ("pad", b))
    by_net = {}
    for pid, (_x, _y, _r, pnet) in pads.items():
        by_net.setdefault(pnet, []).append(pid)
    for net, members in by_net.items():
        if net == 0:
            continue
        for other in members[1:]:
            if not nx.has_path(joined, ("pad", members[0]), ("pad", other)):
                faults.append(f"net {net}: pads {members[0]} and {other} are no longer joined")

    if faults:
        print("faults")
        for f in faults[:40]:
            print(f)
        return 1
    print("ok")
    print(f"{len(conns)} connections, {unrouted} unrouted, {len(segments)} routed segments, {len(vias)} vias")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
