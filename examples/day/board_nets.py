#!/usr/bin/env python3
"""The components and nets of a saved board, read with nothing of the suite but the record
layouts (little-endian; each record an int16 kind, a uint16 length and the payload; the Name
records of a record's name fields come before it), beside those of a layout netlist (.asc) or of
another board (.qel).

A component is its name and its footprint's name (a component's own copy of a footprint,
"FOOTPRINT_COMPONENT", counts as the footprint it copies); a net is the set of "COMPONENT.PAD" its
connections end on, the pad named as the footprint names it. Prints "same" and the board's
components and nets when they equal the other's (nets of two or more pins), else both, and
exits 1.

usage: board_nets.py BOARD.qel NETLIST.asc|OTHER.qel
"""
import os
import re
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "boarddb", "files", "tests"))
sys.path.insert(0, os.path.join(here, "..", "tests"))
from record_walk import records  # noqa: E402
from schematic_nets import layout_nets  # noqa: E402

NAME, SYM, COMP, NET, CONN, EOF = 5, 8, 10, 11, 12, 20


def board(path):
    data = open(path, "rb").read()
    names, syms, comps, nets, conns = [], [], [], [], []
    for kind, p in records(data):
        if kind == NAME:
            names.append(p[:-1].decode("latin-1"))
            continue
        if kind == SYM:
            count = struct.unpack_from("<h", p, 8)[0]
            syms.append((names[0] if names else "", names[1:1 + count]))
        elif kind == COMP:
            footprint = struct.unpack_from("<h", p, 38)[0]
            comps.append((names[0] if names else "", footprint))
        elif kind == NET:
            nets.append(names[0] if names else "")
        elif kind == CONN:
            fc, tc, fpin, tpin, net = struct.unpack_from("<hhhhh", p, 20)
            conns.append((net, (fc, fpin), (tc, tpin)))
            continue  # a connection's names wait for the next record
        names = []
        if kind == EOF:
            break

    def pin(end):
        comp, pad = end
        if not 0 < comp <= len(comps):
            return None
        name, footprint = comps[comp - 1]
        pads = syms[footprint - 1][1] if 0 < footprint <= len(syms) else []
        return name + "." + (pads[pad - 1] if 0 < pad <= len(pads) else "#%d" % pad)

    def footprint(name, f):
        text = syms[f - 1][0] if 0 < f <= len(syms) else "?"
        return text[:-len(name) - 1] if text.endswith("_" + name) else text

    components = {"%s %s" % (n, footprint(n, f)) for n, f in comps}
    by_net = {}
    for net, a, b in conns:
        for end in (a, b):
            name = pin(end)
            if name:
                by_net.setdefault(net, set()).add(name)
    return components, {frozenset(n) for n in by_net.values() if len(n) > 1}


def netlist_components(asc):
    text = open(asc, encoding="latin-1").read()
    return {"%s %s" % m for m in re.findall(r'^\*COMP (\S+) "[^"]*" Footprint="([^"]*)"', text, re.M)}


def main(qel, other):
    comps, nets = board(qel)
    if other.lower().endswith(".qel"):
        want_comps, want_nets = board(other)
    else:
        want_comps, want_nets = netlist_components(other), layout_nets(other)
    if comps == want_comps and nets == want_nets:
        print("same")
        for c in sorted(comps):
            print("component", c)
        for n in sorted(" ".join(sorted(n)) for n in nets):
            print("net", n)
        return 0
    print("board components:  ", sorted(comps))
    print("other components:", sorted(want_comps))
    print("board nets:  ", sorted(sorted(n) for n in nets))
    print("other nets:  ", sorted(sorted(n) for n in want_nets))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
