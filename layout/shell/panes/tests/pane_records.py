#!/usr/bin/python3
"""Prints the fields the panes edit from a board file, with nothing of the suite: only the byte
layouts (little-endian; each record an int16 kind, a uint16 length and the payload).

  pane_records.py FILE    one line per record:
                          Comp|<value name>|x|y|rotation|state|group
                          Text|<text>|type|layer|x|y|height|width|rotation|aspect|flags|owner
                          Error|x|y|type|flags
                          Obs|<name>|kind|layer|width|fill clearance|hatch|hatch angle|flags|net|z-order|copper clearance
                          Sym|<name>|pad count|origin x|origin y|<pin>:x:y:padstack:flags,...
                          Lev|<name>|<nickname>|<library name>|type flags|mirror
                          Net|<name>|colour|min width|width|max width|weight|style|flags
                          Thru|<name>|flags|<layer>:shape:e0:e1:e2:e3:pad flags:rotation,...
                              (layers 1 to 30 whose pad has a shape or an extent)
                          Color|class|sub-kind|layer|hidden (0/1)|rgb
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "boarddb", "files", "tests"))
from record_walk import records  # noqa: E402

NAME, LEV, THRU, SYM, COMP, NET, OBS, TEXT, COLOR, ERROR, EOF = 5, 6, 7, 8, 10, 11, 13, 14, 16, 19, 20


def main(path):
    data = open(path, "rb").read()
    names = []
    for kind, p in records(data):
        if kind == NAME:
            names.append(p[:-1].decode("latin-1"))
            continue
        if kind == COMP:
            x, y = struct.unpack_from("<ii", p, 24)
            state, _, group = struct.unpack_from("<Hhh", p, 36)
            rot = struct.unpack_from("<h", p, 44)[0]
            # The name fields in record order: name, part name, value.
            value = names[2] if len(names) > 2 else ""
            print("Comp|%s|%d|%d|%d|%d|%d" % (value, x, y, rot, state, group))
        elif kind == TEXT:
            width, height, x, y = struct.unpack_from("<iiii", p, 24)
            rot, _, aspect = struct.unpack_from("<hhh", p, 44)
            text = p[55:].split(b"\0")[0].decode("latin-1")
            owner = struct.unpack_from("<h", p, 46)[0]
            print("Text|%s|%d|%d|%d|%d|%d|%d|%d|%d|%d|%d" % (text, p[53], p[52], x, y, height, width, rot, aspect, p[54],
                                                            owner))
        elif kind == OBS:
            width, fill = struct.unpack_from("<ii", p, 24)
            flags, net, _, _, zorder, _ = struct.unpack_from("<hhhhhh", p, 36)
            copper = struct.unpack_from("<i", p, 48)[0]
            name = names[0] if names else ""
            print("Obs|%s|%d|%d|%d|%d|%d|%d|%d|%d|%d|%d" % (name, p[33], p[32], width, fill, p[34], p[35], flags, net,
                                                            zorder, copper))
        elif kind == LEV:
            flags = struct.unpack_from("<h", p, 48)[0]
            print("Lev|%s|%d|%d" % ("|".join((names + ["", "", ""])[:3]), flags, p[50]))
        elif kind == NET:
            colour, _, minw, width, maxw = struct.unpack_from("<iiiii", p, 8)
            print("Net|%s|%d|%d|%d|%d|%d|%d|%d" % (names[0] if names else "", colour, minw, width, maxw, p[30], p[31],
                                                   struct.unpack_from("<H", p, 40)[0]))
        elif kind == SYM:
            n = struct.unpack_from("<h", p, 8)[0]
            ox, oy = struct.unpack_from("<ii", p, 24)
            pads = []
            for j in range(n):
                x, y, thru, flags = struct.unpack_from("<iihh", p, 52 + 20 * j + 4)
                pin = names[1 + j] if len(names) > 1 + j else ""
                pads.append("%s:%d:%d:%d:%d" % (pin, x, y, thru, flags))
            print("Sym|%s|%d|%d|%d|%s" % (names[0] if names else "", n, ox, oy, ",".join(pads)))
        elif kind == THRU:
            flags = struct.unpack_from("<h", p, 8)[0]
            pads = []
            for layer in range(1, 31):
                e = struct.unpack_from("<iiii", p, 12 + 24 * layer)
                shape, pflags, rot = p[12 + 24 * layer + 20], p[12 + 24 * layer + 21], \
                    struct.unpack_from("<h", p, 12 + 24 * layer + 22)[0]
                if shape or any(e):
                    pads.append("%d:%d:%d:%d:%d:%d:%d:%d" % ((layer, shape) + e + (pflags, rot)))
            print("Thru|%s|%d|%s" % (names[0] if names else "", flags, ",".join(pads)))
        elif kind == COLOR:
            value = struct.unpack_from("<I", p, 8)[0]
            print("Color|%d|%d|%d|%d|%d" % (p[0], p[1], p[2], 1 if value & 0xF0000000 else 0, value & 0xFFFFFF))
        elif kind == ERROR:
            x, y = struct.unpack_from("<ii", p, 0)
            print("Error|%d|%d|%d|%d" % (x, y, p[22], p[24]))
        names = []
        if kind == EOF:
            break


if __name__ == "__main__":
    main(sys.argv[1])
