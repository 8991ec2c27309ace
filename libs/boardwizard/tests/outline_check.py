# Draws a random polygon outline with ezdxf (argv: dxf path, seed), or compares a board's
# outline with the drawing through shapely (argv: dxf path, corners file of "x y" lines in base
# units of 1/60000 inch). The import moves a drawing that reaches below zero up into the
# design's quadrant, so both are compared from the lower left of their bounds. Prints the
# symmetric difference, and what the rounding of each corner to a base unit may move: the
# drawing's perimeter times one base unit, in square inches.
import math
import random
import sys

import ezdxf
from shapely.geometry import Polygon

path = sys.argv[1]
if len(sys.argv) == 3 and sys.argv[2].isdigit():
    rng = random.Random(int(sys.argv[2]))
    n = rng.randint(3, 12)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    cx, cy = rng.uniform(1, 5), rng.uniform(1, 5)
    points = [(cx + r * math.cos(a), cy + r * math.sin(a))
              for a, r in ((a, rng.uniform(0.3, 1.5)) for a in angles)]
    # A sliver says nothing of the outline: a drawing too thin to be a board is drawn round.
    if not Polygon(points).is_valid or Polygon(points).area < 0.25:
        points = [(cx + math.cos(a), cy + math.sin(a)) for a in angles]
    doc = ezdxf.new("R12")
    doc.layers.new("OUTLINE")
    doc.modelspace().add_polyline2d(points, close=True, dxfattribs={"layer": "OUTLINE"})
    doc.saveas(path)
    sys.exit(0)

drawn = []
for e in ezdxf.readfile(path).modelspace().query("POLYLINE[layer=='OUTLINE']"):
    drawn = [(v.dxf.location.x, v.dxf.location.y) for v in e.vertices]
with open(sys.argv[2]) as f:
    board = [tuple(int(v) / 60000 for v in line.split()) for line in f if line.strip()]
from shapely.affinity import translate


def placed(points):
    p = Polygon(points)
    return translate(p, -p.bounds[0], -p.bounds[1])


a, b = placed(drawn), placed(board)
print("%.9f %.9f" % (a.symmetric_difference(b).area, a.length / 60000))
