#!/usr/bin/env python3
"""Reads a saved board with nothing of the suite but the record layouts (the day walk's reader,
examples/day/day_board.py, gives each pad, track segment and via with its net: a pad's net is
the net of the connections that end on it) and tells, with shapely, where copper of one net
still touches a pad of another:

  fault TRACK|VIA NET on pad COMP.PAD of NET: D apart, S needed
  ...
  net NAME routed SEGMENTS unrouted CONNECTIONS      one line per net, by name: its distinct
                                                     routed segments (a route that runs out and
                                                     back over a stub counts the stub once) and
                                                     its connections with an unrouted stretch

usage: swapped_copper_check.py BOARD.qel
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "examples", "day"))
import day_board  # noqa: E402


def main(path):
    day_board.use_shapely()
    board = day_board.read(path)
    items = day_board.copper(board)
    pads = [i for i in items if i[0][0] == "pad"]
    name = lambda net: day_board.net_name(board, net) if isinstance(net, int) else net  # noqa: E731
    for what, net, layer, shape in items:
        if what[0] == "pad":
            continue
        need = day_board.spacing(board, layer)
        for pad, pad_net, pad_layer, pad_shape in pads:
            if pad_layer != layer or pad_net == net:
                continue
            gap = shape.distance(pad_shape)
            if gap + 2 < need:
                print("fault %s %s on pad %s.%s of %s: %.0f apart, %d needed" %
                      (what[0], name(net), pad[1], pad[2], name(pad_net), gap, need))
    routed, unrouted = {}, {}
    for c in board["conns"]:
        n = name(c["net"])
        k = c["corners"]
        segments = routed.setdefault(n, set())
        for a, b in zip(k, k[1:]):
            if a["layer"]:
                segments.add((a["layer"],) + tuple(sorted([(a["x"], a["y"]), (b["x"], b["y"])])))
        unrouted[n] = unrouted.get(n, 0) + (not day_board.routed(c))
    for n in sorted(routed):
        print("net %s routed %d unrouted %d" % (n, len(routed[n]), unrouted[n]))


if __name__ == "__main__":
    main(sys.argv[1])
