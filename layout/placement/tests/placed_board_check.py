#!/usr/bin/env python3
"""Reads a saved board with nothing of the suite but the record layouts and tells how far it is
placed and routed: "components N outside O connections C unrouted R". A component is outside
when its box (the extents of its record) does not lie within the box of the board outline; a
connection is unrouted when one of its segments lies on no layer (layer 0 at a corner other
than the last).

usage: placed_board_check.py BOARD.qel
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../boarddb/files/tests"))
from record_walk import records  # noqa: E402

COMP, CONN, OBS = 10, 12, 13
EXTENTS = 8  # left, bottom, right, top (int32) in components and obstacles
OBS_KIND, BOARD_OUTLINE = 33, 4
CONN_CORNERS, CONN_CORNER_COUNT, CORNER_SIZE, CORNER_LAYER = 36, 34, 20, 13


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    boxes, outline, conns, unrouted = [], None, 0, 0
    for kind, payload in records(data):
        if kind == COMP and len(payload) >= 60:
            boxes.append(struct.unpack_from("<4i", payload, EXTENTS))
        elif kind == OBS and len(payload) > OBS_KIND and payload[OBS_KIND] == BOARD_OUTLINE:
            outline = struct.unpack_from("<4i", payload, EXTENTS)
        elif kind == CONN and len(payload) >= CONN_CORNERS:
            conns += 1
            (n,) = struct.unpack_from("<h", payload, CONN_CORNER_COUNT)
            layers = [payload[CONN_CORNERS + i * CORNER_SIZE + CORNER_LAYER] for i in range(n)
                      if CONN_CORNERS + (i + 1) * CORNER_SIZE <= len(payload)]
            unrouted += any(layer == 0 for layer in layers[:-1])
    outside = sum(1 for b in boxes if outline is None or not (
        b[0] >= outline[0] and b[1] >= outline[1] and b[2] <= outline[2] and b[3] <= outline[3]))
    print("components %d outside %d connections %d unrouted %d" % (len(boxes), outside, conns, unrouted))


if __name__ == "__main__":
    main(sys.argv[1])
