"""Checks the connectivity of one page of a schematic file against its geometry, independently of
the suite's code.

Usage: wire_connectivity.py <file.sch> <page number> <symbol>=<dx>,<dy>;<dx>,<dy>... ...

The pins of each part come from the symbol's pin offsets given on the command line (parts placed
unrotated, orientation "h"). From the geometry alone, with networkx, the wire segments and part
pins fall into nets: two segments join where an end of one lies on the other (ends included),
a pin joins a segment it lies on, two pins at one point join; crossing segments do not join.
Bus segments form buses the same way, and a wire or a pin that touches a bus is a tap of it.
From the file, each "w" item is one net with the pins its junctions name, each "b" item one bus,
and a junction naming a wire (or a pin) and a bus is a tap. The two must agree exactly.
Prints "ok <nets> <buses> <taps>"; exits 1 with the differences otherwise."""
import sys

import networkx as nx


def on_segment(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    if (bx - ax) * (py - ay) - (by - ay) * (px - ax) != 0:
        return False
    return min(ax, bx) <= px <= max(ax, bx) and min(ay, by) <= py <= max(ay, by)


def page_lines(path, number):
    lines = open(path, "rb").read().decode("latin-1").split("\n")
    out, inside = [], False
    for line in lines:
        if line.startswith("*page "):
            inside = line.split()[1] == str(number)
            continue
        if inside:
            out.append(line.rstrip("\r"))
    return out


def parse(lines, symbols):
    pins = {}  # (part id, pin number) -> point
    segments = {}  # segment id -> (kind, a, b, copper id)
    junctions = []  # (point, [(letter, id, pin)])
    kind = copper = None
    section = None
    current = None
    for line in lines:
        if line.startswith("@"):
            section = line[1:].split()[0] if len(line) > 1 else ""
            continue
        f = line.split()
        if not f:
            continue
        if section == "parts" and f[0] == "part":
            pid, name, x, y = f[1], f[2], int(f[3]), int(f[4])
            for number, (dx, dy) in enumerate(symbols.get(name, []), start=1):
                pins[(pid, str(number))] = (x + dx, y + dy)
        elif section == "conn":
            if f[0] in ("w", "b"):
                kind, copper = f[0], f[1]
            elif f[0] == "s" and kind:
                segments[f[5]] = (kind, (int(f[1]), int(f[2])), (int(f[3]), int(f[4])), copper)
        elif section == "junction":
            if f[0] == "j":
                current = ((int(f[1]), int(f[2])), [])
                junctions.append(current)
            elif f[0] == "+" and current is not None:
                current[1].append((f[1], f[2], f[3] if len(f) > 3 else None))
    return pins, segments, junctions


def partition(graph, keep):
    return {frozenset(n for n in c if keep(n)) for c in nx.connected_components(graph)} - {frozenset()}


def main(path, number, pin_lists):
    symbols = {}
    for pin_list in pin_lists:
        name, offsets = pin_list.split("=")
        symbols[name] = [tuple(int(v) for v in o.split(",")) for o in offsets.split(";")]
    pins, segments, junctions = parse(page_lines(path, number), symbols)

    # The geometry's nets and buses.
    geo = nx.Graph()
    for sid, (kind, a, b, _) in segments.items():
        geo.add_node((kind, sid))
    for key in pins:
        geo.add_node(("p",) + key)
    items = list(segments.items())
    for i, (s1, (k1, a1, b1, _)) in enumerate(items):
        for s2, (k2, a2, b2, _) in items[i + 1:]:
            if k1 == k2 and (on_segment(a1, a2, b2) or on_segment(b1, a2, b2) or on_segment(a2, a1, b1)
                             or on_segment(b2, a1, b1)):
                geo.add_edge((k1, s1), (k2, s2))
    pin_items = list(pins.items())
    for i, (k1, p1) in enumerate(pin_items):
        for k2, p2 in pin_items[i + 1:]:
            if p1 == p2:
                geo.add_edge(("p",) + k1, ("p",) + k2)
    geo_taps = set()
    for key, p in pin_items:
        for sid, (kind, a, b, _) in items:
            if on_segment(p, a, b):
                if kind == "w":
                    geo.add_edge(("p",) + key, ("w", sid))
                else:
                    geo_taps.add((("p",) + key, ("b", sid)))
    for s1, (k1, a1, b1, _) in items:
        for s2, (k2, a2, b2, _) in items:
            if k1 == "w" and k2 == "b" and (on_segment(a1, a2, b2) or on_segment(b1, a2, b2)
                                           or on_segment(a2, a1, b1) or on_segment(b2, a1, b1)):
                geo_taps.add((("w", s1), ("b", s2)))

    # The file's nets and buses.
    filed = nx.Graph()
    filed.add_nodes_from(geo.nodes)
    by_copper = {}
    for sid, (kind, _, _, copper) in segments.items():
        by_copper.setdefault((kind, copper), []).append((kind, sid))
    for members in by_copper.values():
        for m in members[1:]:
            filed.add_edge(members[0], m)
    file_taps = set()
    for point, sides in junctions:
        nodes = []
        for letter, ident, pin in sides:
            if letter == "p":
                nodes.append(("p", ident, pin))
            elif letter in ("w", "b"):
                nodes.append(by_copper.get((letter, ident), [None])[0])
        nodes = [n for n in nodes if n is not None]
        wires = [n for n in nodes if n[0] in ("p", "w")]
        buses = [n for n in nodes if n[0] == "b"]
        for n in wires[1:]:
            filed.add_edge(wires[0], n)
        for w in wires:
            for b in buses:
                file_taps.add((w, b))
        for b in buses[1:]:
            filed.add_edge(buses[0], b)

    def comp_of(graph):
        index = {}
        for c in nx.connected_components(graph):
            f = frozenset(c)
            for n in c:
                index[n] = f
        return index

    faults = []
    geo_parts = partition(geo, lambda n: True)
    file_parts = partition(filed, lambda n: True)
    for c in geo_parts - file_parts:
        faults.append("joined by geometry, not in the file: %s" % sorted(c))
    for c in file_parts - geo_parts:
        faults.append("joined in the file, not by geometry: %s" % sorted(c))
    gi, fi = comp_of(geo), comp_of(filed)
    geo_tap_sets = {(gi[a], gi[b]) for a, b in geo_taps}
    file_tap_sets = {(fi[a], fi[b]) for a, b in file_taps if a in fi and b in fi}
    if not faults and geo_tap_sets != file_tap_sets:
        faults.append("taps differ: geometry %d, file %d" % (len(geo_tap_sets), len(file_tap_sets)))
    if faults:
        print("\n".join(faults))
        sys.exit(1)
    nets = sum(1 for c in geo_parts if any(n[0] == "w" for n in c))
    buses = sum(1 for c in geo_parts if any(n[0] == "b" for n in c))
    print("ok %d %d %d" % (nets, buses, len(geo_tap_sets)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
