#!/usr/bin/python3
"""Reads the records of a board file that the editing tests compare, with nothing of the suite:
only the byte layouts (little-endian; each record an int16 kind, a uint16 length and the
payload; the Name records of a record's name fields come before it).

  read(path) -> {"comps": [...], "conns": [...], "obs": [...], "texts": [...], "errors": [...],
                 "inches_per_base": float}

Components: name, x, y, rotation, state, footprint. Connections: net, ends (comp, pin) and
corners (x, y, layer, width, flags). Obstacles: name, kind, layer, owner, flags, width and
corners (x, y, flags). Texts: name, x, y, rotation, layer, owner, flags, text.
"""

import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "boarddb", "files", "tests"))
from record_walk import records  # noqa: E402

NAME, DB, COMP, CONN, OBS, TEXT, ERROR, EOF = 5, 2, 10, 12, 13, 14, 19, 20


def read(path):
    data = open(path, "rb").read()
    names = []
    out = {"comps": [], "conns": [], "obs": [], "texts": [], "errors": [], "inches_per_base": 0.0}
    for kind, p in records(data):
        if kind == NAME:
            names.append(p[:-1].decode("latin-1"))
            continue
        if kind == DB:
            out["inches_per_base"] = struct.unpack_from("<d", p, 64)[0]
        elif kind == COMP:
            x, y = struct.unpack_from("<ii", p, 24)
            state, fp = struct.unpack_from("<Hh", p, 36)
            rot = struct.unpack_from("<h", p, 44)[0]
            out["comps"].append({"name": names[0] if names else "", "x": x, "y": y, "rot": rot, "state": state,
                                 "fp": fp})
        elif kind == CONN:
            fc, tc, fpin, tpin, net, cflags = struct.unpack_from("<hhhhhH", p, 20)
            n = struct.unpack_from("<h", p, 34)[0]
            corners = []
            for i in range(n):
                cx, cy, w = struct.unpack_from("<iii", p, 36 + 20 * i)
                layer = p[36 + 20 * i + 13]
                flags = struct.unpack_from("<H", p, 36 + 20 * i + 14)[0]
                corners.append({"x": cx, "y": cy, "layer": layer, "width": w, "flags": flags})
            out["conns"].append({"net": net, "flags": cflags, "from": [fc, fpin], "to": [tc, tpin], "corners": corners})
            continue  # a connection's names wait for the next record
        elif kind == OBS:
            width = struct.unpack_from("<i", p, 24)[0]
            layer, okind = p[32], p[33]
            flags, net, owner = struct.unpack_from("<hhh", p, 36)
            n = struct.unpack_from("<h", p, 46)[0]
            corners = []
            for i in range(n):
                cx, cy = struct.unpack_from("<ii", p, 52 + 20 * i)
                cflags = struct.unpack_from("<h", p, 52 + 20 * i + 14)[0]
                corners.append({"x": cx, "y": cy, "flags": cflags})
            out["obs"].append({"name": names[-1] if names else "", "kind": okind, "layer": layer, "owner": owner,
                               "flags": flags, "width": width, "corners": corners})
        elif kind == TEXT:
            x, y = struct.unpack_from("<ii", p, 32)
            rot, owner = struct.unpack_from("<hh", p, 44)
            layer, flags = p[52], p[54]
            text = p[55:].split(b"\0")[0].decode("latin-1")
            out["texts"].append({"name": names[-1] if names else "", "x": x, "y": y, "rot": rot, "layer": layer,
                                 "owner": owner, "flags": flags, "text": text})
        elif kind == ERROR:
            out["errors"].append({"x": struct.unpack_from("<i", p, 0)[0], "y": struct.unpack_from("<i", p, 4)[0],
                                  "type": p[22]})
        names = []
        if kind == EOF:
            break
    return out


if __name__ == "__main__":
    json.dump(read(sys.argv[1]), sys.stdout)
