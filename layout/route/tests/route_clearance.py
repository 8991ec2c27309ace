"""Checks the routed connection of a board description against the spacing rules with shapely.

Input (one object a line): spacing, layers, pads (x y radius net), connections with their
corners (x y layer via width), obstacles (kind layer corners), the via radius. The board
outline bounds the route; trace keep-outs and copper (of no net, or of the net of the pad it
touches) keep it off. Prints "ok" or
one line per violation, and the routed length.

With --batch LIST it reads lines "BEFORE AFTER ROUTED WIDTH" and judges each board: the
connection is routable when one of the two L-shaped routes between its ends (BEFORE, a track of
that width) keeps the spacing from every pad of another net; a routable connection must have
been routed (ROUTED 1), and a routed one must keep the rules (AFTER). One line per board.
"""
import sys

from shapely.geometry import LineString, Point, Polygon


def l_routes_clear(route, pads, spacing, width):
    net, corners = route
    (ax, ay), (bx, by) = corners[0][:2], corners[-1][:2]
    foreign = [Point(px, py).buffer(r, resolution=64) for (px, py, r, pnet) in pads if pnet != net]
    for bend in ((ax, by), (bx, ay)):
        track = LineString([(ax, ay), bend, (bx, by)]).buffer(width / 2.0, resolution=64)
        if all(track.distance(p) >= spacing for p in foreign):
            return True
    return False


def main(path, routable_width=None, out=print):
    spacing = 0
    layers = 0
    pads, conns, obstacles = [], [], []
    route = None
    via_radius = 0
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "spacing":
            spacing = int(f[1])
        elif f[0] == "layers":
            layers = int(f[1])
        elif f[0] == "pad":
            pads.append((int(f[1]), int(f[2]), int(f[3]), int(f[4])))
        elif f[0] in ("conn", "route"):
            net, n = int(f[1]), int(f[2])
            corners = [tuple(int(v) for v in f[3 + 5 * i: 8 + 5 * i]) for i in range(n)]
            if f[0] == "route":
                route = (net, corners)
            else:
                conns.append((net, corners))
        elif f[0] == "obstacle":
            kind, layer, n = int(f[1]), int(f[2]), int(f[3])
            pts = [(int(f[4 + 2 * i]), int(f[5 + 2 * i])) for i in range(n)]
            obstacles.append((kind, layer, pts))
        elif f[0] == "vianet":
            via_radius = int(f[2])
    if routable_width is not None:
        out("routable" if l_routes_clear(route, pads, spacing, routable_width) else "blocked")
        return
    net, corners = route
    problems = []
    # Copper of the route per layer: segments buffered by half their width, vias on every layer.
    shapes = []
    for i in range(len(corners) - 1):
        x, y, layer, _, width = corners[i]
        nx, ny = corners[i + 1][0], corners[i + 1][1]
        if layer == 0:
            problems.append("segment %d is not routed" % i)
            continue
        geom = LineString([(x, y), (nx, ny)]) if (x, y) != (nx, ny) else Point(x, y)
        shapes.append((layer, geom.buffer(width / 2.0), "segment %d" % i))
    for i, (x, y, layer, via, width) in enumerate(corners):
        if via:
            for l in range(1, layers + 1):
                shapes.append((l, Point(x, y).buffer(via_radius), "via at corner %d" % i))
    # Obstacles of other nets on each layer.
    others = []
    for (px, py, r, pnet) in pads:
        if pnet != net:
            for l in range(1, layers + 1):
                others.append((l, Point(px, py).buffer(r), "pad %d,%d" % (px, py), False))
    for (cnet, cc) in conns:
        if cnet == net:
            continue
        for i in range(len(cc) - 1):
            x, y, layer, _, width = cc[i]
            if layer:
                g = LineString([(x, y), (cc[i + 1][0], cc[i + 1][1])]).buffer(width / 2.0)
                others.append((layer, g, "track of net %d" % cnet, False))
        for (x, y, layer, via, width) in cc:
            if via:
                for l in range(1, layers + 1):
                    others.append((l, Point(x, y).buffer(via_radius), "via of net %d" % cnet, False))
    outline = None
    for (kind, layer, pts) in obstacles:
        if kind == 4:
            outline = Polygon(pts)
            continue
        if kind == 20:
            for l in ([layer] if layer else range(1, layers + 1)):
                others.append((l, Polygon(pts), "keep-out on layer %d" % l, True))
        if kind == 1:
            # Copper drawn without a net belongs to the net of a pad it touches.
            area = Polygon(pts)
            touched = [pnet for (px, py, r, pnet) in pads if Point(px, py).buffer(r).intersects(area)]
            if touched and touched[-1] == net:
                continue
            for l in ([layer] if layer else range(1, layers + 1)):
                others.append((l, area, "copper on layer %d" % l, False))
    for (layer, geom, what) in shapes:
        is_via = what.startswith("via")
        for (olayer, og, owhat, track_only) in others:
            if olayer != layer or (track_only and is_via):
                continue
            d = geom.distance(og)
            if d < spacing - 1e-6:
                problems.append("%s on layer %d is %.0f from %s" % (what, layer, d, owhat))
        if outline is not None and not outline.buffer(-spacing).contains(geom):
            problems.append("%s on layer %d leaves the board" % (what, layer))
    length = sum(Point(corners[i][0], corners[i][1]).distance(Point(corners[i + 1][0], corners[i + 1][1]))
                 for i in range(len(corners) - 1))
    for p in problems:
        out(p)
    if not problems:
        out("ok")
    out("length %.0f" % length)


def batch(listing):
    for number, line in enumerate(open(listing), 1):
        before, after, routed, width = line.split()
        verdict = []
        main(before, float(width), verdict.append)
        lines = []
        if routed == "1":
            main(after, None, lines.append)
        if routed == "1" and lines[0] != "ok":
            print("board %d: %s" % (number, "; ".join(lines[:-1])))
        elif routed != "1" and verdict[0] == "routable":
            print("board %d: an L route is clear but the connection was not routed" % number)
        else:
            print("board %d: ok (%s)" % (number, verdict[0]))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--batch":
        batch(sys.argv[2])
    else:
        main(sys.argv[1])
