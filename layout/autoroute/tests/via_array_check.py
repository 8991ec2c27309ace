"""Checks the free vias of a via array against the board they were placed on.

Reads a description (via_array_test.cpp): the spacing, pads, routed tracks, the vias placed and
the region they were placed over (a rectangle, the rectangle's outline, or a copper area with its
edge margin and, for the outline switch, its band). shapely measures each via against every pad,
every track of another net and every other via of the array, and tests that it lies in its
region. Prints "ok" and the number of vias, or the faults found.
"""
import sys

from shapely.geometry import LineString, Point, Polygon, box

TOLERANCE = 2  # base units of rounding


def main(path):
    spacing = 0
    pads, tracks, vias = [], [], []
    region = None
    with open(path) as f:
        for line in f:
            p = line.split()
            if not p:
                continue
            if p[0] == "spacing":
                spacing = int(p[1])
            elif p[0] == "pad":
                pads.append((Point(int(p[1]), int(p[2])), int(p[3])))
            elif p[0] == "track":
                x1, y1, x2, y2, half, net = map(int, p[1:7])
                tracks.append((LineString([(x1, y1), (x2, y2)]), half, net))
            elif p[0] == "via":
                vias.append((Point(int(p[1]), int(p[2])), int(p[3]), int(p[4])))
            elif p[0] in ("rect", "outline"):
                region = (p[0], box(*map(int, p[1:5])))
            elif p[0] == "area":
                margin, band, periphery = int(p[1]), int(p[2]), int(p[3])
                xs = list(map(int, p[4::2]))
                ys = list(map(int, p[5::2]))
                region = ("area", Polygon(zip(xs, ys)), margin, band, periphery)

    faults = []
    for i, (v, r, net) in enumerate(vias):
        for pad, pr in pads:
            if v.distance(pad) < pr + r + spacing - TOLERANCE:
                faults.append(f"via {i} at {v.x:.0f},{v.y:.0f} too close to a pad")
        for line, half, tnet in tracks:
            if tnet != net and v.distance(line) < half + r + spacing - TOLERANCE:
                faults.append(f"via {i} too close to a track of net {tnet}")
        for j, (w, r2, _n) in enumerate(vias[i + 1:], i + 1):
            if v.distance(w) < r + r2 + spacing - TOLERANCE:
                faults.append(f"vias {i} and {j} too close")
        if region[0] == "rect" and not region[1].buffer(TOLERANCE).contains(v):
            faults.append(f"via {i} outside the rectangle")
        elif region[0] == "outline" and region[1].exterior.distance(v) > TOLERANCE:
            faults.append(f"via {i} not on the rectangle's outline")
        elif region[0] == "area":
            _kind, poly, margin, band, periphery = region
            if not poly.contains(v) or poly.exterior.distance(v) < margin - TOLERANCE:
                faults.append(f"via {i} not inside the area by its margin")
            if periphery and poly.exterior.distance(v) > band + TOLERANCE:
                faults.append(f"via {i} beyond the outline band")

    if faults:
        print("faults")
        for f in faults[:40]:
            print(f)
        return 1
    print("ok")
    print(f"{len(vias)} vias")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
