"""The number of groups of a net's pins with networkx.

Input: cases separated by blank lines, each of lines "A B" (a connection between pins A and B).
Prints per case the number of connected components of the pins' graph.
"""
import sys

import networkx as nx


def main(path):
    for case in open(path).read().split("\n\n"):
        g = nx.Graph()
        for line in case.splitlines():
            if line.split():
                a, b = line.split()
                g.add_edge(a, b)
        if g.number_of_nodes():
            print(nx.number_connected_components(g))


if __name__ == "__main__":
    main(sys.argv[1])
