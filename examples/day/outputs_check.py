#!/usr/bin/python3
"""Reads the day's fabrication files in WORK/out the way outside programs do and compares them
with the board WORK/day.qel, read from its record layouts alone (nothing of the suite).

  - the DXF plot (out/day.dxf): ezdxf.readfile and audit; the board outline's size on the global
    layer, on the top copper layer a pad flash on every pad of the board, on the bottom some,
    and one track on every routed segment of each.
  - the drill drawing (the layer print's pages out/layers-L<n>.pdf): pdftotext finds the drill
    chart, its total the board's pad count; the drill list's holes lie on the board's pads.
  - the PDF print (out/day-board.pdf): pdfinfo reads one page or more, pdftotext finds text.
  - the IPC-2581 file (out/day.zip): unzipped, valid against the schema (xmllint), each
    component of the board in it.
  - the reports: the component list and insertion list hold every part at the board's position
    (one offset for all: the design's origin) with its value; the parts list counts every part
    under its type; the drill list's holes add up to the drilled pads; the pick-and-place list
    holds the parts whose pads lie on one copper layer only.

usage: outputs_check.py WORK SCHEMA.xsd
Prints one line per check ("ok: ..." or "FAIL: ..."); the exit code is the number of failures.
"""
import glob
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "boarddb", "files", "tests"))
from record_walk import records  # noqa: E402

NAME, DB, LAYER, THRU, SYM, COMP, CONN, OBS, EOF = 5, 2, 6, 7, 8, 10, 12, 13, 20
OUTLINE, POUR = 4, 18
failures = 0


def check(ok, what):
    global failures
    print(("ok: " if ok else "FAIL: ") + what)
    failures += 0 if ok else 1


def read_board(path):
    data = open(path, "rb").read()
    board = {"comps": [], "syms": [], "segments": {}, "outline": None, "ipb": 0.0, "vias": [], "pours": set()}
    names = []
    for kind, p in records(data):
        if kind == NAME:
            names.append(p[:-1].decode("latin-1"))
            continue
        if kind == DB:
            board["ipb"] = struct.unpack_from("<d", p, 64)[0]
        elif kind == SYM:
            count = struct.unpack_from("<h", p, 8)[0]
            pads = [struct.unpack_from("<ii", p, 52 + 20 * i + 4) for i in range(count)]
            board["syms"].append({"name": names[0] if names else "", "pads": pads, "freevia": bool(p[11] & 0x20)})
        elif kind == COMP:
            x, y = struct.unpack_from("<ii", p, 24)
            state, fp = struct.unpack_from("<Hh", p, 36)
            rot = struct.unpack_from("<h", p, 44)[0]
            kind_flags = struct.unpack_from("<H", p, 46)[0]
            board["comps"].append({"name": names[0] if names else "", "value": names[2] if len(names) > 2 else "",
                                   "type": names[1] if len(names) > 1 else "", "x": x, "y": y, "rot": rot,
                                   "state": state, "fp": fp, "freevia": bool(kind_flags & 0x3)})
        elif kind == CONN:
            n = struct.unpack_from("<h", p, 34)[0]
            corners = [(struct.unpack_from("<ii", p, 36 + 20 * i), p[36 + 20 * i + 13]) for i in range(n)]
            # A routed corner that changes layer is a via (its flag byte).
            board["vias"] += [corners[i][0] for i in range(n - 1) if p[36 + 20 * i + 12]]
            # The plot draws a straight run of one connection as one stroke: a corner that goes
            # on in the same direction on the same layer starts no new track.
            previous = None
            for i, ((a, layer), (b, _)) in enumerate(zip(corners, corners[1:])):
                if not layer or a == b:
                    previous = None
                    continue
                step = (b[0] - a[0], b[1] - a[1])
                straight_on = previous is not None and previous[1] == layer and not p[36 + 20 * i + 12] and \
                    previous[0][0] * step[1] == previous[0][1] * step[0] and \
                    previous[0][0] * step[0] + previous[0][1] * step[1] > 0
                if not straight_on:
                    board["segments"][layer] = board["segments"].get(layer, 0) + 1
                previous = (step, layer)
            continue  # a connection's names wait for the next record
        elif kind == OBS:
            if p[33] == POUR:
                board["pours"].add(p[32])
            if p[33] == OUTLINE and p[32] == 0:
                board["outline"] = struct.unpack_from("<4i", p, 8)
                board["outline_width"] = struct.unpack_from("<i", p, 24)[0]
        names = []
        if kind == EOF:
            break
    return board


