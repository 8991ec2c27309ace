"""The routed copper of a saved board, read with nothing of the suite (board_records.py): each
net's straight tracks on each layer joined by shapely, so copper laid twice counts once. Prints
the length in inches, then the same tracks measured |dx| + |dy|. A board with arcs is refused
(exit 2): this reader knows straight tracks only."""
import os
import sys

from shapely.geometry import LineString
from shapely.ops import unary_union

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "edit", "tests"))
import board_records  # noqa: E402

ARC_CENTRE = 0x4

board = board_records.read(sys.argv[1])
tracks, manhattan = {}, 0
for conn in board["conns"]:
    corners = conn["corners"]
    for a, b in zip(corners, corners[1:]):
        if a["flags"] & ARC_CENTRE or b["flags"] & ARC_CENTRE:
            sys.exit(2)
        if a["layer"] == 0 or (a["x"], a["y"]) == (b["x"], b["y"]):
            continue
        tracks.setdefault((conn["net"], a["layer"]), []).append(LineString([(a["x"], a["y"]), (b["x"], b["y"])]))
        manhattan += abs(a["x"] - b["x"]) + abs(a["y"] - b["y"])
inches = board["inches_per_base"]
print("%.4f %.4f" % (sum(unary_union(t).length for t in tracks.values()) * inches, manhattan * inches))
