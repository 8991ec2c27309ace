# Draws the placement cases of the import test with ezdxf, one drawing per case in the folder
# given, and prints where ezdxf itself places each layer's entities: "case layer x0 y0 x1 y1" in
# drawing units, less the drawing's $UCSORG. Block references are placed by ezdxf (base point,
# turn, scale and mirror), so the import is compared with an outside reading of the same file.
import sys

import ezdxf
from ezdxf import bbox

folder = sys.argv[1]


def drawing():
    doc = ezdxf.new("R12")
    for name in ("OUTLINE", "KEEPOUT_TOP", "COPPER_TOP", "PADS", "SILK", "NOTE"):
        doc.layers.new(name)
    return doc


def square_block(doc):
    # A 0.5 in square whose block has its base point at its lower left corner (1, 1).
    block = doc.blocks.new("SQUARE", base_point=(1, 1))
    block.add_polyline2d([(1, 1), (1.5, 1), (1.5, 1.5), (1, 1.5)], close=True, dxfattribs={"layer": "KEEPOUT_TOP"})


def bulged_block(doc):
    # An outline whose right edge bulges outwards as a half circle, and a quarter arc.
    block = doc.blocks.new("BULGED")
    block.add_polyline2d([(0, 0, 0), (1, 0, 1), (1, 1, 0), (0, 1, 0)], format="xyb", close=True,
                         dxfattribs={"layer": "OUTLINE"})
    block.add_arc((0, 0), 0.5, 0, 90, dxfattribs={"layer": "COPPER_TOP"})


cases = {}
doc = drawing()
square_block(doc)
doc.modelspace().add_blockref("SQUARE", (3, 2), dxfattribs={"rotation": 90})
cases["base_turned"] = doc

doc = drawing()
square_block(doc)
doc.modelspace().add_blockref("SQUARE", (3, 2), dxfattribs={"xscale": 2, "yscale": 2})
cases["base_scaled"] = doc

doc = drawing()
bulged_block(doc)
doc.modelspace().add_blockref("BULGED", (3, 2), dxfattribs={"xscale": -1})
cases["mirrored"] = doc

doc = drawing()
bulged_block(doc)
doc.modelspace().add_blockref("BULGED", (3, 2), dxfattribs={"yscale": -1, "rotation": 30})
cases["mirrored_turned"] = doc

# Both scales negative: a half turn, which mirrors nothing.
doc = drawing()
bulged_block(doc)
doc.modelspace().add_blockref("BULGED", (3, 2), dxfattribs={"xscale": -1, "yscale": -1})
cases["half_turn"] = doc

# A mirrored block inside a turned, scaled block with a base point of its own.
doc = drawing()
bulged_block(doc)
outer = doc.blocks.new("OUTER", base_point=(0.5, 0))
outer.add_blockref("BULGED", (1, 1), dxfattribs={"xscale": -1, "rotation": 20})
doc.modelspace().add_blockref("OUTER", (4, 3), dxfattribs={"xscale": 1.5, "yscale": 1.5, "rotation": 90})
cases["nested"] = doc

doc = drawing()
doc.header["$UCSORG"] = (1, 1, 0)
doc.modelspace().add_polyline2d([(2, 2), (3, 2), (3, 3), (2, 3)], close=True, dxfattribs={"layer": "KEEPOUT_TOP"})
cases["ucs"] = doc

# The drawing of a component the mapping turns by 90 degrees about (1, 1): two pads, an outline
# and its reference designator, all drawn where they stand on the board.
doc = drawing()
msp = doc.modelspace()
for x in (1.5, 1.7):
    msp.add_circle((x, 1), 0.03, dxfattribs={"layer": "PADS"})
msp.add_polyline2d([(1.3, 0.9), (1.9, 0.9), (1.9, 1.2), (1.3, 1.2)], close=True, dxfattribs={"layer": "SILK"})
msp.add_text("J1", dxfattribs={"layer": "NOTE", "height": 0.05, "insert": (1.2, 1.3), "rotation": 90})
cases["component"] = doc

for name, doc in cases.items():
    doc.saveas(f"{folder}/{name}.dxf")
    ucs = doc.header.get("$UCSORG", (0, 0, 0))
    msp = doc.modelspace()
    # Every entity as ezdxf places it, nested references included.
    placed, pending = [], list(doc.modelspace())
    while pending:
        e = pending.pop()
        if e.dxftype() == "INSERT":
            pending.extend(e.virtual_entities())
        else:
            placed.append(e)
    for e in placed:
        if e.dxftype() == "CIRCLE":
            print(name, "PAD", e.dxf.center.x, e.dxf.center.y)
        elif e.dxftype() == "TEXT":
            print(name, "TEXT", e.dxf.insert.x, e.dxf.insert.y, e.dxf.rotation)
    for layer in ("OUTLINE", "KEEPOUT_TOP", "COPPER_TOP", "SILK"):
        on = [e for e in placed if e.dxf.layer == layer and e.dxftype() not in ("TEXT", "CIRCLE")]
        if on:
            box = bbox.extents(on)
            print(name, layer, box.extmin.x - ucs[0], box.extmin.y - ucs[1], box.extmax.x - ucs[0],
                  box.extmax.y - ucs[1])