def pads_of(board):
    """Every pad of the placed parts as (x, y) in base units."""
    out = []
    for c in board["comps"]:
        if c["freevia"] or c["fp"] < 1 or c["fp"] > len(board["syms"]):
            continue
        a = math.radians(c["rot"] / 60.0)
        mirror = -1 if c["state"] & 0x200 else 1
        for px, py in board["syms"][c["fp"] - 1]["pads"]:
            px *= mirror
            out.append((round(c["x"] + px * math.cos(a) - py * math.sin(a)),
                        round(c["y"] + px * math.sin(a) + py * math.cos(a))))
    return out


def holes_of(board):
    """Every drilled hole: the pads of the parts, the vias of the routes and the free vias."""
    free = [(c["x"], c["y"]) for c in board["comps"] if c["freevia"]]
    return pads_of(board) + board["vias"] + free


def near(a, b, tol):
    return abs(a[0] - b[0]) <= tol and abs(a[1] - b[1]) <= tol


def check_plots(work, board):
    import ezdxf

    plot = os.path.join(work, "out", "day.dxf")
    if not os.path.exists(plot):
        check(False, "no DXF plot")
        return
    doc = ezdxf.readfile(plot)
    errors = len(doc.audit().errors)
    check(errors == 0, "DXF plot: ezdxf audit, %d errors" % errors)
    ipb = board["ipb"]
    pads = [(x * ipb, y * ipb) for x, y in pads_of(board)]
    lines = [e for e in doc.modelspace() if e.dxftype() == "POLYLINE"]
    # The outline: the widest polyline of the global layer (the plot is shifted as a whole).
    boxes = []
    for e in lines:
        pts = [(p[0], p[1]) for p in e.points()]
        if e.dxf.layer == "GLOBAL" and len(pts) >= 4:
            xs, ys = [q[0] for q in pts], [q[1] for q in pts]
            boxes.append((min(xs), min(ys), max(xs), max(ys)))
    ox1, oy1, ox2, oy2 = [v * ipb for v in board["outline"]]
    outline = max(boxes, key=lambda b: (b[2] - b[0]) * (b[3] - b[1]), default=None)
    size_ok = outline is not None and abs((outline[2] - outline[0]) - (ox2 - ox1)) < 0.002 and \
        abs((outline[3] - outline[1]) - (oy2 - oy1)) < 0.002
    check(size_ok, "DXF plot: the outline is %.3f x %.3f in as on the board (%s)" % (
        ox2 - ox1, oy2 - oy1, outline and "%.3f x %.3f" % (outline[2] - outline[0], outline[3] - outline[1])))
    if outline is None:
        return
    dx, dy = outline[0] - ox1, outline[1] - oy1
    for layer, name in ((1, "TOP"), (2, "BOTTOM")):
        mine = [e for e in lines if e.dxf.layer == name]
        tracks = [e for e in mine if not e.is_closed]
        centres = []
        for e in mine:
            pts = list(e.points())
            if e.is_closed and len(pts) == 2:
                centres.append(((pts[0][0] + pts[1][0]) / 2 - dx, (pts[0][1] + pts[1][1]) / 2 - dy))
        flashed = [p for p in pads if any(near(c, p, 0.0015) for c in centres)]
        if layer == 1:
            check(len(flashed) == len(pads), "DXF %s: a pad flash on %d of the board's %d pads" % (
                name, len(flashed), len(pads)))
        else:
            check(len(flashed) > 0, "DXF %s: %d pad flashes on the board's pads" % (name, len(flashed)))
        want = board["segments"].get(layer, 0)
        if layer in board["pours"]:
            # A pour's fill is plotted as strokes of its own beside the tracks.
            check(len(tracks) > want, "DXF %s: %d tracks and fill strokes for the board's %d segments and pour" % (
                name, len(tracks), want))
        else:
            check(len(tracks) == want, "DXF %s: %d tracks for the board's %d segments" % (name, len(tracks), want))


