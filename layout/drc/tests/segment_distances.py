#!/usr/bin/env python3
"""Distances between segment pairs by shapely: reads lines "ax ay bx by cx cy dx dy" and prints,
for each, the distance between the segments (ax, ay)-(bx, by) and (cx, cy)-(dx, dy)."""
import sys

from shapely.geometry import LineString, Point


def geometry(x1, y1, x2, y2):
    return Point(x1, y1) if (x1, y1) == (x2, y2) else LineString([(x1, y1), (x2, y2)])


with open(sys.argv[1]) as f:
    for line in f:
        v = [float(w) for w in line.split()]
        if len(v) == 8:
            print("%.3f" % geometry(*v[:4]).distance(geometry(*v[4:])))
