#!/usr/bin/env python3
"""Checks a copper fill with shapely, from the fill's strokes and the board's objects alone.

Input lines (board base units):
  PARAM net tolerance tie_width tie_count_max [inside]
                                      inside 1: the outline's extents define the fill, so the copper
                                      stays inside the outline itself; a pour of no net keeps every
                                      piece of copper (no island check)
  ZONE x y x y ...                    the pour's outline
  FILLW width                         the fill width
  L x1 y1 x2 y2 w | T x1 y1 x2 y2 w | A x1 y1 cx cy x2 y2 r w   the fill's strokes
  PAD net x1 y1 x2 y2 round clear     a pad's box (round: 1 for a disc), its required clearance
  TRACK net x1 y1 x2 y2 w clear       a track piece
  ARC net x1 y1 cx cy x2 y2 w clear   an arc track about (cx, cy), the short way round
  BLOCK x1 y1 x2 y2 clear             other copper by its box (texts, outlines)
Prints one line per fault and "ok" when there is none.
"""
import math
import sys

from shapely.geometry import LineString, Point, Polygon, box
from shapely.ops import unary_union


def arc_points(x1, y1, cx, cy, x2, y2, r):
    a1 = math.atan2(y1 - cy, x1 - cx)
    a2 = math.atan2(y2 - cy, x2 - cx)
    d = a2 - a1
    while d > math.pi:
        d -= 2 * math.pi
    while d < -math.pi:
        d += 2 * math.pi
    n = 16
    return [(cx + r * math.cos(a1 + d * i / n), cy + r * math.sin(a1 + d * i / n)) for i in range(n + 1)]


def stroke(points, w):
    if len(points) >= 2 and points[0] != points[-1]:
        return LineString(points).buffer(w / 2, resolution=16)
    return Point(points[0]).buffer(w / 2, resolution=16)


def main(path):
    net = tol = tie_w = tie_max = 0
    inside = False
    fill_w = 0
    zone = None
    strokes, ties, pads, tracks, blocks = [], [], [], [], []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        k, v = f[0], [float(x) for x in f[1:]]
        if k == "PARAM":
            net, tol, tie_w, tie_max = int(v[0]), v[1], v[2], int(v[3])
            inside = len(v) > 4 and v[4] == 1
        elif k == "ZONE":
            zone = Polygon(list(zip(v[0::2], v[1::2])))
        elif k == "FILLW":
            fill_w = v[0]
        elif k in ("L", "T"):
            s = stroke([(v[0], v[1]), (v[2], v[3])], v[4])
            strokes.append(s)
            if k == "T":
                ties.append(((v[0], v[1]), (v[2], v[3]), v[4], s))
        elif k == "A":
            strokes.append(stroke(arc_points(*v[:7]), v[7]))
        elif k == "PAD":
            n, x1, y1, x2, y2, rnd, clear = v
            shape = Point((x1 + x2) / 2, (y1 + y2) / 2).buffer((x2 - x1) / 2, resolution=32) if rnd else box(x1, y1, x2, y2)
            pads.append((int(n), shape, clear, ((x1 + x2) / 2, (y1 + y2) / 2)))
        elif k == "TRACK":
            n, x1, y1, x2, y2, w, clear = v
            tracks.append((int(n), stroke([(x1, y1), (x2, y2)], w), clear))
        elif k == "ARC":
            n, x1, y1, cx, cy, x2, y2, w, clear = v
            r = max(math.hypot(x1 - cx, y1 - cy), math.hypot(x2 - cx, y2 - cy))
            tracks.append((int(n), stroke(arc_points(x1, y1, cx, cy, x2, y2, r), w), clear))
        elif k == "BLOCK":
            x1, y1, x2, y2, clear = v
            blocks.append((box(x1, y1, x2, y2), clear))
    faults = []
    if not strokes:
        print("no copper")
        return
    copper = unary_union(strokes)

    # The fill stays inside its outline; the outline's own stroke reaches half a width beyond it
    # unless the outline's extents define the fill.
    outside = copper.difference(zone.buffer((0 if inside else fill_w / 2) + tol))
    if outside.area > tol * tol:
        faults.append("copper outside the outline: area %.0f" % outside.area)

    # Clearance from every copper object of another net.
    foreign = [(s, c) for n, s, c, _ in pads if n != net] + [(s, c) for n, s, c in tracks if n != net] + blocks
    for shape, clear in foreign:
        d = copper.distance(shape)
        if d < clear - tol:
            faults.append("clearance %.1f < %.1f near %s" % (d, clear, shape.centroid.wkt))

    # Ties: the set width, from a pad of the net, at most the set number per pad.
    own_pads = [(s, c) for n, s, _, c in pads if n == net]
    per_pad = {}
    for a, b, w, _ in ties:
        if abs(w - tie_w) > tol:
            faults.append("tie of width %.0f, not %.0f" % (w, tie_w))
        owner = [i for i, (s, c) in enumerate(own_pads) if math.hypot(c[0] - a[0], c[1] - a[1]) <= tol + 16]
        if not owner:
            faults.append("tie from %s starts at no pad of the net" % (a,))
            continue
        per_pad[owner[0]] = per_pad.get(owner[0], 0) + 1
    for i, count in per_pad.items():
        if count > tie_max:
            faults.append("pad at %s has %d ties" % (own_pads[i][1], count))

    # Own pads well inside the pour and away from other copper are tied into the fill.
    others = unary_union([s.buffer(c + fill_w * 2) for s, c in foreign]) if foreign else None
    tied = 0
    for i, (s, c) in enumerate(own_pads):
        ring = s.buffer(fill_w * 4 + 3 * tie_w)
        if not zone.buffer(-fill_w).contains(ring) or (others is not None and others.intersects(ring)):
            continue
        if not copper.intersects(s):
            faults.append("pad at %s is not tied" % (c,))
        tied += 1

    # Islands: every piece of copper reaches copper of the pour's net (a pour of no net keeps all).
    pieces = list(copper.geoms) if copper.geom_type == "MultiPolygon" else [copper]
    if net == 0:
        pieces = []
    own = unary_union([s for n, s, _, _ in pads if n == net] + [s for n, s, _ in tracks if n == net])
    for p in pieces:
        if not p.intersects(own):
            faults.append("island at %s" % p.representative_point().wkt)
    for f in faults[:20]:
        print(f)
    if not faults:
        print("ok pieces=%d ties=%d tied_pads=%d" % (len(pieces), len(ties), tied))


if __name__ == "__main__":
    main(sys.argv[1])
