"""An independent reader of IDF 2.0 board and library files, written from the format: prints
what a mechanical program would take from the pair as JSON."""
import json
import shlex
import sys
import time


def records(path):
    out = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.split(";", 1)[0] if line.lstrip().startswith(";") else line
            if line.strip():
                out.append(shlex.split(line.strip(), posix=True))
    return out


def sections(recs):
    result, i = [], 0
    while i < len(recs):
        name = recs[i][0].upper()
        if not name.startswith(".") or name.startswith(".END_"):
            raise SystemExit("unexpected record %r" % recs[i])
        body = []
        i += 1
        while i < len(recs) and recs[i][0].upper() != ".END_" + name[1:]:
            body.append(recs[i])
            i += 1
        if i == len(recs):
            raise SystemExit("unclosed section " + name)
        result.append((name, body))
        i += 1
    return result


def loop_points(body):
    return [(int(r[0]), float(r[1]), float(r[2]), float(r[3])) for r in body]


board = sections(records(sys.argv[1]))
library = sections(records(sys.argv[2]))
assert board[0][0] == ".HEADER" and board[0][1][0][0] == "board_file"
units = board[0][1][1][1]
assert library[0][0] == ".HEADER" and library[0][1][0][0] == "LIBRARY_FILE"
sources = []
for header in (board[0][1][0], library[0][1][0]):
    # file type, IDF version, source, date yyyy/mm/dd.hh:mm:ss, board version
    assert len(header) == 5, header
    time.strptime(header[3], "%Y/%m/%d.%H:%M:%S")
    sources.append(header[2])
out = {"sources": sources, "units": units, "outline": [], "cutouts": 0, "components": [], "holes": [], "keepouts": [], "library": {}}
for name, body in board[1:]:
    if name == ".BOARD_OUTLINE":
        pts = loop_points(body[1:])
        out["outline"] = [(x, y) for l, x, y, a in pts if l == 0]
        out["cutouts"] = len({l for l, *_ in pts if l != 0})
    elif name == ".ROUTE_KEEPOUT":
        out["keepouts"].append({"side": body[0][0], "points": [(x, y) for _, x, y, _ in loop_points(body[1:])]})
    elif name == ".DRILLED_HOLES":
        for r in body:
            out["holes"].append({"d": float(r[0]), "x": float(r[1]), "y": float(r[2]), "plating": r[3], "owner": r[4]})
    elif name == ".PLACEMENT":
        for a, b in zip(body[0::2], body[1::2]):
            out["components"].append({"geometry": a[0], "part": a[1], "refdes": a[2], "x": float(b[0]),
                                      "y": float(b[1]), "angle": float(b[2]), "side": b[3], "status": b[4]})
for name, body in library[1:]:
    assert name in (".ELECTRICAL", ".MECHANICAL"), name
    head = body[0]
    out["library"][head[0]] = {"part": head[1], "units": head[2], "height": float(head[3]),
                               "points": len(body) - 1}
print(json.dumps(out))
