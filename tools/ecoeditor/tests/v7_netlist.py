#!/usr/bin/python3
"""Rewrites a binary netlist in the version-7 record format, with nothing of the suite: only
the byte layouts of the two formats.

usage: v7_netlist.py IN OUT [--multiplier N] [--extra] [--current]

A record file is a run of records, each a little-endian int16 kind and uint16 payload length,
then the payload. Version-7 files keep footprints, nets, connections, obstacles and attributes
narrower, widths divided by the unit multiplier (design header byte 76, else 60 for an English
design); a component's third and fourth names (value, footprint) come in the other order.

--multiplier N writes N into header byte 76 (default: leave it 0, so that 60 applies).
--extra appends, before the end record, a routed connection of three corners and an obstacle
of two corners of the first net, so that their widening can be checked.
--current writes the current format (only --extra then changes anything), the twin against
which a version-7 file is compared.
"""

import struct
import sys

HEADER, DB, NAME, SYM, COMP, NET, CONN, OBS, ATTR, EOF = 1, 2, 5, 8, 10, 11, 12, 13, 17, 20


def records(data):
    at = 0
    while at < len(data):
        kind, length = struct.unpack_from("<hH", data, at)
        yield kind, bytes(data[at + 4:at + 4 + length])
        at += 4 + length


def narrow_sym(r, f):
    pads = struct.unpack_from("<h", r, 8)[0]
    out = bytearray(48 + 16 * pads)
    out[0:32] = r[0:32]
    for i in range(pads):
        x, y, padstack, flags = struct.unpack_from("<iihh", r, 52 + 20 * i + 4)
        struct.pack_into("<iiihh", out, 48 + 16 * i, 0, x, y, padstack, flags)
    return out


def narrow_net(r, f):
    out = bytearray(44)
    out[0:16] = r[0:16]
    widths = struct.unpack_from("<iii", r, 16)
    assert all(w % f == 0 for w in widths), widths
    struct.pack_into("<HHh", out, 16, *(w // f for w in widths))
    out[22:26] = r[28:32]
    struct.pack_into("<h", out, 26, struct.unpack_from("<h", r, 40)[0])
    struct.pack_into("<ii", out, 28, *struct.unpack_from("<ii", r, 32))
    return out


def narrow_conn(r, f):
    n = struct.unpack_from("<h", r, 34)[0]
    out = bytearray(36 + 12 * n)
    out[0:36] = r[0:36]
    for i in range(n):
        x, y, width, via, layer, flags = struct.unpack_from("<iiiBBH", r, 36 + 20 * i)
        assert width % f == 0
        packed = (width // f) | (via << 16) | ((flags & 7) << 24) | (layer << 27)
        struct.pack_into("<iiI", out, 36 + 12 * i, x, y, packed)
    return out


def narrow_obs(r, f):
    n = struct.unpack_from("<h", r, 46)[0]
    out = bytearray(48 + 12 * n)
    out[0:44] = r[0:44]
    length = struct.unpack_from("<i", r, 48)[0]
    struct.pack_into("<hh", out, 44, length // f, n)
    for i in range(n):
        x, y = struct.unpack_from("<ii", r, 52 + 20 * i)
        flags = struct.unpack_from("<h", r, 52 + 20 * i + 14)[0]
        old = (1 if flags & 0x10 else 0) | (2 if flags & 0x20 else 0)
        struct.pack_into("<iihh", out, 48 + 12 * i, x, y, old, 0)
    return out


MIL = 60  # base units per mil of the current record


def extra_records():
    """A routed connection on net 1 (widths 10, 20 mil) and an obstacle (width 5 mil), current layout."""
    conn = bytearray(36 + 20 * 3)
    struct.pack_into("<hhhhhH", conn, 20, 0, 0, 0, 0, 1, 0)
    struct.pack_into("<h", conn, 34, 3)
    for i, (x, y, w, layer) in enumerate([(0, 0, 10 * MIL, 1), (6000, 0, 20 * MIL, 2), (6000, 6000, 0, 0)]):
        struct.pack_into("<iiiBBH", conn, 36 + 20 * i, x, y, w, 0, layer, 0)
    obs = bytearray(52 + 20 * 2)
    struct.pack_into("<BB", obs, 32, 1, 1)
    struct.pack_into("<h", obs, 46, 2)
    struct.pack_into("<i", obs, 48, 5 * MIL)
    struct.pack_into("<iiiBBh", obs, 52, 0, 0, 0, 0, 0, 0x10)
    struct.pack_into("<iiiBBh", obs, 72, 3000, 0, 0, 0, 0, 0x20)
    return [(CONN, bytes(conn)), (NAME, b"EXTRA_OBS\0"), (OBS, bytes(obs))]


def main():
    args = sys.argv[1:]
    src, dst = args[0], args[1]
    multiplier = int(args[args.index("--multiplier") + 1]) if "--multiplier" in args else 0
    extra = "--extra" in args
    current = "--current" in args
    data = open(src, "rb").read()
    f = multiplier if multiplier else 60
    out = bytearray()
    names = []

    def put(kind, payload):
        out.extend(struct.pack("<hH", kind, len(payload)) + bytes(payload))

    for kind, r in records(data):
        if kind == NAME:
            names.append(r)
            continue
        if kind == COMP and len(names) >= 4 and not current:
            names[2], names[3] = names[3], names[2]
        if kind == EOF and extra:
            for k, p in extra_records():
                if k == NAME:
                    names.append(p)
                    continue
                for n in names:
                    put(NAME, n)
                names = []
                put(k, p if current else {CONN: narrow_conn, OBS: narrow_obs}[k](p, f))
        for n in names:
            put(NAME, n)
        names = []
        if current:
            pass
        elif kind in (HEADER, EOF):
            r = b"Torvy INC., Layout Database V7.00".ljust(40, b"\0") + struct.pack("<hh", 501, 49)
        elif kind == DB:
            r = bytearray(r)
            struct.pack_into("<hh", r, 992, 7, 0)
            struct.pack_into("<i", r, 76, multiplier)
        elif kind == SYM:
            r = narrow_sym(r, f)
        elif kind == NET:
            r = narrow_net(r, f)
        elif kind == CONN:
            r = narrow_conn(r, f)
        elif kind == OBS:
            r = narrow_obs(r, f)
        elif kind == ATTR:
            r = r[0:20]
        put(kind, r)
    open(dst, "wb").write(out)


if __name__ == "__main__":
    main()
