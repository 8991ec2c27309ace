#!/usr/bin/env python3
"""The day walk's reader of a saved board, with nothing of the suite but the record layouts
(layout/edit/tests/board_records.py reads the records): what each step needs of the board.

usage:
  day_board.py list BOARD            one line per thing the board step works on:
      outline L B R T                the board outline's box
      part NAME X Y ROT L B R T      a part (not a free via) with its extents' box
      conn ID NET X1 Y1 X2 Y2 ROUTED VIAS WIDTHS
                                     a connection from its first to its last corner; ROUTED 1 when
                                     every segment lies on a layer, VIAS the vias on it, WIDTHS
                                     the distinct widths of its routed segments
      pour NET LAYER L B R T         a copper pour with its net's name
      pad COMP.PIN X Y NET           a pad's centre and its net (- for none)
      net NAME COMP.PIN ...          a net and the pins its connections join
  day_board.py check BOARD NETLIST   the routed board's faults, one a line, then "ok" when there
                                     is none: parts inside the outline and apart, every connection
                                     routed, the board's nets those of the layout netlist, and the
                                     copper of different nets (pads, tracks, vias) no closer than
                                     the layers' spacing (shapely)
  day_board.py nets BOARD            the board's nets as layout netlist lines
                                     (*NET "NAME"  REF."PIN" ...), one per net of two or more
                                     pins, free vias and test points left out, for
                                     schematic_nets.py to compare with a schematic
  day_board.py parts BOARD           one line per component (free vias and test points left out):
                                     reference designator and value
  day_board.py same BOARD NETLIST.asc|OTHER.qel
                                     "same" and the board's components and nets when they equal
                                     the other's, else both, and exit code 1. A component is its
                                     name and its footprint's name (a component's own copy of a
                                     footprint, "FOOTPRINT_COMPONENT", counts as the footprint it
                                     copies); a net the set of "COMPONENT.PAD" its connections end
                                     on, the pad named as the footprint names it. Against a
                                     netlist the new-board wizard's tooling holes
                                     (MOUNTING_HOLE_* on TOOL_*) are set aside, each listed
                                     as "tooling NAME FOOTPRINT"
"""
import math
import numbers
import os
import re
import sys
import warnings
from itertools import combinations

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "layout", "edit", "tests"))
sys.path.insert(0, os.path.join(here, "..", "tests"))
from board_records import read as read_records  # noqa: E402

OUTLINE, POUR = 4, 18
MIRRORED, FREE_KINDS, FREE_VIA_OR_TEST_POINT = 0x200, 0x7, 0x3
TURN = 21600  # arc minutes
ROUND, SQUARE, OBLONG, RECTANGLE, OVAL = 1, 2, 3, 4, 5
PAD_OFF = 0x40


def use_shapely():
    """The geometry of the copper checks; the other commands need nothing beyond the standard library."""
    global LineString, Point, Polygon, box, STRtree
    from shapely.geometry import LineString, Point, Polygon, box
    from shapely.strtree import STRtree


def read(path):
    board = read_records(path, more=True)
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
        out.append("outline %d %d %d %d" % tuple(o))
    for c in parts(board):
        out.append("part %s %d %d %d %d %d %d %d" % ((c["name"], c["x"], c["y"], c["rot"]) + tuple(c["box"])))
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
            out.append("pour %s %d %d %d %d %d" % ((net_name(board, o["net"]) or "-", o["layer"]) + tuple(o["box"])))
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
            pad_net[tuple(end)] = c["net"]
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


# What the annotation and restart steps compare.

def net_lines(board):
    """The board's nets as layout netlist lines, pins by number, free vias and test points left out."""
    comps, nets = board["comps"], board["nets"]
    pins = {}
    for c in board["conns"]:
        for comp, pin in (c["from"], c["to"]):
            special = 1 <= comp <= len(comps) and comps[comp - 1]["kinds"] & FREE_VIA_OR_TEST_POINT
            if 1 <= comp <= len(comps) and not special and 1 <= c["net"] <= len(nets):
                pins.setdefault(nets[c["net"] - 1], set()).add('%s."%d"' % (comps[comp - 1]["name"], pin))
    return ['*NET "%s"  %s' % (name, "  ".join(sorted(p))) for name, p in sorted(pins.items()) if len(p) > 1]


def part_lines(board):
    return sorted("%s %s" % (c["name"], c["value"]) for c in board["comps"]
                  if not c["kinds"] & FREE_VIA_OR_TEST_POINT)


def components_and_nets(path):
    """The board's components ("NAME FOOTPRINT") and its nets (sets of COMP.PAD, two or more)."""
    board = read(path)

    def footprint(c):
        f = c["fp"]
        text = board["syms"][f - 1]["name"] if 1 <= f <= len(board["syms"]) else "?"
        return text[:-len(c["name"]) - 1] if text.endswith("_" + c["name"]) else text

    by_net = {}
    for c in board["conns"]:
        for end in (c["from"], c["to"]):
            name = pin_name(board, *end)
            if name:
                by_net.setdefault(c["net"], set()).add(name)
    return ({"%s %s" % (c["name"], footprint(c)) for c in board["comps"]},
            {frozenset(n) for n in by_net.values() if len(n) > 1})


def netlist_components(asc):
    text = open(asc, encoding="latin-1").read()
    return {"%s %s" % m for m in re.findall(r'^\*COMP (\S+) "[^"]*" Footprint="([^"]*)"', text, re.M)}


def same(qel, other):
    from schematic_nets import layout_nets

    comps, nets = components_and_nets(qel)
    if other.lower().endswith(".qel"):
        want_comps, want_nets = components_and_nets(other)
    else:
        # The new-board wizard's tooling holes stand beside the netlist's parts.
        want_comps, want_nets = netlist_components(other), layout_nets(other)
        tooling = {c for c in comps if c.startswith("MOUNTING_HOLE_") and " TOOL_" in c}
        comps = comps - tooling
        for c in sorted(tooling):
            print("tooling", c)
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


def main(argv):
    arguments = {"list": 3, "check": 4, "nets": 3, "parts": 3, "same": 4}
    if len(argv) < 2 or arguments.get(argv[1]) != len(argv):
        sys.stderr.write(__doc__)
        return 2
    what = argv[1]
    if what == "same":
        return same(argv[2], argv[3])
    if what in ("list", "check"):
        use_shapely()
    board = read(argv[2])
    if what == "list":
        print("\n".join(list_board(board)))
    elif what == "check":
        faults = check_board(board, argv[3])
        print("\n".join(faults) if faults else "ok")
    elif what == "nets":
        print("\n".join(net_lines(board)))
    else:
        print("\n".join(part_lines(board)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
