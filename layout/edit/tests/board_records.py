#!/usr/bin/python3
"""Reads the records of a board file that the editing tests compare, with nothing of the suite:
only the byte layouts (little-endian; each record an int16 kind, a uint16 length and the
payload; the Name records of a record's name fields come before it).

  read(path) -> {"comps": [...], "conns": [...], "obs": [...], "texts": [...], "errors": [...],
                 "inches_per_base": float}

Components: name, x, y, rotation, state, footprint. Connections: net, ends (comp, pin) and
corners (x, y, layer, width, flags). Obstacles: name, kind, layer, owner, flags, width and
corners (x, y, flags). Texts: name, x, y, rotation, layer, owner, flags, text.

  read(path, more=True) adds what a reader of the whole board needs: "syms" (footprints: name,
  pads with name, x, y and padstack), "nets" (their names), "levs" (layers: library name,
  spacing rules, flags, mirror layer), "thrus" (padstacks: name, a pad per layer with extents,
  shape, flags and rotation), "colours" (colour rules: class, sub-kind, layer, value with its
  hiding bits), the header's display "units" code and "datum"; a component's type, value, kinds
  (free via and test point bits) and box; an obstacle's net and box; a corner's via padstack;
  "sweeps" (the routing strategy records in file order, sweep 0 first: name, and per pass the via
  cost, retry cost, route limit and attempts) and "placement" (the placement strategy records:
  per pass the iterations and attempts).
"""

import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "boarddb", "files", "tests"))
from record_walk import records  # noqa: E402

NAME, DB, LEV, THRU, SYM, COMP, NET, CONN, OBS, TEXT, COLOUR, ERROR, EOF = 5, 2, 6, 7, 8, 10, 11, 12, 13, 14, 16, 19, 20
SF, PS = 3, 4


MORE = {"comps": ("type", "value", "kinds", "box"), "obs": ("net", "box"), "errors": ("flags",)}


def read(path, more=False):
    data = open(path, "rb").read()
    names = []
    out = {"comps": [], "conns": [], "obs": [], "texts": [], "errors": [], "syms": [], "nets": [], "levs": [],
           "thrus": [], "colours": [], "units": 0, "datum": (0, 0), "inches_per_base": 0.0, "sweeps": [],
           "placement": []}
    for kind, p in records(data):
        if kind == NAME:
            names.append(p[:-1].decode("latin-1"))
            continue
        if kind == DB:
            out["inches_per_base"] = struct.unpack_from("<d", p, 64)[0]
            out["datum"] = struct.unpack_from("<ii", p, 112)
            out["units"] = p[260]
        elif kind == SF:
            out["sweeps"].append({"name": p[0:32].split(b"\0")[0].decode("latin-1"), "via": list(p[44:49]),
                                  "retry": list(p[49:54]), "limit": list(p[54:59]), "attempts": list(p[59:64])})
        elif kind == PS:
            out["placement"].append({"iterations": list(struct.unpack_from("<12h", p, 48)),
                                     "attempts": list(struct.unpack_from("<12h", p, 72))})
        elif kind == COLOUR:
            out["colours"].append({"class": p[0], "sub": p[1], "layer": p[2],
                                   "value": struct.unpack_from("<I", p, 8)[0]})
        elif kind == LEV:
            out["levs"].append({"library": names[2] if len(names) > 2 else "",
                                "spacing": list(struct.unpack_from("<6i", p, 16)),
                                "flags": struct.unpack_from("<h", p, 48)[0], "mirror": p[50]})
        elif kind == THRU:
            pads = []
            for layer in range(31):
                at = 12 + 24 * layer
                pads.append({"ext": struct.unpack_from("<4i", p, at), "shape": p[at + 20], "flags": p[at + 21],
                             "rot": struct.unpack_from("<h", p, at + 22)[0]})
            out["thrus"].append({"name": names[0] if names else "", "pads": pads})
        elif kind == SYM:
            count = struct.unpack_from("<h", p, 8)[0]
            pads = []
            for i in range(count):
                x, y, ps = struct.unpack_from("<iih", p, 52 + 20 * i + 4)
                pads.append({"name": names[1 + i] if 1 + i < len(names) else str(i + 1), "x": x, "y": y, "ps": ps})
            out["syms"].append({"name": names[0] if names else "", "pads": pads})
        elif kind == NET:
            out["nets"].append(names[0] if names else "")
        elif kind == COMP:
            x, y = struct.unpack_from("<ii", p, 24)
            state, fp = struct.unpack_from("<Hh", p, 36)
            rot, kinds = struct.unpack_from("<hH", p, 44)
            out["comps"].append({"name": names[0] if names else "", "type": names[1] if len(names) > 1 else "",
                                 "value": names[2] if len(names) > 2 else "", "x": x, "y": y, "rot": rot,
                                 "state": state, "fp": fp, "kinds": kinds, "box": struct.unpack_from("<4i", p, 8)})
        elif kind == CONN:
            fc, tc, fpin, tpin, net, cflags = struct.unpack_from("<hhhhhH", p, 20)
            n = struct.unpack_from("<h", p, 34)[0]
            corners = []
            for i in range(n):
                cx, cy, w = struct.unpack_from("<iii", p, 36 + 20 * i)
                via, layer = p[36 + 20 * i + 12], p[36 + 20 * i + 13]
                flags = struct.unpack_from("<H", p, 36 + 20 * i + 14)[0]
                corners.append({"x": cx, "y": cy, "layer": layer, "width": w, "via": via, "flags": flags})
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
                               "net": net, "flags": flags, "width": width, "box": struct.unpack_from("<4i", p, 8),
                               "corners": corners})
        elif kind == TEXT:
            x, y = struct.unpack_from("<ii", p, 32)
            rot, owner = struct.unpack_from("<hh", p, 44)
            layer, flags = p[52], p[54]
            text = p[55:].split(b"\0")[0].decode("latin-1")
            out["texts"].append({"name": names[-1] if names else "", "x": x, "y": y, "rot": rot, "layer": layer,
                                 "owner": owner, "flags": flags, "text": text})
        elif kind == ERROR:
            out["errors"].append({"x": struct.unpack_from("<i", p, 0)[0], "y": struct.unpack_from("<i", p, 4)[0],
                                  "type": p[22], "flags": p[24]})
        names = []
        if kind == EOF:
            break
    if not more:
        for key in ("syms", "nets", "levs", "thrus", "colours", "units", "datum", "sweeps", "placement"):
            del out[key]
        for key, fields in MORE.items():
            for item in out[key]:
                for field in fields:
                    del item[field]
        for conn in out["conns"]:
            for corner in conn["corners"]:
                del corner["via"]
    return out


if __name__ == "__main__":
    json.dump(read(sys.argv[1]), sys.stdout)
