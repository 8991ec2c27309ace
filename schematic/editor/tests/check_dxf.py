"""Reads a DXF file strictly with ezdxf and prints its texts, the audit's error count, how many
of the drawn points lie outside the header's limits, the limits and where each text stands."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
texts = sorted(e.dxf.text for e in msp if e.dxftype() == 'TEXT')
print('texts', ' '.join(texts))
print('audit errors', len(doc.audit().errors))


def points(e):
    kind = e.dxftype()
    if kind == 'LINE':
        return [e.dxf.start, e.dxf.end]
    if kind in ('TEXT', 'CIRCLE', 'ARC'):
        return [e.dxf.insert if kind == 'TEXT' else e.dxf.center]
    if kind == 'SOLID':
        return [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3]
    if kind == 'POLYLINE':
        return [v.dxf.location for v in e.vertices]
    return []


lo, hi = doc.header['$LIMMIN'], doc.header['$LIMMAX']
tolerance = 1e-6
drawn = [p for e in msp for p in points(e)]
outside = [p for p in drawn if not (lo[0] - tolerance <= p[0] <= hi[0] + tolerance and
                                    lo[1] - tolerance <= p[1] <= hi[1] + tolerance)]
print('outside', len(outside), 'of', len(drawn))
print('limits %g %g %g %g' % (lo[0], lo[1], hi[0], hi[1]))
for e in msp:
    if e.dxftype() == 'TEXT':
        print('at %s %g %g' % (e.dxf.text, e.dxf.insert[0], e.dxf.insert[1]))