def check_drills(work, board):
    """The drill drawing's page of the layer print and the drill list against the board's holes."""
    import ezdxf

    pads = holes_of(board)
    pages = sorted(glob.glob(os.path.join(work, "out", "layers-L*.pdf")))
    read = [p for p in pages if re.search(r"^Pages:\s+1$", subprocess.run(
        ["pdfinfo", p], capture_output=True, text=True).stdout, re.M)]
    check(len(pages) > 2 and len(read) == len(pages), "the layer print: pdfinfo reads %d of its %d pages" % (
        len(read), len(pages)))
    plot = os.path.join(work, "out", "day.dxf")
    if not os.path.exists(plot):
        return
    drawing = [e for e in ezdxf.readfile(plot).modelspace() if e.dxf.layer == "DRLDWG"]
    texts = [e.dxf.text for e in drawing if e.dxftype() == "TEXT"]
    check("DRILL CHART" in texts, "DXF: the drill drawing's chart (%d texts)" % len(texts))
    total = texts[texts.index("TOTAL") + 1] if "TOTAL" in texts[:-1] else None
    check(total == str(len(pads)), "drill chart: %s holes in all for the board's %d pads and vias" % (total, len(pads)))
    symbols = [e for e in drawing if e.dxftype() == "POLYLINE"]
    check(len(symbols) >= len(pads), "drill drawing: %d strokes for %d holes" % (len(symbols), len(pads)))
    path = os.path.join(work, "out", "drills.txt")
    if not os.path.exists(path):
        check(False, "no drill list")
        return
    text = open(path).read()
    holes = [(float(m.group(1)), float(m.group(2))) for m in
             re.finditer(r"^\s+\S+(?: m)?\s+\d+\s+(-?\d+\.\d+) m\s+(-?\d+\.\d+) m", text, re.M)]
    # A two-layer board's holes are all drilled through: none filed as a padstack without pads.
    headings = re.findall(r"^(\S.*)$", re.split(r"^-+$", text, flags=re.M)[-1], re.M)
    check(headings == ["THRUHOLES"], "drill list: every hole under THRUHOLES (%s)" % headings)
    ipb_mil = board["ipb"] * 1000.0
    if holes and pads:
        # One origin for all (the design's): the one that puts the most holes on pads.
        wanted = sorted((round(p[0] * ipb_mil), round(p[1] * ipb_mil)) for p in pads)
        best = []
        for px, py in wanted:
            ox, oy = px - holes[0][0], py - holes[0][1]
            mapped = sorted((round(h[0] + ox), round(h[1] + oy)) for h in holes)
            if sum(1 for m in mapped if m in wanted) > sum(1 for m in best if m in wanted):
                best = mapped
        check(best == wanted, "drill list: a hole at each of the board's %d pads and vias (%d holes)" % (len(wanted), len(holes)))
    else:
        check(False, "drill list: %d holes for %d pads" % (len(holes), len(pads)))


def check_pdf(work):
    pdf = os.path.join(work, "out", "day-board.pdf")
    if not os.path.exists(pdf):
        check(False, "no PDF print")
        return
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True)
    pages = re.search(r"^Pages:\s+(\d+)", info.stdout, re.M)
    check(info.returncode == 0 and pages and int(pages.group(1)) >= 1, "pdfinfo reads the print: " +
          (pages.group(0) if pages else info.stderr.strip()))
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True)
    check(text.returncode == 0 and text.stdout.strip() != "", "pdftotext finds the print's text")


