"""Checks with shapely and networkx that one net is whole and its ratsnest has no spare line.

Input: the board description of the router's tests (route_board.h: "layers n", "pad x y radius
net", "route|conn net n x y layer via width ...", "vianet net radius"); the net is the route's.
Copper: every routed segment of the net's connections (a stroke of its width on its layer), every
via (a disc on all layers) and every pad of the net (a disc on all layers); two pieces that touch
on a layer are joined (shapely). A connection with an unrouted segment is a ratsnest line between
the pads at its two ends. Prints "copper G unrouted U" (G: the groups that copper divides the
net's pads into, U: the connections still to route) and "whole" when copper and ratsnest lines
join every pad of the net (networkx), else "split".
"""
import sys

import networkx as nx
from shapely.geometry import LineString, Point


def main(path):
    layers, pads, conns, net, via_r = 2, [], [], None, 1
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "layers":
            layers = int(f[1])
        elif f[0] == "pad":
            pads.append(tuple(int(v) for v in f[1:5]))
        elif f[0] in ("route", "conn"):
            n = int(f[2])
            corners = [tuple(int(v) for v in f[3 + 5 * i: 8 + 5 * i]) for i in range(n)]
            conns.append((int(f[1]), corners))
            if f[0] == "route":
                net = int(f[1])
        elif f[0] == "vianet":
            via_r = int(f[2])
    mine = [p for p in pads if p[3] == net]
    pieces = []  # (geometry, layer set)
    all_layers = set(range(1, layers + 1))
    for x, y, r, _ in mine:
        pieces.append((Point(x, y).buffer(r), all_layers))
    links = []
    for n, corners in conns:
        if n != net:
            continue
        open_ = False
        for i in range(len(corners) - 1):
            x, y, layer, _, width = corners[i]
            if layer:
                seg = LineString([(x, y), corners[i + 1][:2]]) if (x, y) != corners[i + 1][:2] else Point(x, y)
                pieces.append((seg.buffer(max(width, 1) / 2.0), {layer}))
            else:
                open_ = True
        for x, y, _, via, _ in corners:
            if via:
                pieces.append((Point(x, y).buffer(via_r), all_layers))
        if open_:
            links.append((corners[0][:2], corners[-1][:2]))
    g = nx.Graph()
    g.add_nodes_from(range(len(pieces)))
    for i in range(len(pieces)):
        for j in range(i + 1, len(pieces)):
            if pieces[i][1] & pieces[j][1] and pieces[i][0].intersects(pieces[j][0]):
                g.add_edge(i, j)
    pad_nodes = list(range(len(mine)))
    groups = {frozenset(c & set(pad_nodes)) for c in nx.connected_components(g)} - {frozenset()}
    whole = g.copy()

    def pad_at(pt):
        for k, (x, y, r, _) in enumerate(mine):
            if Point(x, y).distance(Point(pt)) <= r:
                return k
        return None

    for a, b in links:
        pa, pb = pad_at(a), pad_at(b)
        if pa is not None and pb is not None:
            whole.add_edge(pa, pb)
    joined = all(nx.has_path(whole, 0, k) for k in pad_nodes)
    print("copper %d unrouted %d" % (len(groups), len(links)))
    print("whole" if joined else "split")


if __name__ == "__main__":
    main(sys.argv[1])
