"""Reads an IPC-2581 export with lxml, independently of the writer, and compares it with what the
test took from the board records.

read_ipc2581.py check FILE EXPECTED.json
    FILE is the XML or a zip container holding it. EXPECTED lists the components (reference,
    origin in inches from the datum, mirrored flag, rotation in arc minutes, the board positions
    of their pins and their placement outline's corners), the nets with their pins, the pad
    centres and the line pieces of every layer (those marked required must be in the file; the
    others are compared when the file has them), the board outline's corners and the number of
    drill holes. Corner lists are the records' own: x, y and the corner's flags, a corner flagged
    0x04, 0x10 or 0x20 being the centre of an arc from the corner before it to the one after it
    (0x10 clockwise, 0x20 counter-clockwise, 0x04 alone the shorter way; an arc back to its start
    a full circle). Each package pin and outline, placed by its component's Xform (rotation,
    then mirror, then the location, as IPC-2581 composes them), must land on the board's.
    The stackup must hold the file's copper layers in their order, a dielectric between each two.
    Prints a summary as JSON; exits 1 on any difference.
read_ipc2581.py thermals FILE LAYER
    Prints "PIN reference pin" for each component pad and "VIA x y" (inches) for each via pad on
    the layer whose primitive is a thermal relief in the dictionary, one a line, sorted; and
    "RELIEF outer inner gap" (inches) for each thermal relief those pads use.
read_ipc2581.py pour FILE LAYER
    Prints "FEATURES n" for the features of the copper pour sets (geometry COPPER_POUR) on the
    layer, and "DOT x y diameter" (inches) for each of them that is a circle at a location.
read_ipc2581.py same A B
    Exits 0 when both exports hold the same document once time stamps are set aside.
"""
import json
import math
import re
import sys
import zipfile

from lxml import etree

NS = "{http://webstds.ipc.org/2581}"
TOL = 2e-5  # inches: the file's six decimals and the rounding of pad centres


def design_name(name):
    """Reverses the export's name mapping: "Q_" then bytes, "_XX" for a hex-coded byte."""
    if not name or not name.startswith("Q_"):
        return name
    out, i, s = bytearray(), 2, name
    while i < len(s):
        if s[i] == "_" and i + 2 < len(s):
            out.append(int(s[i + 1:i + 3], 16))
            i += 3
        else:
            out.append(ord(s[i]))
            i += 1
    return out.decode("latin-1")


def load(path):
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as z:
            names = z.namelist()
            return z.read(names[0]), names[0]
    with open(path, "rb") as f:
        return f.read(), None


def close(a, b):
    return abs(a - b) <= TOL


def match_points(got, want, label, problems):
    """Every wanted tuple matched by one got tuple within the tolerance, and nothing left over."""
    left = list(got)
    for w in want:
        hit = next((g for g in left if len(g) == len(w) and all(close(x, y) for x, y in zip(g, w))), None)
        if hit is None:
            problems.append(f"{label}: {w} not in the file")
        else:
            left.remove(hit)
    for g in left:
        problems.append(f"{label}: {g} in the file but not in the records")


def is_text(features):
    return features.find(NS + "UserSpecial") is not None


def clockwise_of(flags, start, centre, end):
    """The direction of a records' arc: its flag, else the shorter way round."""
    if flags & 0x10:
        return True
    if flags & 0x20:
        return False
    return (start[0] - centre[0]) * (end[1] - centre[1]) - (start[1] - centre[1]) * (end[0] - centre[0]) < 0


def corner_pieces(corners, width):
    """The pieces of a records' corner list: segments (x1, y1, x2, y2, width) and arcs (x1, y1,
    x2, y2, width, cx, cy, 1 when clockwise); a full circle is two half arcs."""
    out, i = [], 1
    while i < len(corners):
        a, c = corners[i - 1], corners[i]
        if c[2] & 0x34 and i + 1 < len(corners):
            e = corners[i + 1]
            cw = 1.0 if clockwise_of(c[2], a, c, e) else 0.0
            if close(a[0], e[0]) and close(a[1], e[1]):
                o = (2 * c[0] - a[0], 2 * c[1] - a[1])
                out.append((a[0], a[1], o[0], o[1], width, c[0], c[1], cw))
                a = o
            out.append((a[0], a[1], e[0], e[1], width, c[0], c[1], cw))
            i += 2
        else:
            out.append((a[0], a[1], c[0], c[1], width))
            i += 1
    return out


