"""Reads a DXF plot the way an outside program does: ezdxf.readfile (strict), its audit, the
layer table against the entities' layers, and the copper it draws as shapely geometry, compared
with the copper the test worked out from the board's records.

usage: check_plot.py PLOT.dxf [EXPECTED.json]
Prints one JSON object."""
import json
import math
import sys

import ezdxf
from ezdxf import path as dxfpath
from shapely.geometry import LineString, Point, Polygon, box
from shapely.ops import unary_union

RES = 32


def polyline_shape(e):
    width = e.dxf.get("default_start_width", 0.0)
    closed = e.is_closed
    p = dxfpath.make_path(e)
    pts = [(v.x, v.y) for v in p.flattening(0.00005)]
    if closed and pts and pts[0] != pts[-1]:
        pts.append(pts[0])
    if len(pts) == 1 or (len(pts) >= 2 and all(q == pts[0] for q in pts)):
        return Point(pts[0]).buffer(width / 2, resolution=RES) if width > 0 else None
    if width <= 0:
        return None
    return LineString(pts).buffer(width / 2, resolution=RES, cap_style=2, join_style=1)


def dxf_copper(doc):
    shapes = []
    for e in doc.modelspace():
        t = e.dxftype()
        if t == "POLYLINE":
            s = polyline_shape(e)
            if s is not None and not s.is_empty:
                shapes.append(s)
        elif t == "SOLID":
            v = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx3, e.dxf.vtx2]
            shapes.append(Polygon([(p[0], p[1]) for p in v]).buffer(0))
    return unary_union(shapes) if shapes else Polygon()


def expected_copper(spec):
    shapes = [Point(x, y).buffer(r, resolution=RES) for x, y, r in spec.get("circles", [])]
    shapes += [box(*b) for b in spec.get("boxes", [])]
    for x1, y1, x2, y2, w in spec.get("strokes", []):
        if (x1, y1) == (x2, y2):
            shapes.append(Point(x1, y1).buffer(w / 2, resolution=RES))
        else:
            shapes.append(LineString([(x1, y1), (x2, y2)]).buffer(w / 2, resolution=RES))
    return unary_union(shapes) if shapes else Polygon()


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    layers = {l.dxf.name for l in doc.layers}
    out = {
        "errors": len(auditor.errors),
        "entities": len(doc.modelspace()),
        "unknown_layers": sum(1 for e in doc.modelspace() if e.dxf.layer not in layers),
        "bad_layer_names": sum(1 for n in layers if not n or any(c.isspace() for c in n)),
        "texts": sum(1 for e in doc.modelspace() if e.dxftype() == "TEXT"),
    }
    # The way each text runs from its insertion point, in whole degrees: its rotation, turned
    # half round when it is written backwards.
    for e in doc.modelspace().query("TEXT"):
        backward = e.dxf.get("text_generation_flag", 0) & 2
        out["run_" + e.dxf.text] = int(round(e.dxf.rotation + (180 if backward else 0))) % 360
    raw = open(sys.argv[1], encoding="ascii").read()
    out["sections"] = int(all(s in raw for s in ("\nHEADER\n", "\nTABLES\n", "\nENTITIES\n", "\nEOF\n")))
    if len(sys.argv) > 2:
        spec = json.load(open(sys.argv[2]))
        got, want = dxf_copper(doc), expected_copper(spec)
        diff = got.symmetric_difference(want).area
        out["area_dxf_micro"] = int(round(got.area * 1e6))
        out["area_expected_micro"] = int(round(want.area * 1e6))
        # Coordinates are whole mils before they become inches: allow half a mil along every edge.
        allowed = 0.0006 * (want.length + got.length) + 1e-6
        out["copper_equal"] = int(diff <= allowed)
        out["diff_micro"] = int(round(diff * 1e6))
    print(json.dumps(out))


main()
