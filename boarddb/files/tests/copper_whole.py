#!/usr/bin/python3
"""Reads a BoardDb design file with nothing of the suite (only the byte layouts) and checks with
shapely that its copper is where its parts are:

  copper_whole.py FILE

Prints one line of counts, "ends off their pads N, segments off the board N, shorts N", then
"outline X Y" (the board outline's first corner) and "keepout X Y" (the first trace keep-out's
first corner). A connection's first and last corners must stand on the pads of its ends (the
component's place plus the footprint pad's offset, turned and mirrored as the component is);
every routed segment, as wide as it is, must lie inside the board outline (obstacle kind 4);
routed segments of different nets on one layer must not meet.
"""

import os
import struct
import sys

from shapely.geometry import LineString, Point, Polygon

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from record_walk import records  # noqa: E402

SYM, COMP, CONN, OBS = 8, 10, 12, 13
OUTLINE, TRACE_KEEPOUT = 4, 20


def pad_place(comp, offset):
    """The pad's place on the board: turned by the rotation (arc minutes, 21600 a turn, quarter
    turns only here) after mirroring across the y axis for a part on the bottom."""
    dx, dy = offset
    if comp["mirrored"]:
        dx = -dx
    for _ in range((comp["rot"] // 5400) % 4):
        dx, dy = -dy, dx
    return comp["x"] + dx, comp["y"] + dy


def main(path):
    data = open(path, "rb").read()
    syms, comps, conns, obs = [], [], [], []
    for kind, p in records(data):
        if kind == SYM:
            n = struct.unpack_from("<h", p, 8)[0]
            syms.append([struct.unpack_from("<ii", p, 52 + 20 * i + 4) for i in range(n)])
        elif kind == COMP:
            x, y = struct.unpack_from("<ii", p, 24)
            state, fp = struct.unpack_from("<Hh", p, 36)
            rot = struct.unpack_from("<h", p, 44)[0]
            comps.append({"x": x, "y": y, "fp": fp, "rot": rot, "mirrored": bool(state & 0x200)})
        elif kind == CONN:
            fc, tc, fpin, tpin, net = struct.unpack_from("<hhhhh", p, 20)
            n = struct.unpack_from("<h", p, 34)[0]
            corners = [struct.unpack_from("<iii", p, 36 + 20 * i) + (p[36 + 20 * i + 13],) for i in range(n)]
            conns.append({"ends": ((fc, fpin), (tc, tpin)), "net": net, "corners": corners})
        elif kind == OBS:
            n = struct.unpack_from("<h", p, 46)[0]
            obs.append({"kind": p[33], "corners": [struct.unpack_from("<ii", p, 52 + 20 * i) for i in range(n)]})
    outline = next(o for o in obs if o["kind"] == OUTLINE)
    board = Polygon(outline["corners"])

    def pad(end):
        comp, pin = end
        c = comps[comp - 1]
        return pad_place(c, syms[c["fp"] - 1][pin - 1])

    off_pads = off_board = shorts = 0
    segments = []  # (net, layer, shape)
    for c in conns:
        k = c["corners"]
        for end, corner in zip(c["ends"], (k[0], k[-1])):
            if end[0] > 0 and Point(pad(end)).distance(Point(corner[:2])) > 1:
                off_pads += 1
        for a, b in zip(k, k[1:]):
            if a[3] == 0:
                continue  # an unrouted stretch is no copper
            shape = LineString([a[:2], b[:2]]).buffer(a[2] / 2)
            if not board.contains(shape):
                off_board += 1
            segments.append((c["net"], a[3], shape))
    for i, (net, layer, shape) in enumerate(segments):
        for other, other_layer, other_shape in segments[i + 1:]:
            if other != net and other_layer == layer and shape.intersects(other_shape):
                shorts += 1
    print(f"ends off their pads {off_pads}, segments off the board {off_board}, shorts {shorts}")
    print("outline %d %d" % outline["corners"][0])
    keepout = next((o for o in obs if o["kind"] == TRACE_KEEPOUT), None)
    if keepout:
        print("keepout %d %d" % keepout["corners"][0])


if __name__ == "__main__":
    main(sys.argv[1])