def outline_pieces(corners):
    """The pieces of a closed outline from its corners: no piece of no length, closed back to the
    first corner."""
    out = [p for p in corner_pieces(corners, 0) if not (len(p) == 5 and close(p[0], p[2]) and close(p[1], p[3]))]
    if out and not (close(out[-1][2], out[0][0]) and close(out[-1][3], out[0][1])):
        out.append((out[-1][2], out[-1][3], out[0][0], out[0][1], 0))
    return out


def step_pieces(steps, width):
    """The same pieces from a Polyline's or Polygon's steps."""
    out, prev = [], None
    for st in steps:
        name = etree.QName(st).localname
        if name not in ("PolyBegin", "PolyStepSegment", "PolyStepCurve"):
            continue
        p = (float(st.get("x")), float(st.get("y")))
        if name == "PolyStepSegment" and prev is not None:
            out.append((prev[0], prev[1], p[0], p[1], width))
        elif name == "PolyStepCurve" and prev is not None:
            out.append((prev[0], prev[1], p[0], p[1], width, float(st.get("centerX")), float(st.get("centerY")),
                        1.0 if st.get("clockwise") == "true" else 0.0))
        prev = p
    return out


def segments(features):
    out = []
    for shape in features:
        if is_text(shape):
            continue
        width = None
        for d in shape.iter(NS + "LineDesc"):
            width = float(d.get("lineWidth"))
        for line in shape.iter(NS + "Line"):
            out.append((float(line.get("startX")), float(line.get("startY")), float(line.get("endX")),
                        float(line.get("endY")), width))
        for arc in shape.iter(NS + "Arc"):
            out.append((float(arc.get("startX")), float(arc.get("startY")), float(arc.get("endX")),
                        float(arc.get("endY")), width, float(arc.get("centerX")), float(arc.get("centerY")),
                        1.0 if arc.get("clockwise") == "true" else 0.0))
        for poly in list(shape.iter(NS + "Polyline")) + list(shape.iter(NS + "Polygon")):
            out.extend(step_pieces(poly, width))
    return out


def arcs_on_their_circles(pieces, label, problems):
    for p in pieces:
        if len(p) == 8 and abs(math.hypot(p[0] - p[5], p[1] - p[6]) - math.hypot(p[2] - p[5], p[3] - p[6])) > 1e-5:
            problems.append(f"{label}: arc {p} off its circle")


def placed(xform, location, point):
    """A package point placed by its component: rotated (counter-clockwise degrees), then
    mirrored about the y axis, then moved to the location."""
    r = math.radians(xform["rotation"])
    x = point[0] * math.cos(r) - point[1] * math.sin(r)
    y = point[0] * math.sin(r) + point[1] * math.cos(r)
    if xform["mirror"]:
        x = -x
    return (x + location[0], y + location[1])


def check_placements(root, comps, want, problems):
    """Each component's package pins and outline, placed by the component, on the board's."""
    packages = {p.get("name"): p for p in root.iter(NS + "Package")}
    checked = 0
    for w in want["components"]:
        got = comps.get(w["ref"])
        if got is None or got["package"] not in packages:
            continue
        pkg = packages[got["package"]]
        loc = (got["x"], got["y"])
        pins = {design_name(p.get("number")): p for p in pkg.findall(NS + "Pin")}
        for name, x, y in w.get("pins", []):
            pin = pins.get(name)
            if pin is None:
                continue
            at = pin.find(NS + "Location")
            px, py = placed(got, loc, (float(at.get("x")), float(at.get("y"))))
            checked += 1
            if not (close(px, x) and close(py, y)):
                problems.append(f"{w['ref']} pin {name}: package places it at {px:.6f},{py:.6f}, the board at {x},{y}")
        if w.get("outline"):
            outline = pkg.find(NS + "Outline")
            poly = outline.find(NS + "Polygon") if outline is not None else None
            if poly is None:
                problems.append(f"{w['ref']}: package {got['package']} has no outline polygon")
                continue
            flip = got["mirror"]
            steps = []
            for st in step_pieces(poly, 0):
                a, b = placed(got, loc, st[0:2]), placed(got, loc, st[2:4])
                if len(st) == 8:
                    c = placed(got, loc, st[5:7])
                    steps.append((a[0], a[1], b[0], b[1], 0, c[0], c[1], (1.0 - st[7]) if flip else st[7]))
                else:
                    steps.append((a[0], a[1], b[0], b[1], 0))
            match_points(steps, outline_pieces([tuple(c) for c in w["outline"]]), f"{w['ref']} package outline",
                         problems)
    return checked


