#!/usr/bin/env python3
"""Copper-to-copper distances and routed lengths of the rule-check test boards, computed with shapely.

Reads lines "name shapeA ; shapeB" where each side is one shape or several joined by "|" (their
union), and lines "name piece | piece ..." of tracks and arcs; each shape is one of
  box x1 y1 x2 y2                  a rectangular pad
  circle x y r                     a round pad or via
  track x1 y1 x2 y2 w              a straight track of width w (round ends)
  arc sx sy cx cy ex ey w ccw      an arc track from s about c to e, counter-clockwise when ccw is 1
and prints "name figure" for each: the gap between the two copper shapes (0 when they meet), or
the summed length of the pieces' centre lines.
"""
import math
import sys

from shapely.geometry import LineString, Point, box
from shapely.ops import unary_union


def centre_line(words):
    """The centre line of a track or an arc."""
    kind, v = words[0], [float(w) for w in words[1:]]
    if kind == "track":
        return LineString([(v[0], v[1]), (v[2], v[3])])
    if kind == "arc":
        sx, sy, cx, cy, ex, ey, _, ccw = v
        r = math.hypot(sx - cx, sy - cy)
        a0, a1 = math.atan2(sy - cy, sx - cx), math.atan2(ey - cy, ex - cx)
        if ccw:
            while a1 <= a0:
                a1 += 2 * math.pi
        else:
            while a1 >= a0:
                a1 -= 2 * math.pi
        return LineString([(cx + r * math.cos(a0 + (a1 - a0) * i / 512), cy + r * math.sin(a0 + (a1 - a0) * i / 512))
                           for i in range(513)])
    raise ValueError(kind)


def shape(words):
    kind, v = words[0], [float(w) for w in words[1:]]
    if kind == "box":
        return box(v[0], v[1], v[2], v[3])
    if kind == "circle":
        return Point(v[0], v[1]).buffer(v[2], 256)
    width = v[4] if kind == "track" else v[6]
    return centre_line(words).buffer(width / 2, 256)


def side(text):
    return unary_union([shape(part.split()) for part in text.split("|")])


def main():
    with open(sys.argv[1]) as f:
        for line in f:
            if not line.strip():
                continue
            name, rest = line.split(None, 1)
            if ";" in rest:
                a, b = rest.split(";")
                print(name, "%.1f" % side(a).distance(side(b)))
            else:
                print(name, "%.3f" % sum(centre_line(part.split()).length for part in rest.split("|")))


if __name__ == "__main__":
    main()
