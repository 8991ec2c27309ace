"""The cheapest meeting of the two ends of a route on the maze's own cell graph, with scipy.

Input: the maze as the search saw it after seeding (cells, cost classes, step-cost tables, the
via table and costs, via sites), then the back-track the router made. A move into a cell costs
the cell's step cost along the move's axis, a via the via's cost; a path's cost is counted from
each end to the meeting cell, as the router counts it. Prints the router's cost recomputed from
the back-track, the cheapest cost over all meeting cells (or -1 when the ends do not meet), and
"adjacent" or "broken" for the back-track's steps.
"""
import sys

import numpy as np
from scipy.sparse import coo_matrix
from scipy.sparse.csgraph import dijkstra


def main(path):
    lines = open(path).read().split("\n")
    it = iter(lines)
    W, H, L = (int(v) for v in next(it).split()[1:4])
    FW, FH = 2 * W + 1, 2 * H + 1
    plane_layers = [int(v) for v in next(it).split()[1:]]
    ycost, xcost = {}, {}
    for layer in plane_layers:
        f = next(it).split()
        ycost[layer] = [int(v) for v in f[2:258]]
        f = next(it).split()
        xcost[layer] = [int(v) for v in f[2:258]]
    via = {}
    f = next(it).split()
    for i in range(int(f[1])):
        a, b, c = int(f[2 + 3 * i]), int(f[3 + 3 * i]), int(f[4 + 3 * i])
        via[(a, b)] = c
    shove = int(next(it).split()[1])
    cells, classes, sites = {}, {}, {}
    for layer in plane_layers:
        f = next(it).split()
        cells[layer] = np.array([int(v) for v in f[2:]], dtype=np.int32).reshape(FH, FW)
        f = next(it).split()
        classes[layer] = np.array([int(v) for v in f[2:]], dtype=np.int32).reshape(FH, FW)
    f = next(it).split()
    sites = np.array([int(v) for v in f[1:]], dtype=np.int32).reshape(FH, FW)
    f = next(it).split()
    path_cost = int(f[1])
    steps = []
    for line in it:
        g = line.split()
        if g and g[0] == "step":
            steps.append(tuple(int(v) for v in g[1:5]))

    # The router's own cost, recomputed from the step-cost tables.
    def step_cost(x, y, layer, d):
        if 1 <= d <= 16:
            return min(via.get((layer, plane_layers[d - 1]), 32767), 32767)
        k = classes[layer][y, x]
        if d in (17, 19):
            return ycost[layer][k]
        if d in (18, 20):
            return xcost[layer][k]
        if d == 25:
            return 0
        return 8191

    recomputed = sum(step_cost(*s) for s in steps)
    # Each half runs from the meeting cell back to a start cell (code 25), one cell or one layer
    # change per step.
    adjacent = bool(steps) and steps[-1][3] == 25
    for a, b in zip(steps, steps[1:]):
        if a[3] != 25 and abs(a[0] - b[0]) + abs(a[1] - b[1]) + (a[2] != b[2]) != 1:
            adjacent = False

    index = {}
    for li, layer in enumerate(plane_layers):
        index[layer] = li * FW * FH
    def node(x, y, layer):
        return index[layer] + y * FW + x
    rows, cols, costs = [], [], []
    src, tgt = [], []
    for layer in plane_layers:
        c = cells[layer]
        for y in range(1, FH - 1):
            for x in range(1, FW - 1):
                v = c[y, x] & 0x3F
                if v == 0x39:
                    src.append(node(x, y, layer))
                elif v == 0x19:
                    tgt.append(node(x, y, layer))
                elif v != 0:
                    continue
                k = classes[layer][y, x]
                # Moves into this cell from its four neighbours.
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if (c[ny, nx] & 0x3F) not in (0, 0x39, 0x19):
                        continue
                    rows.append(node(nx, ny, layer))
                    cols.append(node(x, y, layer))
                    costs.append(ycost[layer][k] if dy else xcost[layer][k])
                # Vias into this cell from the other layers, where the search places them.
                seed = v != 0
                site = sites[y, x]
                if (site & 0x60) or (not seed and ((x & 1) == 0 or (y & 1) == 0)):
                    continue
                if not seed and (site & 0x80) and shove <= 399:
                    continue
                for other in plane_layers:
                    if other == layer or (layer, other) not in via:
                        continue
                    if (cells[other][y, x] & 0x3F) not in (0, 0x39, 0x19):
                        continue
                    rows.append(node(x, y, other))
                    cols.append(node(x, y, layer))
                    costs.append(max(min(via[(layer, other)], 32767), 1e-9))
    n = len(plane_layers) * FW * FH
    costs = [max(c, 1e-9) for c in costs]
    graph = coo_matrix((costs, (rows, cols)), shape=(n, n)).tocsr()
    best = -1
    if src and tgt:
        ds = dijkstra(graph, directed=True, indices=src, min_only=True)
        dt = dijkstra(graph, directed=True, indices=tgt, min_only=True)
        total = ds + dt
        m = np.min(total)
        if np.isfinite(m):
            best = int(round(m))
    print("recomputed %d" % recomputed)
    print("router %d" % path_cost)
    print("shortest %d" % best)
    print("adjacent" if adjacent else "broken")


if __name__ == "__main__":
    main(sys.argv[1])