def check(path, expected_path):
    data, _ = load(path)
    root = etree.fromstring(data)
    want = json.load(open(expected_path))
    problems = []
    layers = {l.get("name"): l for l in root.iter(NS + "Layer")}
    for l in layers.values():
        if l.get("layerFunction") == "DRAWING":
            problems.append(f"layer {l.get('name')} has the function DRAWING")
    # Components: origin, side, rotation.
    comps = {}
    for c in root.iter(NS + "Component"):
        x = c.find(NS + "Xform")
        loc = c.find(NS + "Location")
        comps[design_name(c.get("refDes"))] = {
            "x": float(loc.get("x")), "y": float(loc.get("y")),
            "layer": design_name(c.get("layerRef")),
            "rotation": float(x.get("rotation", "0")) if x is not None else 0.0,
            "mirror": (x is not None and x.get("mirror") == "true"),
            "package": c.get("packageRef"),
        }
    pins_placed = check_placements(root, comps, want, problems)
    for w in want["components"]:
        got = comps.pop(w["ref"], None)
        if got is None:
            problems.append(f"component {w['ref']} missing")
            continue
        rotation = (-w["minutes"] if w["mirrored"] else w["minutes"]) / 60.0 % 360.0
        side = want["bottom"] if w["mirrored"] else want["top"]
        if not (close(got["x"], w["x"]) and close(got["y"], w["y"])):
            problems.append(f"component {w['ref']} at {got['x']},{got['y']}, records {w['x']},{w['y']}")
        if abs(got["rotation"] - rotation) > 0.01 or got["mirror"] != w["mirrored"] or got["layer"] != side:
            problems.append(f"component {w['ref']} placed {got}, records {rotation} {w['mirrored']} {side}")
    for extra in comps:
        problems.append(f"component {extra} not in the records")
    # Nets with their pins.
    nets = {}
    for n in root.iter(NS + "LogicalNet"):
        nets[design_name(n.get("name"))] = sorted(
            [design_name(p.get("componentRef")), design_name(p.get("pin"))] for p in n.iter(NS + "PinRef"))
    for name, pins in want["nets"].items():
        if nets.get(name) != sorted(pins):
            problems.append(f"net {name}: file {nets.get(name)}, records {sorted(pins)}")
    for extra in set(nets) - set(want["nets"]):
        problems.append(f"net {extra} not in the records")
    # Pads and tracks per copper layer, and the holes.
    summary = {"components": len(want["components"]), "nets": len(nets), "pads": {}, "tracks": {}, "holes": 0,
               "pour_strokes": {}, "pour_nets": {}, "pour_least_width": {}, "texts": {}}
    by_layer_pads, by_layer_tracks, by_layer_dots = {}, {}, {}
    for lf in root.iter(NS + "LayerFeature"):
        layer = design_name(lf.get("layerRef"))
        for pad in lf.iter(NS + "Pad"):
            loc = pad.find(NS + "Location")
            by_layer_pads.setdefault(layer, []).append((float(loc.get("x")), float(loc.get("y"))))
        for st in lf.iter(NS + "Set"):
            texts = [f for f in st.iter(NS + "Features") if is_text(f)]
            summary["texts"][layer] = summary["texts"].get(layer, 0) + len(texts)
            for f in texts:
                for line in f.find(NS + "UserSpecial"):
                    if line.tag != NS + "Line" or line.find(NS + "LineDesc") is None:
                        problems.append(f"text on {layer}: a stroke that is no Line with its width")
            for f in st.iter(NS + "Features"):
                circle, loc = f.find(NS + "Circle"), f.find(NS + "Location")
                if circle is not None and loc is not None and st.get("geometry") != "COPPER_POUR":
                    by_layer_dots.setdefault(layer, []).append(
                        (float(loc.get("x")), float(loc.get("y")), float(circle.get("diameter"))))
            strokes = segments(st.iter(NS + "Features"))
            if st.get("geometry") == "COPPER_POUR":
                summary["pour_strokes"][layer] = summary["pour_strokes"].get(layer, 0) + len(strokes)
                summary["pour_nets"][layer] = design_name(st.get("net"))
                widths = [p[4] for p in strokes if p[4] is not None]
                if widths:
                    least = min(widths + [summary["pour_least_width"].get(layer, widths[0])])
                    summary["pour_least_width"][layer] = least
            else:
                by_layer_tracks.setdefault(layer, []).extend(strokes)
        summary["holes"] += len(list(lf.iter(NS + "Hole")))
    file_layers = {design_name(n) for n in layers}
    for layer, w in want["layers"].items():
        if layer not in file_layers:
            if w["required"]:
                problems.append(f"layer {layer} is not in the file")
            continue
        match_points(by_layer_pads.get(layer, []), [tuple(p) for p in w["pads"]], f"pad on {layer}", problems)
        wanted = [p for t in w["tracks"] for p in corner_pieces([tuple(c) for c in t["corners"]], t["width"])]
        match_points(by_layer_tracks.get(layer, []), wanted, f"track on {layer}", problems)
        arcs_on_their_circles(by_layer_tracks.get(layer, []), f"track on {layer}", problems)
        match_points(by_layer_dots.get(layer, []), [tuple(d) for d in w["dots"]], f"dot on {layer}", problems)
        summary["pads"][layer] = len(by_layer_pads.get(layer, []))
        summary["tracks"][layer] = len(by_layer_tracks.get(layer, []))
    for layer in set(by_layer_pads) | set(by_layer_tracks):
        if (by_layer_pads.get(layer) or by_layer_tracks.get(layer)) and layer not in want["layers"]:
            problems.append(f"features on {layer}, a layer the records do not expect them on")
    for layer, count in want.get("texts", {}).items():
        if summary["texts"].get(layer, 0) != count:
            problems.append(f"{summary['texts'].get(layer, 0)} texts on {layer}, records {count}")
    if summary["holes"] != want["holes"]:
        problems.append(f"{summary['holes']} holes, records {want['holes']}")
    summary["pins_placed"] = pins_placed
    # Every package pin says how it is mounted, as its type does.
    mounts = {"THRU": "THROUGH_HOLE_PIN", "SURFACE": "SURFACE_MOUNT_PIN"}
    summary["pin_mounts"] = {}
    for pkg in root.iter(NS + "Package"):
        for pin in pkg.findall(NS + "Pin"):
            mount = pin.get("mountType")
            summary["pin_mounts"][mount] = summary["pin_mounts"].get(mount, 0) + 1
            if mount != mounts.get(pin.get("type")):
                problems.append(f"package {pkg.get('name')} pin {pin.get('number')}: type {pin.get('type')}, "
                                f"mount type {mount}")
    # The profile: the board outline, arcs as arcs.
    profile = root.find(f".//{NS}Profile//{NS}Polygon")
    if want.get("profile"):
        got = step_pieces(profile, 0) if profile is not None else []
        match_points(got, outline_pieces([tuple(c) for c in want["profile"]]), "profile", problems)
        arcs_on_their_circles(got, "profile", problems)
        summary["profile_arcs"] = sum(1 for p in got if len(p) == 8)
    # Physical nets: each one a logical net, each point on a copper layer of the file.
    copper = {n for n, l in layers.items() if l.get("layerFunction") in ("CONDUCTOR", "PLANE")}
    summary["physical_points"] = {}
    for pn in root.iter(NS + "PhyNet"):
        name = design_name(pn.get("name"))
        if name not in nets:
            problems.append(f"physical net {name} is no logical net")
        points = list(pn.iter(NS + "PhyNetPoint"))
        summary["physical_points"][name] = len(points)
        for pt in points:
            if pt.get("layerRef") not in copper:
                problems.append(f"physical net {name}: point on {pt.get('layerRef')}, not a copper layer")
    stack = [s.get("layerOrGroupRef") for s in root.iter(NS + "StackupLayer")]
    summary["stackup"] = [design_name(s) for s in stack]
    for s in stack:
        if s not in layers:
            problems.append(f"stackup layer {s} has no Layer element")
    # The stack holds the copper layers top to bottom as the file lists them, one dielectric
    # between each two, and every copper side and plane of the records.
    functions = [layers[s].get("layerFunction") if s in layers else None for s in stack]
    copper_stack = [s for s, f in zip(stack, functions) if f in ("CONDUCTOR", "PLANE")]
    copper_file = [n for n, l in layers.items() if l.get("layerFunction") in ("CONDUCTOR", "PLANE")]
    if copper_stack != copper_file:
        problems.append(f"stackup copper {copper_stack}, file copper {copper_file}")
    between = [f for f in functions if f in ("CONDUCTOR", "PLANE", "DIELCORE", "DIELPREG")]
    for a, b in zip(between, between[1:]):
        if (a in ("CONDUCTOR", "PLANE")) == (b in ("CONDUCTOR", "PLANE")):
            problems.append(f"stackup {summary['stackup']}: copper and dielectrics do not alternate")
            break
    for layer, w in want["layers"].items():
        if w["required"] and layer not in summary["stackup"]:
            problems.append(f"layer {layer} is not in the stackup")
    # Package drawings: the markings of each package's silkscreen and assembly drawing; every
    # arc of their lines starts and ends on one circle about its centre.
    summary["package_drawings"] = {}
    for pkg in root.iter(NS + "Package"):
        counts = {}
        for part in ("SilkScreen", "AssemblyDrawing"):
            markings = [m for d in pkg.findall(NS + part) for m in d.findall(NS + "Marking")]
            counts[part] = len(markings)
            for m in markings:
                for line in m.iter(NS + "Polyline"):
                    prev = None
                    for step in line:
                        if step.tag == NS + "PolyStepCurve" and prev is not None:
                            cx, cy = float(step.get("centerX")), float(step.get("centerY"))
                            x, y = float(step.get("x")), float(step.get("y"))
                            if abs(math.hypot(prev[0] - cx, prev[1] - cy) - math.hypot(x - cx, y - cy)) > 1e-5:
                                problems.append(f"package {pkg.get('name')}: {part} arc off its circle")
                        if step.get("x") is not None:
                            prev = (float(step.get("x")), float(step.get("y")))
        if pkg.find(NS + "AssemblyDrawing") is None:
            problems.append(f"package {pkg.get('name')} has no assembly drawing")
        if any(counts.values()):
            summary["package_drawings"][design_name(pkg.get("name"))] = \
                f"silk {counts['SilkScreen']} assembly {counts['AssemblyDrawing']}"
    summary["problems"] = problems
    print(json.dumps(summary, indent=1))
    return 1 if problems else 0


