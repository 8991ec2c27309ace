#!/usr/bin/python3
"""Reads the footprints, padstacks, obstacles, texts and components of a BoardDb record file
with nothing of the suite, from the byte layouts alone, after boarddb's own fixture reader has
checked the file's framing.

usage: footprint_reader.py FILE [FOOTPRINT]
prints  SYM name / PAD name x y padstack / THRU name / OBS kind layer corners x,y;... /
        TEXT layer kind text y / COMP name
with FOOTPRINT only that footprint: SYM name / PAD name x y per pad / THRU name of each padstack its
pads use, in the order of first use
"""

import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "boarddb", "files", "tests"))
from record_walk import records  # noqa: E402

NAME, THRU, SYM, COMP, OBS, TEXT, EOF = 5, 7, 8, 10, 13, 14, 20
CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "boarddb", "files", "tests",
                       "record_fixture.py")


def main(path, only=None):
    check = subprocess.run([sys.executable, CHECKER, "decode", path], capture_output=True, text=True)
    if check.returncode != 0:
        sys.exit("framing: " + check.stdout + check.stderr)
    data = open(path, "rb").read()
    names, out = [], []
    for kind, p in records(data):
        if kind == NAME:
            names.append(p[:-1].decode("latin-1"))
            continue
        if kind == SYM:
            count = struct.unpack_from("<h", p, 8)[0]
            if p[11] & 0x20:  # the footprint of a free via
                names = []
                continue
            out.append("SYM %s" % names[0])
            for i in range(count):
                x, y, ps = struct.unpack_from("<iih", p, 52 + 20 * i + 4)
                out.append("PAD %s %d %d %d" % (names[1 + i], x, y, ps))
        elif kind == THRU:
            out.append("THRU %s" % names[0])
        elif kind == OBS:
            layer, okind = p[32], p[33]
            count = struct.unpack_from("<h", p, 46)[0]
            corners = ";".join("%d,%d" % struct.unpack_from("<ii", p, 52 + 20 * i) for i in range(count))
            out.append("OBS %d %d %d %s" % (okind, layer, count, corners))
        elif kind == TEXT:
            y = struct.unpack_from("<i", p, 36)[0]
            text = p[55:].split(b"\0")[0].decode("latin-1")
            out.append("TEXT %d %d %s %d" % (p[52], p[53], text, y))
        elif kind == COMP:
            out.append("COMP %s" % names[0])
        names = []
        if kind == EOF:
            break
    if only is not None:
        out = one_footprint(out, only)
    print("\n".join(out))


def one_footprint(lines, name):
    padstacks = [l.split(" ", 1)[1] for l in lines if l.startswith("THRU ")]
    shown, used, inside = [], [], False
    for line in lines:
        word = line.split(" ")
        if word[0] == "SYM":
            inside = word[1] == name
            if inside:
                shown.append(line)
        elif word[0] == "PAD" and inside:
            shown.append(" ".join(word[:4]))
            if padstacks[int(word[4]) - 1] not in used:
                used.append(padstacks[int(word[4]) - 1])
        elif word[0] != "PAD":
            inside = False
    return shown + ["THRU " + t for t in used]


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
