# Reads a DXF drawing strictly with ezdxf, audits it, and prints per DXF layer the count of
# entities and, for closed polylines, the area and bounds of their polygon (shapely).
import json
import sys

import ezdxf
from ezdxf.math import bulge_to_arc
from shapely.geometry import Polygon

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
out = {"errors": len(auditor.errors), "layers": {}, "polygons": [], "texts": []}
for e in doc.modelspace():
    layer = e.dxf.layer
    out["layers"][layer] = out["layers"].get(layer, 0) + 1
    if e.dxftype() == "POLYLINE":
        pts = [(v.dxf.location.x, v.dxf.location.y) for v in e.vertices]
        if len(pts) >= 4 and pts[0] == pts[-1]:
            poly = Polygon(pts)
            out["polygons"].append({"layer": layer, "area": poly.area, "bounds": list(poly.bounds)})
    if e.dxftype() == "TEXT":
        out["texts"].append(e.dxf.text)
print(json.dumps(out))
