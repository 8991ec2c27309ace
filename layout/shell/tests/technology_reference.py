#!/usr/bin/python3
"""The board technology figures of a design file, computed from its records with nothing of the
suite: the record framing (int16 kind, uint16 length, payload) and the byte layouts only.

usage: technology_reference.py FILE
prints one line: outline width, height and count, copper layer count, smallest net width,
smallest layer spacing, component sides; sizes in inches, 'none' where nothing was found
"""

import struct
import sys

DB, LEV, SYM, COMP, NET, OBS = 2, 6, 8, 10, 11, 13


def records(data):
    at = 0
    while at + 4 <= len(data):
        kind, length = struct.unpack_from("<hH", data, at)
        yield kind, data[at + 4:at + 4 + length]
        at += 4 + length


def sides(top, bottom):
    return "Two Sides" if top and bottom else "Top" if top else "Bottom" if bottom else "None"


def main():
    data = open(sys.argv[1], "rb").read()
    unit = None
    levs, syms, comps, nets, obs = [], [], [], [], []
    for kind, payload in records(data):
        if kind == DB:
            unit = struct.unpack_from("<d", payload, 64)[0]
        elif kind == LEV:
            levs.append(payload)
        elif kind == SYM:
            syms.append(payload)
        elif kind == COMP:
            comps.append(payload)
        elif kind == NET:
            nets.append(payload)
        elif kind == OBS:
            obs.append(payload)
    outlines = [struct.unpack_from("<iiii", o, 8) for o in obs if o[33] == 4]
    if outlines:
        width = (max(o[2] for o in outlines) - min(o[0] for o in outlines)) * unit
        height = (max(o[3] for o in outlines) - min(o[1] for o in outlines)) * unit
    else:
        width = height = 0.0
    copper = sum(1 for lev in levs[1:] if struct.unpack_from("<h", lev, 48)[0] & 3)
    widths = [struct.unpack_from("<i", n, 20)[0] * unit for n in nets]
    spacing = [v * unit for lev in levs[1:] if not struct.unpack_from("<h", lev, 48)[0] & 4
               for v in struct.unpack_from("<6i", lev, 16)]
    top = bottom = False
    for c in comps:
        state, footprint = struct.unpack_from("<Hh", c, 36)
        if 0 < footprint <= len(syms) and syms[footprint - 1][11] & 4:
            if state & 0x200:
                bottom = True
            else:
                top = True
    fmt = lambda values: "%.6f" % min(values) if values else "none"
    print("%.6f %.6f %d %d %s %s %s" % (width, height, len(outlines), copper, fmt(widths), fmt(spacing),
                                         sides(top, bottom)))


main()
