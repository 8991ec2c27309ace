#!/usr/bin/env python3
"""Reads a saved board with nothing of the suite but the record layouts, for the day walk's
annotation checks.

  annotate_board.py nets BOARD.qel   the board's nets as layout netlist lines
                                     (*NET "NAME"  REF."PIN" ...), one per net with two or more
                                     pins, for schematic_nets.py to compare with a schematic
  annotate_board.py parts BOARD.qel  one line per component: reference designator and value

A net's pins are the ends of its connections (a connection joins two pins of one net); free vias
and test points are left out. Each record is an int16 kind, a uint16 length and the payload; the
Name records of a record's name fields come just before it (a component's: its designator, part
name and value; a net's: its name).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "boarddb", "files",
                                "tests"))
from record_walk import records  # noqa: E402

NAME, COMP, NET, CONN, EOF = 5, 10, 11, 12, 20
COMP_KIND_FLAGS, FREE_VIA_OR_TEST_POINT = 46, 0x3
CONN_ENDS = 20  # from component, to component, from pin, to pin, net (int16 each)


def read(path):
    data = open(path, "rb").read()
    names, comps, nets, conns = [], [], [], []
    for kind, p in records(data):
        if kind == NAME:
            names.append(p.split(b"\0")[0].decode("latin-1"))
            continue
        if kind == COMP:
            flags = struct.unpack_from("<H", p, COMP_KIND_FLAGS)[0]
            comps.append({"name": names[0] if names else "", "value": names[2] if len(names) > 2 else "",
                          "special": bool(flags & FREE_VIA_OR_TEST_POINT)})
        elif kind == NET:
            nets.append(names[0] if names else "")
        elif kind == CONN:
            fc, tc, fp, tp, net = struct.unpack_from("<hhhhh", p, CONN_ENDS)
            conns.append((net, (fc, fp), (tc, tp)))
        names = []
        if kind == EOF:
            break
    return comps, nets, conns


def net_lines(path):
    comps, nets, conns = read(path)
    pins = {}
    for net, *ends in conns:
        for comp, pin in ends:
            if 1 <= comp <= len(comps) and not comps[comp - 1]["special"] and 1 <= net <= len(nets):
                pins.setdefault(nets[net - 1], set()).add('%s."%d"' % (comps[comp - 1]["name"], pin))
    return ['*NET "%s"  %s' % (name, "  ".join(sorted(p))) for name, p in sorted(pins.items()) if len(p) > 1]


def part_lines(path):
    comps, _, _ = read(path)
    return sorted("%s %s" % (c["name"], c["value"]) for c in comps if not c["special"])


def main(argv):
    if len(argv) != 3 or argv[1] not in ("nets", "parts"):
        sys.stderr.write(__doc__)
        return 2
    lines = net_lines(argv[2]) if argv[1] == "nets" else part_lines(argv[2])
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
