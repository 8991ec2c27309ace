#!/usr/bin/env python3
"""Checks a saved board with nothing of the suite but the record layouts (board_records.py),
shapely and networkx: every routed segment keeps the layer's spacing from the copper of other
nets (tracks and pads) and from the track keep-outs on its layer, and stays inside the board
outline; each connection's copper joins its two pads. Prints "ok" or one line per fault, then
one line per connection: "conn NET routed|unrouted x,y x,y ..." (its corners, in mils).

usage: saved_board_check.py BOARD.qel
"""
import math
import os
import sys

import networkx as nx
from shapely.geometry import LineString, Point, Polygon

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "edit", "tests"))
import board_records  # noqa: E402

BOARD_OUTLINE, TRACE_KEEPOUT = 4, 20
ROUND = 1


def pads_of(board):
    """Every pad: (layer, net, (comp, pin), shape) in board units; the net from the connections."""
    nets = {}
    for c in board["conns"]:
        for end in (c["from"], c["to"]):
            if end[0] > 0:
                nets[tuple(end)] = c["net"]
    out = []
    for index, comp in enumerate(board["comps"]):
        sym = board["syms"][comp["fp"] - 1]
        turn = math.radians(comp["rot"] / 60.0)  # arc minutes
        for pin, pad in enumerate(sym["pads"], 1):
            x = comp["x"] + round(pad["x"] * math.cos(turn) - pad["y"] * math.sin(turn))
            y = comp["y"] + round(pad["x"] * math.sin(turn) + pad["y"] * math.cos(turn))
            thru = board["thrus"][pad["ps"] - 1]
            for layer, shape in enumerate(thru["pads"]):
                if not shape["shape"]:
                    continue
                left, bottom, right, top = shape["ext"]
                if shape["shape"] == ROUND:
                    area = Point(x, y).buffer(left, resolution=64)
                else:
                    area = Polygon([(x - left, y - bottom), (x + right, y - bottom), (x + right, y + top),
                                    (x - left, y + top)])
                out.append((layer, nets.get((index + 1, pin), 0), (index + 1, pin), area))
    return out


def segments(conn):
    k = conn["corners"]
    for i in range(len(k) - 1):
        if k[i]["layer"]:
            yield k[i]["layer"], LineString([(k[i]["x"], k[i]["y"]), (k[i + 1]["x"], k[i + 1]["y"])]), k[i]["width"]


def joins(conn, pads):
    """Whether the connection's copper joins its two pads: corners per layer joined by its
    segments, a via joining its corner across layers, a pad joining the corners on it."""
    graph = nx.Graph()
    k = conn["corners"]
    for i in range(len(k) - 1):
        layer = k[i]["layer"]
        graph.add_edge((k[i]["x"], k[i]["y"], layer), (k[i + 1]["x"], k[i + 1]["y"], layer))
    layers = {c["layer"] for c in k if c["layer"]}
    for c in k:
        if c["via"]:
            for a in layers:
                for b in layers:
                    graph.add_edge((c["x"], c["y"], a), (c["x"], c["y"], b))
    for end in ("from", "to"):
        for layer, _, at, area in pads:
            if at != tuple(conn[end]):
                continue
            for node in [n for n in graph.nodes if isinstance(n, tuple)]:
                if node[2] == layer and area.buffer(0.5).contains(Point(node[0], node[1])):
                    graph.add_edge(end, node)
    return "from" in graph and "to" in graph and nx.has_path(graph, "from", "to")


def main(path):
    board = board_records.read(path, more=True)
    mil = 0.001 / board["inches_per_base"]
    # The layer table is stored from layer 0 (the record of no layer) up: its index is the layer.
    spacing = {layer: max(lev["spacing"]) for layer, lev in enumerate(board["levs"])}
    pads = pads_of(board)
    tracks = [(conn["net"], layer, line.buffer(width / 2.0, resolution=64))
              for conn in board["conns"] for layer, line, width in segments(conn)]
    keepouts = [(o["layer"], Polygon([(c["x"], c["y"]) for c in o["corners"]]))
                for o in board["obs"] if o["kind"] == TRACE_KEEPOUT]
    outlines = [Polygon([(c["x"], c["y"]) for c in o["corners"]]) for o in board["obs"] if o["kind"] == BOARD_OUTLINE]
    faults = []
    for ci, conn in enumerate(board["conns"], 1):
        for si, (layer, line, width) in enumerate(segments(conn)):
            copper = line.buffer(width / 2.0, resolution=64)
            gap = spacing.get(layer, 0) - 0.5
            for net, other_layer, track in tracks:
                if net != conn["net"] and other_layer == layer and copper.distance(track) < gap:
                    faults.append("connection %d segment %d too near a track of net %d" % (ci, si, net))
            for pad_layer, net, _, area in pads:
                if net != conn["net"] and pad_layer == layer and copper.distance(area) < gap:
                    faults.append("connection %d segment %d too near a pad of net %d" % (ci, si, net))
            for ko_layer, area in keepouts:
                if ko_layer in (0, layer) and copper.distance(area) < gap:
                    faults.append("connection %d segment %d too near a keep-out" % (ci, si))
            if outlines and not any(o.buffer(0.5).contains(copper) for o in outlines):
                faults.append("connection %d segment %d outside the board outline" % (ci, si))
    lines = []
    for ci, conn in enumerate(board["conns"], 1):
        k = conn["corners"]
        routed = all(c["layer"] for c in k[:-1])
        if routed and not joins(conn, pads):
            faults.append("connection %d does not join its two pads" % ci)
        at = " ".join("%g,%g" % (c["x"] / mil, c["y"] / mil) for c in k)
        lines.append("conn %d %s %s" % (conn["net"], "routed" if routed else "unrouted", at))
    for f in sorted(set(faults)) or ["ok"]:
        print(f)
    for line in lines:
        print(line)


if __name__ == "__main__":
    main(sys.argv[1])
