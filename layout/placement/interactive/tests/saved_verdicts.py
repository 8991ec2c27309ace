#!/usr/bin/env python3
"""The placement verdicts of a saved board, read by the editing tests' reader of the record
format (nothing of the suite): each component's place outlines (obstacles of kind 10 that it
owns, corners about its origin) turned by its quarter turns and moved to its origin, judged by
place_verdicts.py (shapely). Arguments: the reader's folder, the board. Prints "conflicts" and
the names of the conflicting components, then "at NAME X Y ROT SIDE" for each component."""
import os
import sys
import tempfile

sys.path.insert(0, sys.argv[1])
import board_records  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import place_verdicts  # noqa: E402


def main(board):
    b = board_records.read(board)
    lines = []
    for o in b["obs"]:
        if o["kind"] == 4:
            lines.append("board " + " ".join("%d %d" % (c["x"], c["y"]) for c in o["corners"]))
    for index, comp in enumerate(b["comps"], start=1):
        side = "bottom" if comp["state"] & 0x200 else "top"
        for o in b["obs"]:
            if o["kind"] != 10 or o["owner"] != -index:
                continue
            pts = []
            for c in o["corners"]:
                dx, dy = c["x"], c["y"]
                for _ in range((comp["rot"] // 5400) % 4):
                    dx, dy = -dy, dx
                pts.append("%d %d" % (comp["x"] + dx, comp["y"] + dy))
            lines.append("comp %s %s %s" % (comp["name"], side, " ".join(pts)))
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
    try:
        place_verdicts.main(f.name)
    finally:
        os.unlink(f.name)
    for comp in b["comps"]:
        print("at %s %d %d %d %s" % (comp["name"], comp["x"], comp["y"], comp["rot"],
                                     "bottom" if comp["state"] & 0x200 else "top"))


if __name__ == "__main__":
    main(sys.argv[2])