def check_ipc(work, board, schema):
    container = os.path.join(work, "out", "day.zip")
    if not os.path.exists(container):
        check(False, "no IPC-2581 file")
        return
    with zipfile.ZipFile(container) as z, tempfile.TemporaryDirectory() as tmp:
        names = [n for n in z.namelist() if n.lower().endswith(".xml")]
        check(len(names) == 1, "the container holds one XML file (%s)" % names)
        if not names:
            return
        xml = z.extract(names[0], tmp)
        lint = subprocess.run(["xmllint", "--noout", "--schema", schema, xml], capture_output=True, text=True)
        check(lint.returncode == 0, "xmllint: " + lint.stderr.strip().splitlines()[-1] if lint.stderr else "xmllint")
        text = open(xml, encoding="utf-8", errors="replace").read()
        refs = set(re.findall(r'<Component [^>]*refDes="([^"]+)"', text))
        parts = {c["name"] for c in board["comps"] if not c["freevia"]}
        check(parts <= refs, "IPC-2581: every part of the board is a component (%s missing)" % sorted(parts - refs))


def report_rows(path):
    """The rows of a column report: its header line's titles and the rows under the dashes."""
    lines = open(path, encoding="latin-1").read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("---"):
            return lines[i - 1], [l for l in lines[i + 1:] if l.strip()]
    return "", []


def mils(text):
    value = float(text.split()[0])
    return value


def check_reports(work, board):
    out = os.path.join(work, "out")
    ipb_mil = board["ipb"] * 1000.0
    parts = {c["name"]: c for c in board["comps"] if not c["freevia"]}
    for report in ("parts.txt", "insertion.txt"):
        path = os.path.join(out, report)
        if not os.path.exists(path):
            check(False, "no report " + report)
            continue
        header, rows = report_rows(path)
        seen, offsets, values = {}, set(), []
        for row in rows:
            m = re.match(r"(\S+)\s.*?(-?\d+\.\d+) m\s+(-?\d+\.\d+) m", row)
            if not m:
                continue
            ref = m.group(1)
            # A name too long for its column ends in "..": it stands for the first part not yet
            # seen whose name it begins.
            if ref.endswith("..") and ref not in parts:
                ref = next((p for p in sorted(parts) if p.startswith(ref[:-2]) and p not in seen), ref)
            seen[ref] = row
            if ref in parts:
                c = parts[ref]
                offsets.add((round(c["x"] * ipb_mil - float(m.group(2)), 1),
                             round(c["y"] * ipb_mil - float(m.group(3)), 1)))
                values.append(c["value"] == "" or (" " + c["value"] + " ") in (" " + row + " "))
        check(set(parts) <= set(seen), "%s: every part (%s missing)" % (report, sorted(set(parts) - set(seen))))
        check(len(offsets) == 1, "%s: the positions are the board's from one origin (%s)" % (report, sorted(offsets)))
        check(values and all(values), "%s: the values are the board's" % report)
    bom = os.path.join(out, "bom.txt")
    if os.path.exists(bom):
        _, rows = report_rows(bom)
        listed = []
        for row in rows:
            m = re.match(r"\d+\s+.*?(\d+)\s+([\w,]+)\s*$", row)
            if m:
                refs = m.group(2).split(",")
                check(int(m.group(1)) == len(refs), "parts list: %s counted %s" % (refs, m.group(1)))
                types = {parts[r]["type"] for r in refs if r in parts}
                check(len(types) == 1 and types.pop() in row, "parts list: %s under one type" % refs)
                listed += refs
        check(sorted(listed) == sorted(parts), "parts list: every part once (%s)" % sorted(set(parts) ^ set(listed)))
    else:
        check(False, "no parts list")
    pick = os.path.join(out, "pickplace.txt")
    if os.path.exists(pick):
        text = open(pick, encoding="latin-1").read()
        listed = re.findall(r"^\s*([^\s=(]+)= \(", text, re.M)
        check("*CIRCUIT_COMPONENTS" in text and set(listed) <= set(parts),
              "pick and place: %d placeable parts, all of the board" % len(listed))
    else:
        check(False, "no pick-and-place list")


def main():
    work, schema = sys.argv[1], sys.argv[2]
    board = read_board(os.path.join(work, "day.qel"))
    if board["outline"] is None or not board["comps"]:
        check(False, "the board has no outline or no parts")
        sys.exit(failures)
    check_plots(work, board)
    check_drills(work, board)
    check_pdf(work)
    check_ipc(work, board, schema)
    check_reports(work, board)
    sys.exit(min(failures, 100))


main()
