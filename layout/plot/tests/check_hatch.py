"""Checks hatch strokes against shapely: every scan line's strokes must be exactly the pieces of
the line that lie inside the area and outside its holes.

usage: check_hatch.py INPUT
Input lines: AREA x y x y ... | HOLE x y x y ... | LINE y (a scan line) | S x1 x2 (a stroke on the
last LINE). Prints one line per fault and "ok" when there is none."""
import sys

from shapely.geometry import LineString, Polygon


def joined(pieces):
    out = []
    for s in sorted(p for p in pieces if p[1] > p[0]):
        if out and s[0] <= out[-1][1] + 1:
            out[-1] = (out[-1][0], max(out[-1][1], s[1]))
        else:
            out.append(s)
    return out


def main(path):
    area, holes, lines = None, [], []
    for raw in open(path):
        f = raw.split()
        if not f:
            continue
        v = [int(x) for x in f[1:]]
        if f[0] == "AREA":
            area = Polygon(list(zip(v[0::2], v[1::2])))
        elif f[0] == "HOLE":
            holes.append(Polygon(list(zip(v[0::2], v[1::2]))))
        elif f[0] == "LINE":
            lines.append((v[0], []))
        elif f[0] == "S":
            lines[-1][1].append((min(v), max(v)))
    shape = area
    for h in holes:
        shape = shape.difference(h)
    minx, _, maxx, _ = area.bounds
    faults = []
    for y, strokes in lines:
        cut = LineString([(minx - 1, y), (maxx + 1, y)]).intersection(shape)
        parts = [cut] if cut.geom_type == "LineString" else list(getattr(cut, "geoms", []))
        want = sorted((round(min(p.coords[0][0], p.coords[-1][0])), round(max(p.coords[0][0], p.coords[-1][0])))
                      for p in parts if p.geom_type == "LineString" and p.length > 0)
        # Pieces that meet end to end draw as one (a line through a corner of a hole that it
        # only touches splits a stroke there); points draw nothing.
        got, merged = joined(strokes), joined(want)
        if len(merged) != len(got) or any(abs(a[0] - b[0]) > 1 or abs(a[1] - b[1]) > 1 for a, b in zip(merged, got)):
            faults.append("y=%d: strokes %s, inside %s" % (y, got, merged))
    for f in faults[:10]:
        print(f)
    if not faults:
        print("ok lines=%d" % len(lines))


if __name__ == "__main__":
    main(sys.argv[1])
