#!/usr/bin/env python3
"""The lines an extraction file's segments make when every run of segments through plain nodes
is joined into one, computed with networkx by series reduction, compared with what the chain
step left (one "node node length" line per segment).

A plain node is met by exactly two segment ends and names no device pin (no '.'); a node's name
is its net section's name, '^' and the node, compared ignoring case. A closed ring of plain
nodes ends as one segment from a node to itself, whichever node that is.

Usage: chain_reference.py FILE.tln CHAINED.txt [FILE.tln CHAINED.txt ...]; exits 1 with the
differences."""

import sys

import networkx as nx


def read_segments(path):
    graph = nx.MultiGraph()
    net = None
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) == 1 and words[0].startswith("*"):
                net = words[0][1:]
            elif words and words[0] == "TLINE":
                a, b = (f"{net}^{w}".upper() for w in words[1:3])
                graph.add_edge(a, b, length=float(words[3].split("=")[1]))
    return graph


def plain(graph, node):
    return "." not in node and graph.degree(node) == 2


def reduce_series(graph):
    reduced = graph.copy()
    for node in list(reduced.nodes):
        if not plain(reduced, node) or reduced.number_of_edges(node, node):
            continue
        (_, u, first), (_, w, second) = reduced.edges(node, data=True)
        reduced.remove_node(node)
        reduced.add_edge(u, w, length=first["length"] + second["length"])
    return [(a, b, data["length"]) for a, b, data in reduced.edges(data=True)]


def line_key(graph, a, b, length):
    ends = ("RING",) if a == b and plain(graph, a) else tuple(sorted((a, b)))
    return ends + (round(length, 9),)


def differences(tln, chained):
    graph = read_segments(tln)
    expected = sorted(line_key(graph, *line) for line in reduce_series(graph))
    got = []
    with open(chained) as f:
        for line in f:
            a, b, length = line.split()
            got.append(line_key(graph, a.upper(), b.upper(), float(length)))
    got.sort()
    return [] if expected == got else [f"{tln}:", f"  expected: {expected}", f"  chained:  {got}"]


def main():
    report = []
    for tln, chained in zip(sys.argv[1::2], sys.argv[2::2]):
        report += differences(tln, chained)
    print("\n".join(report))
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
