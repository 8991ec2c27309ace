#!/usr/bin/python3
"""Measures a board record file (.qel) with nothing of the suite, for the technology analysis
tests: the copper layer count, the board outline's extent from its corners, the number of
outlines, the narrowest net width (or none) and the drill-size count.

usage: board_figures.py FILE
prints: layers=N outlines=N x=INCHES y=INCHES area=SQIN nets=N minwidth=INCHES drills=N
"""

import struct
import sys

DB, LEV, NET, OBS, EOF = 2, 6, 11, 13, 20
OUTLINE = 4


def main():
    data = open(sys.argv[1], "rb").read()
    at = 0
    inch = None
    layer_count = 0
    drills = 0
    levels = []
    outlines = []
    widths = []
    while at + 4 <= len(data):
        kind, length = struct.unpack_from("<hH", data, at)
        p = data[at + 4:at + 4 + length]
        at += 4 + length
        if kind == DB:
            inch = struct.unpack_from("<d", p, 64)[0]
            layer_count = struct.unpack_from("<h", p, 128)[0]
            drills = p[281]
        elif kind == LEV:
            levels.append(struct.unpack_from("<h", p, 48)[0])
        elif kind == NET:
            widths.append(struct.unpack_from("<i", p, 20)[0])
        elif kind == OBS and p[33] == OUTLINE:
            count = min(struct.unpack_from("<h", p, 46)[0], 1000)
            outlines.append([struct.unpack_from("<ii", p, 52 + 20 * i) for i in range(count)])
        elif kind == EOF:
            break
    copper = sum(1 for flags in levels[1:layer_count + 1] if flags & 0x3)
    xs = [x for o in outlines for x, _ in o]
    ys = [y for o in outlines for _, y in o]
    x = (max(xs) - min(xs)) * inch if xs else 0.0
    y = (max(ys) - min(ys)) * inch if ys else 0.0
    minwidth = min(widths) * inch if widths else 0.0
    print("layers=%d outlines=%d x=%.6f y=%.6f area=%.6f nets=%d minwidth=%.6f drills=%d" %
          (copper, len(outlines), x, y, x * y, len(widths), minwidth, drills))


if __name__ == "__main__":
    main()
