#!/usr/bin/python3
"""Lists the layer of every record of a BoardDb design file by the layer's nickname, reading the
file with nothing of the suite: only the byte layouts of the record file.

usage: layer_records.py FILE

Each line names a record (kind and its number among its kind) and the nicknames of the layers
it lies on, so that two files whose layers were renumbered list the same lines exactly when
every record kept its physical layer.
"""

import struct
import sys

NAME, LEV, THRU, NET, CONN, OBS, TEXT, COLOR, ATTR, ERROR, EOF, SF = 5, 6, 7, 11, 12, 13, 14, 16, 17, 19, 20, 3


def records(data):
    at = 0
    while at + 4 <= len(data):
        kind, length = struct.unpack_from("<hH", data, at)
        yield kind, data[at + 4:at + 4 + length]
        at += 4 + length
        if kind == EOF:
            return


def main(path):
    data = open(path, "rb").read()
    names, levs, out = [], [], []
    counts = {}
    pending = []
    for kind, p in records(data):
        if kind == NAME:
            pending.append(p[:-1].decode("latin-1"))
            continue
        counts[kind] = counts.get(kind, 0) + 1
        n = counts[kind]
        if kind == LEV:
            levs.append({"nick": pending[1] if len(pending) > 1 else "", "flags": struct.unpack_from("<h", p, 48)[0]})
        pending_names = pending
        pending = [] if kind not in (SF, CONN) else pending
        records_of.append((kind, n, p, pending_names))
    nick = lambda lev: levs[lev]["nick"] if 0 <= lev < len(levs) else "?%d" % lev
    for kind, n, p, _ in records_of:
        if kind == CONN:
            corners = struct.unpack_from("<h", p, 34)[0]
            layers = [nick(p[36 + 20 * k + 13]) for k in range(corners - 1)]
            out.append("Conn %d %s" % (n, " ".join(layers)))
        elif kind == OBS:
            out.append("Obs %d %s" % (n, nick(p[32])))
        elif kind == TEXT:
            out.append("Text %d %s" % (n, nick(p[52])))
        elif kind == ERROR:
            out.append("Error %d %s" % (n, nick(p[23])))
        elif kind == COLOR and p[2] != 255:
            out.append("Color %d %s" % (n, nick(p[2])))
        elif kind == NET:
            mask = struct.unpack_from("<I", p, 12)[0]
            out.append("Net %d %s" % (n, " ".join(sorted(nick(b + 1) for b in range(32) if mask >> b & 1))))
        elif kind == THRU:
            for lev in range(31):
                pad = p[12 + 24 * lev:12 + 24 * lev + 24]
                if pad[20] != 0:
                    out.append("Thru %d %s %s" % (n, nick(lev), struct.unpack_from("<iiii", pad, 0)))
        elif kind == ATTR and p[1] == NET and p[0] in (12, 16, 18):
            major, minor = struct.unpack_from("<hh", p, 4)
            out.append("Attr %d net %d %s %d" % (p[0], major, nick(minor), struct.unpack_from("<i", p, 16)[0]))
        elif kind == SF:
            for lev in range(1, 31):
                if lev < len(levs) and levs[lev]["flags"] & 1:
                    out.append("Sf %d %s %s" % (n, nick(lev), [p[t + lev] for t in (68, 99, 130, 161)]))
    print("\n".join(sorted(out)))


records_of = []

if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
