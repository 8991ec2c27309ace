#!/usr/bin/python3
"""Writes and reads BoardDb record files with nothing of the suite: only the byte layouts.

A record file is a run of records, each a little-endian int16 kind and uint16 payload length,
then the payload; a Header record (kind 1, 44 bytes) opens it and an end record (kind 20)
closes it. Each record is preceded by one Name record (kind 5, a NUL-terminated text) per name
field, in the order of its kind.

usage:
  record_fixture.py write FILE [--v7]   a small design: layers, padstacks, footprints,
                                        packages, components, nets, a connection, an attribute
                                        and an extended record (--v7: in the V7 layouts)
  record_fixture.py decode FILE         checks the framing, the lengths and the name counts and
                                        prints one line per record other than a Name: the
                                        kind's name and its names joined by '|'; exits 1 with a
                                        message when the file breaks the format
"""

import struct
import sys

HEADER, DB, NAME, LEV, THRU, SYM, PACK, COMP, NET, CONN, ATTR, EOF, EXT, RESIZABLE = (
    1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 17, 20, 27, 33)
KIND_NAMES = {1: "Header", 2: "Db", 3: "Sf", 4: "Ps", 5: "Name", 6: "Lev", 7: "Thru", 8: "Sym", 9: "Pack",
              10: "Comp", 11: "Net", 12: "Conn", 13: "Obs", 14: "Text", 15: "Note", 16: "Color", 17: "Attr",
              18: "Rpt", 19: "Error", 20: "Eof", 24: "App", 25: "PinMap", 27: "Ext", 33: "Resizable"}
FIXED = {1: 44, 2: 1102, 3: 228, 4: 148, 6: 52, 7: 756, 10: 60, 11: 44, 14: 156, 16: 12, 17: 52, 18: 848,
         19: 40, 20: 44, 24: 16, 25: 16, 33: 4}
UNIT_COUNT = 60  # base units per mil: 1/60000 inch


class Writer:
    def __init__(self, v7):
        self.v7 = v7
        self.out = bytearray()

    def record(self, kind, payload, names=()):
        for n in names:
            self.raw(NAME, n.encode("latin-1") + b"\0")
        self.raw(kind, bytes(payload))

    def raw(self, kind, payload):
        self.out += struct.pack("<hH", kind, len(payload)) + payload

    def frame(self, kind):
        if self.v7:
            text, major, minor = b"Torvy INC., Layout Database V7.00", 501, 49
        else:
            text, major, minor = b"Torvy INC., Layout Database V10.2.3\x1a", 7, 3
        self.raw(kind, text.ljust(40, b"\0") + struct.pack("<hh", major, minor))


def design_header(v7):
    h = bytearray(1102)
    struct.pack_into("<d", h, 64, 1.0 / 60000.0)  # inches per base unit
    struct.pack_into("<i", h, 72, UNIT_COUNT)
    struct.pack_into("<i", h, 80, 1500)  # routing grid
    struct.pack_into("<ii", h, 96, 6000, 6000)  # placement grid
    struct.pack_into("<h", h, 122, 10)  # backup interval
    struct.pack_into("<hhhhhhhh", h, 128, 4, 1, 2, 3, 2, 2, 1, 0)  # layers, permanent padstacks, padstacks,
    # footprints, components, nets, connections, obstacles
    struct.pack_into("<h", h, 146, 2)  # packages
    struct.pack_into("<iiii", h, 156, 2147483647, 2147483647, -2147483647, -2147483647)
    struct.pack_into("<B", h, 260, 1)  # display unit: mils
    struct.pack_into("<hh", h, 992, 7 if v7 else 10, 0 if v7 else 2)
    return h


def layer(mirror):
    r = bytearray(52)
    for i in range(7):
        struct.pack_into("<i", r, 16 + 4 * i, 600)
    struct.pack_into("<B", r, 50, mirror)
    return r


def padstack(radius, layers):
    r = bytearray(756)
    for lev in layers:
        struct.pack_into("<iiiiiBBh", r, 12 + 24 * lev, radius, radius, radius, radius, 0, 1, 0, 0)
    return r


