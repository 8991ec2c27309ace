"""Checks a route in a saved board file with nothing of the suite: the record layout, networkx
and shapely.

usage: saved_route_check.py FILE AX AY BX BY SPACING

Finds the connection record (kind 12) that runs from (AX, AY) to (BX, BY), either way; checks that
every segment is routed, that its copper joins its two ends (networkx: corners per layer, joined
by segments and, at a via, across layers), and that no routed segment of it comes closer than
SPACING to a routed segment of another net on the same layer (shapely, tracks buffered by half
their width). Prints "ok" and the route's corners, or one line per problem.
"""
import struct
import sys

import networkx as nx
from shapely.geometry import LineString, Point


def connections(path):
    data = open(path, "rb").read()
    at = 0
    while at + 4 <= len(data):
        kind, length = struct.unpack_from("<hH", data, at)
        payload = data[at + 4:at + 4 + length]
        at += 4 + length
        if kind == 12:
            net = struct.unpack_from("<h", payload, 28)[0]
            n = struct.unpack_from("<h", payload, 34)[0]
            corners = [struct.unpack_from("<iiiBBH", payload, 36 + 20 * i) for i in range(n)]
            yield net, [(x, y, width, via, layer) for (x, y, width, via, layer, _) in corners]
        if kind == 20:
            break


def main(path, ax, ay, bx, by, spacing):
    conns = list(connections(path))
    ends = {(ax, ay), (bx, by)}
    found = [(net, c) for net, c in conns if len(c) >= 2 and {c[0][:2], c[-1][:2]} == ends]
    if not found:
        print("no connection from (%d, %d) to (%d, %d)" % (ax, ay, bx, by))
        return
    net, route = found[0]
    problems = []
    g = nx.Graph()
    for i in range(len(route) - 1):
        layer = route[i][4]
        if layer == 0:
            problems.append("segment %d is not routed" % i)
            continue
        g.add_edge((i, layer), (i + 1, layer))
    layers = sorted({c[4] for c in route if c[4]})
    for i, c in enumerate(route):
        if c[3]:
            for l1 in layers:
                for l2 in layers:
                    if l1 < l2:
                        g.add_edge((i, l1), (i, l2))
        elif 0 < i < len(route) - 1 and route[i - 1][4] and route[i][4] and route[i - 1][4] != route[i][4]:
            problems.append("the layer changes at corner %d without a via" % i)
    last = len(route) - 1
    starts = [(0, l) for l in layers if g.has_node((0, l))]
    goals = {(last, l) for l in layers}
    if not starts or not any(nx.node_connected_component(g, s) & goals for s in starts):
        problems.append("the copper does not join the two ends")
    for (onet, other) in conns:
        if onet == net:
            continue
        for j in range(len(other) - 1):
            if not other[j][4]:
                continue
            og = LineString([other[j][:2], other[j + 1][:2]]).buffer(other[j][2] / 2.0)
            for i in range(len(route) - 1):
                if route[i][4] != other[j][4]:
                    continue
                a, b = route[i][:2], route[i + 1][:2]
                rg = (LineString([a, b]) if a != b else Point(a)).buffer(route[i][2] / 2.0)
                d = rg.distance(og)
                if d < spacing - 1e-6:
                    problems.append("segment %d is %.0f from a track of net %d" % (i, d, onet))
    for p in problems:
        print(p)
    if not problems:
        print("ok")
    print(" ".join("(%d %d L%d V%d W%d)" % (x, y, layer, via, w) for (x, y, w, via, layer) in route))


if __name__ == "__main__":
    main(sys.argv[1], *(int(v) for v in sys.argv[2:7]))
