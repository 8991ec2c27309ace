#!/usr/bin/python3
"""Reads a footprint library (.LLB record file) with nothing of the suite and prints its
padstacks, footprints and packages, one line each, for the interchange tests.

usage: read_library.py FILE

  thru NAME flags=F L<layer>=<shape>:<e0>,<e1>,<e2>,<e3>:<flags>:<rotation> ...
  sym NAME flags=F pads=N <pin>@<x>,<y>/<padstack>:<flags> ...
  pack NAME flags=F <gate>.<pin>:<gate group>/<pin group> ...
  layers N
"""

import struct
import sys

NAME, DB, THRU, SYM, PACK, EOF = 5, 2, 7, 8, 9, 20


def records(path):
    """Each record of the file but the names, as (kind, payload, the names written before it)."""
    data = open(path, "rb").read()
    at, names = 0, []
    while at < len(data):
        kind, length = struct.unpack_from("<hH", data, at)
        p = data[at + 4:at + 4 + length]
        at += 4 + length
        if kind == NAME:
            names.append(p[:-1].decode("latin-1"))
            continue
        yield kind, p, names
        names = []
        if kind == EOF:
            break


def main():
    out = []
    for kind, p, names in records(sys.argv[1]):
        if kind == DB:
            out.append("layers %d" % struct.unpack_from("<h", p, 128)[0])
        elif kind == THRU:
            flags = struct.unpack_from("<h", p, 8)[0]
            pads = []
            for layer in range(31):
                e = struct.unpack_from("<iiiiiBBh", p, 12 + 24 * layer)
                if e[5]:
                    pads.append("L%d=%d:%d,%d,%d,%d:%d:%d" % (layer, e[5], e[0], e[1], e[2], e[3], e[6], e[7]))
            out.append("thru %s flags=%d %s" % (names[0], flags, " ".join(pads)))
        elif kind == SYM:
            count, flags = struct.unpack_from("<h", p, 8)[0], p[11]
            pads = []
            for i in range(count):
                _, x, y, stack, pflags, _ = struct.unpack_from("<iiihhi", p, 52 + 20 * i)
                pads.append("%s@%d,%d/%d:%d" % (names[1 + i], x, y, stack, pflags))
            out.append("sym %s flags=%d pads=%d %s" % (names[0], flags, count, " ".join(pads)))
        elif kind == PACK:
            count, flags = struct.unpack_from("<hh", p, 8)
            pins = []
            for i in range(count):
                _, _, pin_group, gate_group = struct.unpack_from("<iihB", p, 32 + 16 * i)
                pins.append("%s.%s:%d/%d" % (names[1 + 2 * i], names[2 + 2 * i], gate_group, pin_group))
            out.append("pack %s flags=%d %s" % (names[0], flags, " ".join(pins)))
    print("\n".join(out))


if __name__ == "__main__":
    main()
