#!/usr/bin/env python3
"""Reads a saved board with nothing of the suite but the record layouts (each record an int16
kind, a uint16 length and the payload; the Name records of a record's name fields before it)
and tells what the designer's day needs of it.

usage:
  board_copper.py list BOARD            one line per thing the walk works on:
      outline L B R T                   the board outline's box
      part NAME X Y ROT L B R T         a part (not a free via) with its extents' box
      conn ID NET X1 Y1 X2 Y2 ROUTED VIAS WIDTHS
                                        a connection from its first to its last corner; ROUTED 1
                                        when every segment lies on a layer, VIAS the vias on it,
                                        WIDTHS the distinct widths of its routed segments
      pour NET LAYER L B R T            a copper pour with its net's name
      pad COMP.PIN X Y NET              a pad's centre and its net (- for none)
      net NAME COMP.PIN ...             a net and the pins its connections join
  board_copper.py check BOARD NETLIST   the checks of the routed board, one line per fault, then
                                        "ok" when there is none: parts inside the outline and
                                        apart, every connection routed, the board's nets those of
                                        the layout netlist, and the copper of different nets (pads,
                                        tracks, vias) no closer than the layers' spacing (shapely)
"""
import math
import numbers
import os
import re
import struct
import sys
import warnings
from itertools import combinations

from shapely.geometry import LineString, Point, Polygon, box
from shapely.strtree import STRtree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "boarddb", "files",
                                "tests"))
from record_walk import records  # noqa: E402

DB, NAME, LEV, THRU, SYM, COMP, NET, CONN, OBS, EOF = 2, 5, 6, 7, 8, 10, 11, 12, 13, 20
OUTLINE, POUR = 4, 18
MIRRORED, FREE_KINDS = 0x200, 0x7
TURN = 21600  # arc minutes
ROUND, SQUARE, OBLONG, RECTANGLE, OVAL = 1, 2, 3, 4, 5
PAD_OFF = 0x40


def read(path):
    board = {"layers": 0, "levs": [], "thrus": [], "syms": [], "comps": [], "nets": [], "conns": [], "obs": []}
    names = []
    for kind, p in records(open(path, "rb").read()):
        if kind == NAME:
            names.append(p[:-1].decode("latin-1"))
            continue
        if kind == DB:
            board["layers"] = struct.unpack_from("<h", p, 128)[0]
        elif kind == LEV:
            board["levs"].append({"library": names[2] if len(names) > 2 else "",
                                  "spacing": list(struct.unpack_from("<6i", p, 16)),
                                  "flags": struct.unpack_from("<h", p, 48)[0], "mirror": p[50]})
        elif kind == THRU:
            pads = []
            for layer in range(31):
                at = 12 + 24 * layer
                ext = struct.unpack_from("<4i", p, at)
                pads.append({"ext": ext, "shape": p[at + 20], "flags": p[at + 21],
                             "rot": struct.unpack_from("<h", p, at + 22)[0]})
            board["thrus"].append({"name": names[0] if names else "", "pads": pads})
        elif kind == SYM:
            count = struct.unpack_from("<h", p, 8)[0]
            pads = []
            for i in range(count):
                x, y, ps = struct.unpack_from("<iih", p, 52 + 20 * i + 4)
                pads.append({"name": names[1 + i] if 1 + i < len(names) else str(i + 1), "x": x, "y": y, "ps": ps})
            board["syms"].append({"name": names[0] if names else "", "pads": pads})
        elif kind == COMP:
            x, y = struct.unpack_from("<ii", p, 24)
            state, fp = struct.unpack_from("<Hh", p, 36)
            rot, kinds = struct.unpack_from("<hH", p, 44)
            board["comps"].append({"name": names[0] if names else "", "x": x, "y": y, "rot": rot, "state": state,
                                   "fp": fp, "kinds": kinds, "box": struct.unpack_from("<4i", p, 8)})
        elif kind == NET:
            board["nets"].append(names[0] if names else "")
        elif kind == CONN:
            fc, tc, fpin, tpin, net = struct.unpack_from("<hhhhh", p, 20)
            n = struct.unpack_from("<h", p, 34)[0]
            corners = []
            for i in range(n):
                at = 36 + 20 * i
                cx, cy, w = struct.unpack_from("<iii", p, at)
                corners.append({"x": cx, "y": cy, "width": w, "via": p[at + 12], "layer": p[at + 13]})
            board["conns"].append({"net": net, "from": (fc, fpin), "to": (tc, tpin), "corners": corners})
            continue  # the names before a connection belong to the record after it
        elif kind == OBS:
            layer, okind = p[32], p[33]
            net = struct.unpack_from("<h", p, 38)[0]
            n = struct.unpack_from("<h", p, 46)[0]
            corners = [struct.unpack_from("<ii", p, 52 + 20 * i) for i in range(n)]
            board["obs"].append({"kind": okind, "layer": layer, "net": net, "box": struct.unpack_from("<4i", p, 8),
                                 "corners": corners})
        names = []
        if kind == EOF:
            break
    board["copper"] = copper_layers(board)
    return board


