#!/usr/bin/env python3
"""Which connections of a saved board a copper pour joins, worked out apart from the suite: the
pours' copper by shapely from their fill strokes, the joined sets by networkx.

  pour_joins_check.py BOARD.qel STROKES.txt

STROKES.txt holds, for each filled pour, a line "POUR layer net" and then its strokes in board
base units: "L x1 y1 x2 y2 width" and "T x1 y1 x2 y2 width" (a thermal tie from a pad's centre),
"A x1 y1 cx cy x2 y2 radius width" (an arc from 1 to 2 about c).

The board is read by layout/edit/tests/board_records.py (the byte layouts alone). A pin is a node,
at the end corner of a connection that names it; each fully routed connection joins its two pins;
each piece of a pour's copper (the union of its strokes) joins every pin of the pour's net whose
pad on the pour's layer it touches. A connection with an unrouted gap is joined when its pins
are in one set. Prints a line "MISMATCH ..." for each such connection whose "joined through
pours" flag (0x100) in the file says otherwise, then "unrouted N joined M": the connections left
unrouted and those the pours join.
"""
import os
import sys

import networkx as nx
from shapely.geometry import Point, box
from shapely.ops import unary_union

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "edit", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "pour", "tests"))
import board_records  # noqa: E402
from pour_fill_check import arc_points, stroke  # noqa: E402  (the fill check's strokes)

JOINED = 0x100


def read_pours(path):
    pours = []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "POUR":
            pours.append({"layer": int(f[1]), "net": int(f[2]), "strokes": []})
            continue
        v = [float(x) for x in f[1:]]
        if f[0] in ("L", "T"):
            pours[-1]["strokes"].append(stroke([(v[0], v[1]), (v[2], v[3])], v[4]))
        elif f[0] == "A":
            pours[-1]["strokes"].append(stroke(arc_points(*v[:7]), v[7]))
    return pours


def pad_shape(b, comp, pin, x, y, layer):
    """The copper of the pin's pad on the layer at (x, y), None when it has none there."""
    c = b["comps"][comp - 1]
    pads = b["syms"][c["fp"] - 1]["pads"]
    if pin < 1 or pin > len(pads):
        return None
    ps = pads[pin - 1]["ps"]
    if ps < 1 or ps > len(b["thrus"]):
        return None
    pad = b["thrus"][ps - 1]["pads"][layer]
    if pad["shape"] == 0:
        return None
    left, down, right, up = pad["ext"]
    if pad["shape"] == 1:
        return Point(x, y).buffer(max(left, 1))
    # A part turned by a quarter turn turns its pads' boxes with it.
    for _ in range(((c["rot"] // 5400) % 4)):
        left, down, right, up = down, right, up, left
    return box(x - left, y - down, x + right, y + up)


def main(board_path, strokes_path):
    b = board_records.read(board_path, True)
    pours = read_pours(strokes_path)
    g = nx.Graph()
    where = {}
    for c in b["conns"]:
        corners = c["corners"]
        if len(corners) < 2:
            continue
        ends = [tuple(c["from"]), tuple(c["to"])]
        for end, corner in zip(ends, (corners[0], corners[-1])):
            if end[0] > 0 and end[1] > 0:
                g.add_node(end)
                where[end] = (corner["x"], corner["y"], c["net"])
        if all(k["layer"] != 0 for k in corners[:-1]) and min(ends[0] + ends[1]) > 0:
            g.add_edge(ends[0], ends[1])
    for n, pour in enumerate(pours):
        copper = unary_union(pour["strokes"])
        pieces = list(getattr(copper, "geoms", [copper]))
        for i, piece in enumerate(pieces):
            node = ("pour", n, i)
            for pin, (x, y, net) in where.items():
                if net != pour["net"]:
                    continue
                shape = pad_shape(b, pin[0], pin[1], x, y, pour["layer"])
                if shape is not None and shape.buffer(1).intersects(piece):
                    g.add_edge(node, pin)
    unrouted = joined = 0
    for index, c in enumerate(b["conns"], 1):
        corners = c["corners"]
        ends = (tuple(c["from"]), tuple(c["to"]))
        if len(corners) < 2 or all(k["layer"] != 0 for k in corners[:-1]) or ends[0] == ends[1]:
            continue
        if not (ends[0] in g and ends[1] in g):
            continue
        expected = nx.has_path(g, ends[0], ends[1])
        flagged = (c["flags"] & JOINED) != 0
        if expected != flagged:
            print("MISMATCH connection %d %s-%s: the copper %s them, the flag says %s"
                  % (index, ends[0], ends[1], "joins" if expected else "does not join",
                     "joined" if flagged else "not joined"))
        if expected:
            joined += 1
        else:
            unrouted += 1
    print("unrouted %d joined %d" % (unrouted, joined))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
