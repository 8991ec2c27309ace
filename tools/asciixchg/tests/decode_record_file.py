#!/usr/bin/python3
"""Decodes a BoardDb record file (a binary netlist) on its own, without any code of the suite.

Each record is a little-endian int16 kind and uint16 payload length, then the payload. The file
opens with a Header record and closes with an end record, both 44 bytes. Every record is
preceded by the Name records (kind 5, a NUL-terminated text) of its names, in field order.

Prints one line per record other than a Name: the kind's name, then its names joined by '|'.
Exits with 1 and a message on standard error when the file breaks the format: a short
record, a length that does not fit its kind or its count, a Name record whose text does not
fill it, a name count a reader by position would not accept, or a missing frame.

usage: decode_record_file.py FILE
"""

import struct
import sys

KINDS = {1: "Header", 2: "Db", 3: "Sf", 4: "Ps", 5: "Name", 6: "Lev", 7: "Thru", 8: "Sym", 9: "Pack",
         10: "Comp", 11: "Net", 12: "Conn", 13: "Obs", 14: "Text", 15: "Note", 16: "Color", 17: "Attr",
         18: "Rpt", 19: "Error", 20: "Eof", 24: "App", 25: "PinMap", 33: "Resizable"}

FIXED_LENGTHS = {1: 44, 2: 1102, 3: 228, 4: 148, 6: 52, 7: 756, 10: 60, 11: 44, 14: 156, 16: 12, 17: 52,
                 18: 848, 19: 40, 20: 44, 24: 16, 25: 16, 33: 4}


def counted_length(kind, payload):
    """The length a variable record must have: a head and one entry per counted element."""
    if kind == 8:  # footprint: pad count at 8, 20-byte pads after a 52-byte head
        return 52 + 20 * struct.unpack_from("<h", payload, 8)[0]
    if kind == 9:  # package: pin count at 8, 16-byte pins after a 32-byte head
        return 32 + 16 * struct.unpack_from("<h", payload, 8)[0]
    if kind == 12:  # connection: corner count at 34, 20-byte corners after a 36-byte head
        return 36 + 20 * struct.unpack_from("<h", payload, 34)[0]
    if kind == 13:  # obstacle: corner count at 46, 20-byte corners after a 52-byte head
        return 52 + 20 * struct.unpack_from("<h", payload, 46)[0]
    return None


def names_accepted(kind, payload, count):
    """Whether a reader assigning names by position takes this many names for the record."""
    if kind == 8:
        return count == struct.unpack_from("<h", payload, 8)[0] + 1
    if kind == 9:
        return count == 2 * struct.unpack_from("<h", payload, 8)[0] + 1
    if kind == 10:
        return count in (3, 4)
    if kind == 12:
        return count in (0, 1)
    if kind == 25:
        return count == 3
    if kind == 6:
        return 1 <= count <= 3
    if kind == 2:  # a netlist's design header has none; a design's its four library names
        return count in (0, 4)
    if kind in (7, 11, 13, 14, 17):
        return count == 1
    return count == 0


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


def main():
    if len(sys.argv) != 2:
        fail(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    offset = 0
    names = []
    kinds = []
    while offset < len(data):
        if offset + 4 > len(data):
            fail("record prefix cut short at byte %d" % offset)
        kind, length = struct.unpack_from("<hH", data, offset)
        payload = data[offset + 4:offset + 4 + length]
        if kind <= 0 or length == 0 or len(payload) != length:
            fail("bad record of kind %d and length %d at byte %d" % (kind, length, offset))
        offset += 4 + length
        kinds.append(kind)
        if kind == 5:
            text, nul, rest = payload.partition(b"\0")
            if not nul or rest or len(text) > 255:
                fail("Name record at byte %d does not hold exactly one text" % offset)
            names.append(text.decode("cp1252"))
            continue
        expected = FIXED_LENGTHS.get(kind, counted_length(kind, payload))
        if expected is not None and expected != length:
            fail("%s record of %d bytes where %d belong" % (KINDS.get(kind, kind), length, expected))
        if not names_accepted(kind, payload, len(names)):
            fail("%s record preceded by %d names" % (KINDS.get(kind, kind), len(names)))
        print(KINDS.get(kind, str(kind)) + ("" if not names else " " + "|".join(names)))
        names = []
    if not kinds or kinds[0] != 1:
        fail("the file does not open with a Header record")
    if kinds[-1] != 20:
        fail("the file does not close with an end record")


if __name__ == "__main__":
    main()