def net_name(board, net):
    return board["nets"][net - 1] if 1 <= net <= len(board["nets"]) else ""


def outline(board):
    for o in board["obs"]:
        if o["kind"] == OUTLINE:
            return o["box"]
    return None


def parts(board):
    return [c for c in board["comps"] if not c["kinds"] & FREE_KINDS]


def pin_name(board, comp, pin):
    """COMP.PIN of a connection end (a 1-based component and pad), or None for a node."""
    if not 1 <= comp <= len(board["comps"]):
        return None
    c = board["comps"][comp - 1]
    pads = board["syms"][c["fp"] - 1]["pads"] if 1 <= c["fp"] <= len(board["syms"]) else []
    return "%s.%s" % (c["name"], pads[pin - 1]["name"] if 1 <= pin <= len(pads) else pin)


def board_nets(board):
    nets = {}
    for c in board["conns"]:
        for end in (c["from"], c["to"]):
            pin = pin_name(board, *end)
            if pin:
                nets.setdefault(net_name(board, c["net"]), set()).add(pin)
    return nets


def routed(conn):
    return all(k["layer"] for k in conn["corners"][:-1])


def list_board(board):
    out, seen = [], set()
    o = outline(board)
    if o:
        out.append("outline %d %d %d %d" % o)
    for c in parts(board):
        out.append("part %s %d %d %d %d %d %d %d" % ((c["name"], c["x"], c["y"], c["rot"]) + c["box"]))
    for i, c in enumerate(board["conns"], 1):
        k = c["corners"]
        if len(k) < 2:
            continue
        widths = sorted({x["width"] for x in k[:-1] if x["layer"]})
        out.append("conn %d %s %d %d %d %d %d %d %s" % (
            i, net_name(board, c["net"]) or "-", k[0]["x"], k[0]["y"], k[-1]["x"], k[-1]["y"], routed(c),
            sum(1 for x in k if x["via"]), ",".join(map(str, widths)) or "-"))
    for o in board["obs"]:
        if o["kind"] == POUR:
            out.append("pour %s %d %d %d %d %d" % ((net_name(board, o["net"]) or "-", o["layer"]) + o["box"]))
    for what, net, _, shape in copper(board):
        if what[0] == "pad" and shape.area:
            label = "%s.%s" % what[1:]
            if label not in seen:
                seen.add(label)
                c = shape.centroid
                out.append("pad %s %d %d %s" % (label, round(c.x), round(c.y),
                                                net_name(board, net) if isinstance(net, int) else "-"))
    for name, pins in sorted(board_nets(board).items()):
        out.append("net %s %s" % (name, " ".join(sorted(pins))))
    return out


