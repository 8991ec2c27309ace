#!/usr/bin/env python3
"""Connectivity of a board by an independent union-find (networkx connected components).

Reads the board description that the connectivity test writes (planes, padstacks, pins and
connections) and prints, for every pin that a connection names, "comp pin group": pins with
the same group are joined.

Joining rules: a connection joins the pins it names, never copper that merely touches. A
connection routed from its from pin to its to pin without a gap, whose every change of layer
at an inner corner holds a via that joins the two layers (drilled, plated, copper on one of
them), joins its two pins. Walking from the from pin up to the first gap or via that does not
join, each via at a change of layer joins that pin to the planes of the connection's net on
layers where the via has copper; a broken connection does the same from the to pin backwards.
A pin joins a plane of its net (the net of the first connection naming it) when its padstack
joins the plane layer.
"""
import sys

import networkx as nx


def main():
    planes, padstacks, pins, conns = {}, {}, {}, []
    with open(sys.argv[1]) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "plane":
                planes[int(w[1])] = int(w[2])
            elif w[0] == "padstack":
                padstacks[int(w[1])] = (w[2] == "1", w[3] == "1", int(w[4]))
            elif w[0] == "pin":
                pins[(int(w[1]), int(w[2]))] = (int(w[3]), int(w[4]), int(w[5]))
            elif w[0] == "conn":
                v = list(map(int, w[1:]))
                corners = [tuple(v[7 + 4 * i: 11 + 4 * i]) for i in range(v[6])]
                conns.append((v[0], (v[1], v[2]), (v[3], v[4]), v[5], corners))

    def bit(layer):
        return 1 << (layer - 1) if layer >= 1 else 0

    def joins(ps, a, b):
        drilled, plated, mask = padstacks.get(ps, (False, False, 0))
        return drilled and plated and ((bit(a) | bit(b)) & mask) != 0

    g = nx.Graph()
    pin_net = {}
    for _, a, b, net, _ in sorted(conns):
        for end in (a, b):
            if end[0] > 0 and end[1] > 0 and end in pins and end not in pin_net:
                pin_net[end] = net
    for p in pin_net:
        g.add_node(("pin",) + p)

    def via_planes(node, via, net):
        mask = padstacks.get(via, (False, False, 0))[2]
        for layer, plane_net in planes.items():
            if plane_net == net and mask & bit(layer):
                g.add_edge(node, ("plane", layer))

    for p, net in pin_net.items():
        for layer, plane_net in planes.items():
            if plane_net == net and joins(pins[p][2], layer, layer):
                g.add_edge(("pin",) + p, ("plane", layer))

    for _, a, b, net, corners in conns:
        a_node = ("pin",) + a if a in pin_net else None
        b_node = ("pin",) + b if b in pin_net else None
        a_node = a_node or b_node
        b_node = b_node or a_node
        n = len(corners)
        if a_node is None or n == 0:
            continue
        layer = [c[2] for c in corners]
        via = [c[3] for c in corners]
        broken = False
        for k in range(1, n):
            if layer[k - 1] == 0:
                broken = True
                break
            if layer[k - 1] != layer[k] and k + 1 < n and via[k]:
                if not joins(via[k], layer[k - 1], layer[k]):
                    broken = True
                    break
                via_planes(a_node, via[k], net)
        if not broken:
            end = pins.get(b if b in pins else a)
            if end and (corners[-1][0], corners[-1][1]) == (end[0], end[1]):
                g.add_edge(a_node, b_node)
            continue
        for j in range(n - 1, 0, -1):
            if layer[j - 1] == 0:
                break
            if layer[j - 1] != layer[j] and layer[j] != 0 and via[j]:
                if not joins(via[j], layer[j - 1], layer[j]):
                    break
                via_planes(b_node, via[j], net)

    for group, members in enumerate(nx.connected_components(g)):
        for node in members:
            if node[0] == "pin":
                print(node[1], node[2], group)


main()
