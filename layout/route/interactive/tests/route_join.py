"""Checks with networkx which pads the routed copper of one connection joins.

Input: the board description of the router's tests (pad lines "pad x y radius net", the
"route net n x y layer via width ..." line). Nodes are the route's corners per layer and the pads;
a routed segment joins its two corners on its layer, a via joins a corner's layers, a pad (on
every layer) joins the corners on its layers that lie within it. Prints the pads the route's
copper reaches as "x,y" sorted, one line, then "joined" or "split".
"""
import sys

import networkx as nx


def main(path):
    pads, route, layers = [], None, 1
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "layers":
            layers = int(f[1])
        elif f[0] == "pad":
            pads.append(tuple(int(v) for v in f[1:5]))
        elif f[0] == "route":
            n = int(f[2])
            route = [tuple(int(v) for v in f[3 + 5 * i: 8 + 5 * i]) for i in range(n)]
    g = nx.Graph()
    for i in range(len(route) - 1):
        x, y, layer, _, _ = route[i]
        if layer:
            g.add_edge(("c", i, layer), ("c", i + 1, layer))
    for i, (x, y, layer, via, _) in enumerate(route):
        if via:
            for l in range(1, layers):
                g.add_edge(("c", i, l), ("c", i, l + 1))
    for p, (px, py, r, _) in enumerate(pads):
        for i, (x, y, _, _, _) in enumerate(route):
            if (x - px) ** 2 + (y - py) ** 2 <= r * r:
                for l in range(1, layers + 1):
                    if g.has_node(("c", i, l)):
                        g.add_edge(("p", p), ("c", i, l))
    start = [("p", p) for p, (px, py, _, _) in enumerate(pads) if (px, py) == route[0][:2]]
    reached = set()
    if start and g.has_node(start[0]):
        reached = {n for n in nx.node_connected_component(g, start[0]) if n[0] == "p"}
    print(" ".join(sorted("%d,%d" % pads[n[1]][:2] for n in reached)))
    ends = {("p", p) for p, (px, py, _, _) in enumerate(pads) if (px, py) in (route[0][:2], route[-1][:2])}
    print("joined" if ends <= reached and len(ends) == 2 else "split")


if __name__ == "__main__":
    main(sys.argv[1])