def netlist_nets(path):
    """The nets of a layout netlist with their pins: the *NET lines that list pins, and the
    lines after them that go on listing pins."""
    nets, current = {}, None
    for line in open(path, encoding="latin-1"):
        words = line.split()
        if not words:
            current = None
            continue
        if words[0] == "*NET":
            m = re.match(r'\*NET\s+"([^"]*)"(.*)', line.strip())
            if not m:
                current = None
                continue
            current = m.group(1)
            pins = m.group(2).split()
        elif words[0].startswith("*"):
            current = None
            continue
        elif current:
            pins = words
        else:
            continue
        for pin in pins:
            comp, _, number = pin.partition(".")
            nets.setdefault(current, set()).add("%s.%s" % (comp, number.strip('"')))
    return {name: pins for name, pins in nets.items() if len(pins) > 1}


def pad_shape(pad, x, y, turn, mirrored):
    """The copper of a padstack's pad on one layer at (x, y), turned by `turn` arc minutes."""
    left, bottom, right, top = pad["ext"]
    if pad["shape"] == ROUND:
        shape = Point((right - left) / 2, (top - bottom) / 2).buffer((right + left) / 2, 64)
    elif pad["shape"] in (OBLONG, OVAL):
        w, h = right + left, top + bottom
        r = min(w, h) / 2
        cx, cy = (right - left) / 2, (top - bottom) / 2
        if w >= h:
            shape = LineString([(cx - w / 2 + r, cy), (cx + w / 2 - r, cy)]).buffer(r, 64)
        else:
            shape = LineString([(cx, cy - h / 2 + r), (cx, cy + h / 2 - r)]).buffer(r, 64)
    else:  # squares, rectangles and whatever else: the box of the pad
        shape = box(-left, -bottom, right, top)
    angle = (pad["rot"] + turn) * 2 * math.pi / TURN
    ca, sa = math.cos(angle), math.sin(angle)
    sign = -1 if mirrored else 1
    coords = shape.exterior.coords if shape.geom_type == "Polygon" else []
    return Polygon([(x + sign * (px * ca - py * sa), y + px * sa + py * ca) for px, py in coords])


def copper_layers(board):
    """The outer layers, and the inner ones that carry a track or a pour: the layers a two-layer
    board's copper is made of (the template's inner and plane layers stand unused)."""
    layers = {i for i, lev in enumerate(board["levs"]) if lev["library"] in ("TOP", "BOT")}
    layers |= {k["layer"] for c in board["conns"] for k in c["corners"][:-1] if k["layer"]}
    layers |= {o["layer"] for o in board["obs"] if o["kind"] == POUR and o["layer"]}
    return layers


def padstack_layers(board, ps):
    if not 1 <= ps <= len(board["thrus"]):
        return {}
    pads = board["thrus"][ps - 1]["pads"]
    return {layer: pads[layer] for layer in sorted(board["copper"])
            if layer < len(pads) and pads[layer]["shape"] and not pads[layer]["flags"] & PAD_OFF}


