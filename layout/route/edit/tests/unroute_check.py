"""Checks an area unroute with shapely: per layer, the routed copper after it must be the copper
before it less the box (the closed rectangle), and every connection must still run from its
first to its last corner as before.

Input lines: "box x1 y1 x2 y2" (each starts a case of its own), then per connection "before x y layer ..." and "after x y layer
..." (corner triples, the layer of the segment that starts there; protected connections: the
line "keep" after their "before" says the connection must be unchanged). Prints "ok" or the
faults, one a line.
"""
import sys

from shapely.geometry import LineString, MultiLineString, box as shapely_box
from shapely.ops import unary_union


def triples(fields):
    v = list(map(int, fields))
    return [tuple(v[i:i + 3]) for i in range(0, len(v), 3)]


def routed(corners, layer):
    segs = [LineString([c[:2], d[:2]]) for c, d in zip(corners, corners[1:])
            if c[2] == layer and c[:2] != d[:2]]
    return unary_union(segs) if segs else MultiLineString()


def main(path):
    cases, faults = [], []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "box":
            x1, y1, x2, y2 = map(int, f[1:5])
            cases.append((shapely_box(x1, y1, x2, y2), []))
            conns = cases[-1][1]
        elif f[0] == "before":
            conns.append({"before": triples(f[1:]), "keep": False})
        elif f[0] == "keep":
            conns[-1]["keep"] = True
        elif f[0] == "after":
            conns[-1]["after"] = triples(f[1:])
    for case, (area, conns) in enumerate(cases):
        check(case, area, conns, faults)
    print("ok" if not faults else "\n".join(faults))


def check(case, area, conns, faults):
    for n, c in enumerate(conns):
        b, a = c["before"], c["after"]
        if (b[0][:2], b[-1][:2]) != (a[0][:2], a[-1][:2]):
            faults.append(f"case {case} connection {n}: its ends moved")
        if c["keep"]:
            if [x[:2] for x in a] != [x[:2] for x in b] or [x[2] for x in a[:-1]] != [x[2] for x in b[:-1]]:
                faults.append(f"case {case} connection {n}: protected but changed")
            continue
        for layer in sorted({x[2] for x in b + a if x[2]}):
            want = routed(b, layer).difference(area)
            got = routed(a, layer)
            extra = got.difference(want.buffer(0.5)).length
            lost = want.difference(got.buffer(0.5)).length
            if extra > 1 or lost > 1:
                faults.append(f"case {case} connection {n} layer {layer}: {extra:.1f} too much, {lost:.1f} lost")


if __name__ == "__main__":
    main(sys.argv[1])