STAMP = re.compile(rb'="\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[^"]*"')


def same(a, b):
    da, _ = load(a)
    db, _ = load(b)
    na, nb = STAMP.sub(b'="T"', da), STAMP.sub(b'="T"', db)
    if na != nb:
        print("the documents differ")
        return 1
    print("same document,", len(na), "bytes")
    return 0


def count(path):
    """Per layer of the file's layer features: its pads of pins, its pads of vias (sets used for
    vias) and its other features (lines, outlines, texts), counted over all its sets, as JSON."""
    data, _ = load(path)
    root = etree.fromstring(data)
    out = {}
    for feature in root.iter(NS + "LayerFeature"):
        layer = design_name(feature.get("layerRef"))
        entry = out.setdefault(layer, {"pads": 0, "vias": 0, "features": 0})
        for s in feature.iter(NS + "Set"):
            entry["vias" if s.get("padUsage") == "VIA" else "pads"] += len(s.findall(NS + "Pad"))
            entry["features"] += len(s.findall(NS + "Features"))
    print(json.dumps(out, sort_keys=True))
    return 0


def pour(path, layer):
    data, _ = load(path)
    root = etree.fromstring(data)
    features, lines = 0, []
    for lf in root.iter(NS + "LayerFeature"):
        if design_name(lf.get("layerRef")) != layer:
            continue
        for st in lf.iter(NS + "Set"):
            if st.get("geometry") != "COPPER_POUR":
                continue
            for f in st.findall(NS + "Features"):
                features += 1
                circle, loc = f.find(NS + "Circle"), f.find(NS + "Location")
                if circle is not None and loc is not None:
                    lines.append("DOT %.6f %.6f %.6f" % (float(loc.get("x")), float(loc.get("y")),
                                                        float(circle.get("diameter"))))
    print("FEATURES %d" % features)
    print("\n".join(lines))
    return 0


