"""The shortest path between two grid points with networkx, for the rubber band's layouts.

Input lines "MODE DX DY LENGTH": MODE 2 allows diagonal steps (45 degrees, weight sqrt 2), MODE 1
only steps along the axes; DX and DY are in grid steps, LENGTH is the length of the laid-out
path in grid steps. Prints one line per case whose length differs from the shortest path on the
8- (or 4-) connected grid graph, then "checked N".
"""
import math
import sys

import networkx as nx


def shortest(mode, dx, dy):
    g = nx.grid_2d_graph(abs(dx) + 1, abs(dy) + 1)
    nx.set_edge_attributes(g, 1.0, "w")
    if mode == 2:
        for x in range(abs(dx)):
            for y in range(abs(dy)):
                g.add_edge((x, y), (x + 1, y + 1), w=math.sqrt(2))
    return nx.shortest_path_length(g, (0, 0), (abs(dx), abs(dy)), weight="w")


def main(path):
    n = 0
    for line in open(path):
        f = line.split()
        if not f:
            continue
        mode, dx, dy, length = int(f[0]), int(f[1]), int(f[2]), float(f[3])
        best = shortest(mode, dx, dy)
        if abs(best - length) > 1e-6:
            print("mode %d to (%d, %d): laid out %.6f, shortest %.6f" % (mode, dx, dy, length, best))
        n += 1
    print("checked %d" % n)


if __name__ == "__main__":
    main(sys.argv[1])
