# Draws the import test's DXF drawing with ezdxf as release 12 entities: a board outline with
# a bulge, a keep-out of lines, a keep-out in a block, a plated mounting hole, an arc, a
# text, a via (a "viastack_" block of the technology's first via padstack) and a via whose
# padstack the technology does not have. Lengths are given in inches times the scale (1 for inches, 25.4 for millimetres).
import sys

import ezdxf

path, scale = sys.argv[1], float(sys.argv[2])
s = lambda *v: tuple(x * scale for x in v)
doc = ezdxf.new("R12")
msp = doc.modelspace()
for name in ("OUTLINE", "KEEPOUT_TOP", "HOLES", "SILK_TOP", "COPPER_TOP"):
    doc.layers.new(name)
# The outline: (1,1) to (5,1), then a half circle up to (5,4), then to (1,4) and back.
msp.add_polyline2d([s(1, 1) + (0,), s(5, 1) + (1,), s(5, 4) + (0,), s(1, 4) + (0,)], format="xyb",
                   close=True, dxfattribs={"layer": "OUTLINE"})
for a, b in (((2, 2), (3, 2)), ((3, 2), (3, 3)), ((3, 3), (2, 3)), ((2, 3), (2, 2))):
    msp.add_line(s(*a), s(*b), dxfattribs={"layer": "KEEPOUT_TOP"})
block = doc.blocks.new("KEEP")
for a, b in (((0, 0), (0.5, 0)), ((0.5, 0), (0.5, 0.5)), ((0.5, 0.5), (0, 0.5)), ((0, 0.5), (0, 0))):
    block.add_line(s(*a), s(*b), dxfattribs={"layer": "KEEPOUT_TOP"})
msp.add_blockref("KEEP", s(3.5, 2.5))
msp.add_circle(s(1.5, 1.5), 0.0625 * scale, dxfattribs={"layer": "HOLES"})
msp.add_arc(s(4, 3), 0.25 * scale, 0, 90, dxfattribs={"layer": "COPPER_TOP"})
msp.add_text("DXF TEST", dxfattribs={"layer": "SILK_TOP", "height": 0.1 * scale, "insert": s(1.2, 3.5)})
for name in ("viastack_VIA20", "viastack_NOSUCH"):
    via = doc.blocks.new(name)
    via.add_circle((0, 0), 0.02 * scale, dxfattribs={"layer": "COPPER_TOP"})
msp.add_blockref("viastack_VIA20", s(4.5, 1.5))
msp.add_blockref("viastack_NOSUCH", s(4.5, 2))
doc.saveas(path)