def thermals(path, layer):
    data, _ = load(path)
    root = etree.fromstring(data)
    thermal = {e.get("id"): e.find(NS + "Thermal") for e in root.iter(NS + "EntryStandard")
               if e.find(NS + "Thermal") is not None}
    lines, used = [], set()
    for lf in root.iter(NS + "LayerFeature"):
        if lf.get("layerRef") != layer:
            continue
        for pad in lf.iter(NS + "Pad"):
            ref = pad.find(NS + "StandardPrimitiveRef")
            if ref is None or ref.get("id") not in thermal:
                continue
            used.add(ref.get("id"))
            pin = pad.find(NS + "PinRef")
            if pin is not None:
                lines.append("PIN %s %s" % (design_name(pin.get("componentRef")), design_name(pin.get("pin"))))
            else:
                at = pad.find(NS + "Location")
                lines.append("VIA %.4f %.4f" % (float(at.get("x")), float(at.get("y"))))
    for ident in used:
        t = thermal[ident]
        lines.append("RELIEF %.6f %.6f %.6f" % (float(t.get("outerDiameter")), float(t.get("innerDiameter")),
                                                float(t.get("gap", "0"))))
    print("\n".join(sorted(lines)))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "thermals":
        sys.exit(thermals(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "pour":
        sys.exit(pour(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "count":
        sys.exit(count(sys.argv[2]))
    sys.exit(same(sys.argv[2], sys.argv[3]))