def footprint(pads, original, v7):
    if v7:
        r = bytearray(48 + 16 * len(pads))
        struct.pack_into("<hBBhh", r, 8, len(pads), 0, 0x60, 0, original)
        for j, (x, y, thru) in enumerate(pads):
            struct.pack_into("<iihh", r, 48 + 16 * j + 4, x, y, thru, 0)
        return r
    r = bytearray(52 + 20 * len(pads))
    struct.pack_into("<hBBhh", r, 8, len(pads), 0, 0, 0, original)
    for j, (x, y, thru) in enumerate(pads):
        struct.pack_into("<iihh", r, 52 + 20 * j + 4, x, y, thru, 0)
    return r


def package(pins):
    r = bytearray(32 + 16 * pins)
    struct.pack_into("<h", r, 8, pins)
    return r


def component(uid, x, y, fp, pack):
    r = bytearray(60)
    struct.pack_into("<i", r, 4, uid)
    struct.pack_into("<ii", r, 24, x, y)
    struct.pack_into("<h", r, 38, fp)
    struct.pack_into("<h", r, 48, pack)
    return r


def net(uid, width, v7):
    r = bytearray(44)
    struct.pack_into("<iii", r, 4, uid, 65535, -1)
    if v7:
        struct.pack_into("<HHh", r, 16, width // UNIT_COUNT, width // UNIT_COUNT, width // UNIT_COUNT)
        struct.pack_into("<B", r, 25, 0x10)  # style, current byte 31
    else:
        struct.pack_into("<iii", r, 16, width, width, width)
        struct.pack_into("<B", r, 31, 0x10)
    return r


def connection(net_id, ends, corners, v7):
    size = 12 if v7 else 20
    r = bytearray(36 + size * len(corners))
    struct.pack_into("<hhhhh", r, 20, ends[0], ends[2], ends[1], ends[3], net_id)
    struct.pack_into("<h", r, 34, len(corners))
    for i, (x, y, width, layer_no, flags) in enumerate(corners):
        at = 36 + size * i
        if v7:
            packed = (width // UNIT_COUNT) | ((flags & 7) << 24) | (layer_no << 27)
            struct.pack_into("<iiI", r, at, x, y, packed)
        else:
            struct.pack_into("<iiiBBH", r, at, x, y, width, 0, layer_no, flags)
    return r


def attribute(key, kind, owner, minor, v7):
    r = bytearray(20 if v7 else 52)
    struct.pack_into("<BBBBhh", r, 0, key, kind, 0, 0, owner, minor)
    return r


def write(path, v7):
    w = Writer(v7)
    w.frame(HEADER)
    w.record(DB, design_header(v7), () if v7 else ("LIB-A", "", "", "LIB-D"))
    layers = [("GLOBAL", "0", "0", 0), ("TOP", "TOP", "TOP", 2), ("BOTTOM", "BOT", "BOT", 1),
              ("GND", "GND", "PLANE", 0), ("POWER", "PWR", "PLANE", 0)]
    for name, nick, lib, mirror in layers:
        w.record(LEV, layer(mirror), (name, nick, lib))
    w.record(THRU, padstack(200, [1, 2]), ("VIA",))
    w.record(THRU, padstack(300, [1, 2]), ("PAD60",))
    pads = [(-1000, 0, 2), (1000, 0, 2)]
    w.record(SYM, footprint(pads, 0, v7), ("R0805", "1", "2"))
    w.record(SYM, footprint(pads, 1, v7), ("R0805_R1", "1", "2"))
    w.record(SYM, footprint(pads, 1, v7), ("R0805_R2", "1", "2"))
    w.record(PACK, package(2), ("RES", "A", "1", "A", "2"))
    w.record(PACK, package(0), ("EMPTY",))
    w.record(COMP, component(-101, 200000, 200000, 2, 1), ("R1", "RES-0805", "4K7"))
    w.record(COMP, component(-102, 260000, 200000, 3, 1), ("R2", "RES-0805", "10K"))
    w.record(NET, net(-201, 1200, v7), ("GND",))
    w.record(NET, net(-202, 600, v7), ("VCC",))
    corners = [(201000, 200000, 1200, 1, 0), (230000, 200000, 1200, 1, 0x4 | 0x2), (259000, 200000, 0, 0, 0)]
    w.record(CONN, connection(1, (1, 2, 2, 1), corners, v7))
    w.record(ATTR, attribute(19, 10, 1, 3, v7), ("4K7",))
    if not v7:
        text = "1,62.000000,50.000000,10,0.000000,1.00,0.000000,1.00,2,0"
        w.record(EXT, struct.pack("<HHii", 32, 16, 98, 1) + b"\0\0\0\0", (text,))
    w.frame(EOF)
    with open(path, "wb") as f:
        f.write(w.out)


def counted_length(kind, payload, v7):
    count = lambda off: struct.unpack_from("<h", payload, off)[0]
    if kind == SYM:
        return (48 + 16 * count(8)) if v7 else (52 + 20 * count(8))
    if kind == PACK:
        return 32 + 16 * count(8)
    if kind == CONN:
        return 36 + (12 if v7 else 20) * count(34)
    if kind == 13:
        return (48 + 12 * count(46)) if v7 else (52 + 20 * count(46))
    if kind == EXT:
        return struct.unpack_from("<H", payload, 2)[0]
    return None


def names_wanted(kind, payload, v7):
    """The Name records a reader takes for the record (an exact count or a range)."""
    count = lambda off: struct.unpack_from("<h", payload, off)[0]
    if kind == DB:
        drills = payload[281]
        return {2 * drills + (0 if v7 else 4)}
    if kind == SYM:
        return {count(8) + 1}
    if kind == PACK:
        return {2 * count(8) + 1}
    if kind in (LEV, COMP):
        return {1, 2, 3}
    if kind == 18:
        return {1, 2, 3, 4}
    if kind in (THRU, NET, 13, 14, ATTR, 19):
        return {1}
    if kind == 25:
        return {3}
    if kind == EXT:
        return {struct.unpack_from("<i", payload, 8)[0]} if len(payload) >= 12 else {0}
    return {0}


def decode(path):
    data = open(path, "rb").read()
    at, names, lines, v7, first = 0, [], [], False, True
    while at < len(data):
        if at + 4 > len(data):
            sys.exit("%s: a record prefix is cut at byte %d" % (path, at))
        kind, length = struct.unpack_from("<hH", data, at)
        payload = data[at + 4:at + 4 + length]
        if len(payload) != length or kind <= 0 or length == 0:
            sys.exit("%s: bad record at byte %d" % (path, at))
        at += 4 + length
        if first and kind != HEADER:
            sys.exit("%s: the first record is not a Header" % path)
        first = False
        if kind == NAME:
            if payload.index(b"\0") != length - 1:
                sys.exit("%s: a Name does not fill its record" % path)
            names.append(payload[:-1].decode("latin-1"))
            continue
        if kind == HEADER:
            v7 = struct.unpack_from("<h", payload, 40)[0] == 501
        if kind == DB and struct.unpack_from("<h", payload, 992)[0] <= 7:
            v7 = True
        expected = FIXED.get(kind)
        if kind == ATTR and v7:
            expected = 20
        if kind == 15:
            expected = payload.index(b"\0") + 1
        if expected is None:
            expected = counted_length(kind, payload, v7)
        if expected != length:
            sys.exit("%s: %s of %d bytes, %s expected" % (path, KIND_NAMES.get(kind, kind), length, expected))
        wanted = names_wanted(kind, payload, v7)
        # Names before strategy, post-process, note and connection records wait for the next.
        if kind in (3, 4, 15, CONN, RESIZABLE):
            lines.append(KIND_NAMES.get(kind, str(kind)))
            continue
        if len(names) not in wanted:
            sys.exit("%s: %s with %d names" % (path, KIND_NAMES.get(kind, kind), len(names)))
        lines.append(KIND_NAMES.get(kind, str(kind)) + (" " + "|".join(names) if names else ""))
        names = []
        if kind == EOF:
            if at != len(data):
                sys.exit("%s: bytes after the end record" % path)
            break
    else:
        sys.exit("%s: no end record" % path)
    print("\n".join(lines))


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "write":
        write(sys.argv[2], "--v7" in sys.argv[3:])
    elif len(sys.argv) == 3 and sys.argv[1] == "decode":
        decode(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