def copper(board):
    """(what, net, layer, shape) for every pad, track segment and via."""
    items = []
    pad_net = {}
    for c in board["conns"]:
        for end in (c["from"], c["to"]):
            pad_net[end] = c["net"]
    for ci, c in enumerate(board["comps"], 1):
        if not 1 <= c["fp"] <= len(board["syms"]):
            continue
        mirrored = bool(c["state"] & MIRRORED)
        angle = c["rot"] * 2 * math.pi / TURN
        ca, sa = math.cos(angle), math.sin(angle)
        for pi, pad in enumerate(board["syms"][c["fp"] - 1]["pads"], 1):
            px = -pad["x"] if mirrored else pad["x"]
            x, y = c["x"] + px * ca - pad["y"] * sa, c["y"] + px * sa + pad["y"] * ca
            net = pad_net.get((ci, pi), "pad %d.%d" % (ci, pi))
            for layer, shape in padstack_layers(board, pad["ps"]).items():
                if mirrored and layer <= len(board["levs"]) and board["levs"][layer]["mirror"]:
                    layer = board["levs"][layer]["mirror"]
                items.append((("pad", c["name"], pad["name"]), net, layer,
                              pad_shape(shape, x, y, c["rot"], mirrored)))
    for ci, c in enumerate(board["conns"], 1):
        k = c["corners"]
        for i in range(len(k) - 1):
            if k[i]["layer"]:
                a, b = (k[i]["x"], k[i]["y"]), (k[i + 1]["x"], k[i + 1]["y"])
                line = LineString([a, b]) if a != b else Point(a)
                items.append((("track", ci, i), c["net"], k[i]["layer"], line.buffer(k[i]["width"] / 2, 64)))
        for i, corner in enumerate(k):
            for layer, shape in padstack_layers(board, corner["via"]).items():
                items.append((("via", ci, i), c["net"], layer, pad_shape(shape, corner["x"], corner["y"], 0, False)))
    return items


def spacing(board, layer):
    """The smallest of the layer's spacing rules (the record of layer L follows layer 0's)."""
    levs = board["levs"]
    values = [v for v in (levs[layer]["spacing"] if layer < len(levs) else []) if 0 < v < 0x7FFFFFFF]
    return min(values) if values else 0


def check_board(board, netlist):
    faults = []
    o = outline(board)
    placed = parts(board)
    if o is None:
        faults.append("no board outline")
    for c in placed:
        b = c["box"]
        if o and not (b[0] >= o[0] and b[1] >= o[1] and b[2] <= o[2] and b[3] <= o[3]):
            faults.append("part %s outside the outline" % c["name"])
    for a, b in combinations(placed, 2):
        if box(*a["box"]).intersection(box(*b["box"])).area > 0:
            faults.append("parts %s and %s overlap" % (a["name"], b["name"]))
    for i, c in enumerate(board["conns"], 1):
        if not routed(c):
            faults.append("connection %d of %s unrouted" % (i, net_name(board, c["net"])))
    nets, wanted = board_nets(board), netlist_nets(netlist)
    for name in sorted(set(nets) | set(wanted)):
        if nets.get(name, set()) != wanted.get(name, set()):
            faults.append("net %s: board %s, netlist %s" % (name, sorted(nets.get(name, [])),
                                                            sorted(wanted.get(name, []))))
    items = copper(board)
    shapes = [s for _, _, _, s in items]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # the tree's interface changes with shapely 2
        tree = STRtree(shapes)
    index = {id(s): i for i, s in enumerate(shapes)}
    reach = max((spacing(board, layer) for layer in board["copper"]), default=0)
    for i, (what, net, layer, shape) in enumerate(items):
        for other in tree.query(shape.buffer(reach)):
            j = int(other) if isinstance(other, numbers.Integral) or hasattr(other, "dtype") else index[id(other)]
            if j <= i:
                continue
            what2, net2, layer2, _ = items[j]
            if layer2 != layer or net2 == net:
                continue
            if what[0] == what2[0] == "pad" and what[1] == what2[1]:
                continue  # the footprint's own pads keep the footprint's spacing
            gap = shape.distance(shapes[j])
            need = spacing(board, layer)
            if gap + 2 < need:
                faults.append("%s and %s on layer %d: %.0f apart, %d needed" % (what, what2, layer, gap, need))
    return faults


def main(argv):
    if len(argv) < 3 or argv[1] not in ("list", "check") or (argv[1] == "check" and len(argv) < 4):
        sys.exit(__doc__)
    board = read(argv[2])
    if argv[1] == "list":
        print("\n".join(list_board(board)))
        return
    faults = check_board(board, argv[3])
    print("\n".join(faults) if faults else "ok")


if __name__ == "__main__":
    main(sys.argv)
