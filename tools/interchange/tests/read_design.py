#!/usr/bin/python3
"""Reads a design record file (.LLB) with nothing of the suite and prints its components,
nets, connections, obstacles, texts, strategies, colour rules, reports, error markers,
apertures, pin map entries, extension records and attributes, one line each.

usage: read_design.py FILE          the objects
       read_design.py --header FILE the design header's view, resume, display and drill chart settings
"""

import struct
import sys

from read_library import records

DB, SF, PS, COMP, NET, CONN, OBS, TEXT, COLOR, ATTR, RPT, ERROR, APP, PINMAP, EXT = (
    2, 3, 4, 10, 11, 12, 13, 14, 16, 17, 18, 19, 24, 25, 27)


def corners(p, at, count):
    out = []
    for i in range(count):
        x, y, w, via, layer, flags = struct.unpack_from("<iiiBBh", p, at + 20 * i)
        out.append("%d,%d:%d:%d:%d:%d" % (x, y, w, via, layer, flags))
    return " ".join(out)


def colour(p, at):
    obj, sub, layer, group = struct.unpack_from("<BBBB", p, at)
    return "%d/%d/%d/%d=%d" % (obj, sub, layer, group, struct.unpack_from("<I", p, at + 8)[0])


def line(kind, p, names):
    if kind == COMP:
        x, y, _, state, fp, group = struct.unpack_from("<iiiHhh", p, 24)
        rot, kinds, pack = struct.unpack_from("<hHh", p, 44)
        return "comp %s part=%s value=%s at=%d,%d rot=%d state=%d kind=%d fp=%d pack=%d group=%d" % (
            names[0], names[1], names[2], x, y, rot, state, kinds, fp, pack, group)
    if kind == NET:
        colour_, mask, mn, w, mx = struct.unpack_from("<iiiii", p, 8)
        group, weight, style = p[29], p[30], p[31]
        flags = struct.unpack_from("<H", p, 40)[0]
        return "net %s width=%d min=%d max=%d mask=%d style=%d group=%d weight=%d flags=%d" % (
            names[0], w, mn, mx, mask & 0xFFFF, style, group, weight, flags)
    if kind == CONN:
        fc, tc, fp_, tp, net, flags, _, n = struct.unpack_from("<hhhhhHhh", p, 20)
        return "conn net=%d %d.%d-%d.%d %s" % (net, fc, fp_, tc, tp, corners(p, 36, n))
    if kind == OBS:
        width = struct.unpack_from("<i", p, 24)[0]
        layer, okind, fill = p[32], p[33], p[34]
        flags, net, owner, _, _, n = struct.unpack_from("<hhhhhh", p, 36)
        return "obs %s kind=%d layer=%d fill=%d flags=%d net=%d owner=%d width=%d %s" % (
            names[0], okind, layer, fill, flags, net, owner, width, corners(p, 52, n))
    if kind == TEXT:
        sw, h, x, y, rad = struct.unpack_from("<iiiii", p, 24)
        rot, owner, cw, cr = struct.unpack_from("<hhhh", p, 44)
        layer, ttype, flags = p[52], p[53], p[54]
        text = p[55:156].split(b"\0")[0].decode("latin-1")
        return "text %r name=%s at=%d,%d h=%d w=%d layer=%d type=%d flags=%d owner=%d" % (
            text, names[0], x, y, h, sw, layer, ttype, flags, owner)
    if kind == SF:
        name = p[0:32].split(b"\0")[0].decode("latin-1")
        if not name:
            return None
        words = struct.unpack_from("<5h", p, 34)
        return "sf %s diag=%d passes=%s via=%s cost1=%d" % (
            name, struct.unpack_from("<h", p, 32)[0], ",".join(map(str, words)),
            ",".join(str(v) for v in p[44:49]), p[131])
    if kind == PS:
        methods = struct.unpack_from("<12h", p, 0)
        iterations = struct.unpack_from("<12h", p, 48)
        return "ps matrix=%d method3=%d iterations3=%d" % (
            struct.unpack_from("<h", p, 138)[0], methods[3], iterations[3])
    if kind == COLOR:
        return "color " + colour(p, 0)
    if kind == RPT:
        flags = struct.unpack_from("<h", p, 12)[0]
        n = struct.unpack_from("<h", p, 66)[0]
        return "rpt output=%s device=%s flags=%d colours=%s" % (
            names[0], names[2], flags, " ".join(colour(p, 80 + 12 * i) for i in range(n)))
    if kind == ERROR:
        x, y = struct.unpack_from("<ii", p, 0)
        etype, layer, flags = p[22], p[23], p[24]
        measured, checked = struct.unpack_from("<ii", p, 28)
        return "error %s at=%d,%d type=%d layer=%d flags=%d value=%d check=%d" % (
            names[0], x, y, etype, layer, flags, measured, checked)
    if kind == APP:
        dcode, akind, shape, w, h = struct.unpack_from("<hBBii", p, 0)
        return "app d=%d kind=%d shape=%d %dx%d" % (dcode, akind, shape, w, h)
    if kind == PINMAP:
        return "pinmap uid=%d pin=%s origin=%s.%s" % (struct.unpack_from("<i", p, 0)[0], names[0], names[1], names[2])
    if kind == EXT:
        etype, length, key, count = struct.unpack_from("<HHii", p, 0)
        data = p[12 + 4 * count:length]
        return "ext type=%d key=%d strings=%s data=%s" % (etype, key, ",".join(names), data.hex())
    if kind == ATTR:
        key, major, minor = p[0], p[1], p[2]
        major_id, minor_id = struct.unpack_from("<hh", p, 4)
        return "attr key=%d %d.%d/%d.%d text=%s number=%d" % (
            key, major, major_id, minor, minor_id, names[0], struct.unpack_from("<i", p, 16)[0])
    return None


def header(p):
    vis = struct.unpack_from("<iiii", p, 180)  # min x, max x, min y, max y
    window = struct.unpack_from("<iiii", p, 196)
    return "header view=%d,%d,%d,%d resume=%d:%d,%d,%d,%d precision=%d chart=%d,%d:%d:%d" % (
        vis[0], vis[2], vis[1], vis[3], p[233], *window, struct.unpack_from("<i", p, 256)[0],
        *struct.unpack_from("<ii", p, 272), *struct.unpack_from("<ii", p, 282))


def main():
    if sys.argv[1] == "--header":
        print("\n".join(header(p) for kind, p, _ in records(sys.argv[2]) if kind == DB))
        return
    out = [line(kind, p, names) for kind, p, names in records(sys.argv[1])]
    print("\n".join(text for text in out if text))


if __name__ == "__main__":
    main()
