"""Checks arcs of the schematic's graphics against their geometry, computed here with floats and
shapely, independently of the suite's code.

Usage: arc_geometry.py <dump>

Each "arc" line of the dump gives an arc as the suite stored it after reading its file line
(A, B, C: the arc runs counter-clockwise on the screen, y growing downward, from A through B
to C) and the bounds it answers; the "probe" lines after it give a point, a tolerance and
whether the arc's hit test took it; the "box" lines a box and whether the arc said it lies
inside. Points and boxes too close to a boundary for whole-unit rounding of the centre to
decide are passed over. Prints "ok <arcs> <probes> <boxes>"; exits 1 with the differences."""
import math
import sys

from shapely.geometry import LineString, box as make_box

TWO_PI = 2 * math.pi


def centre(a, b, c):
    (ax, ay), (bx, by), (cx, cy) = a, b, c
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
    return ux, uy, math.hypot(ax - ux, ay - uy)


def direction(p, ux, uy):
    return math.atan2(uy - p[1], p[0] - ux) % TWO_PI


def ccw(start, end):
    return (end - start) % TWO_PI


class Arc:
    def __init__(self, numbers):
        self.a, self.b, self.c = (numbers[0], numbers[1]), (numbers[2], numbers[3]), (numbers[4], numbers[5])
        self.bounds = numbers[6:10]
        self.ux, self.uy, self.r = centre(self.a, self.b, self.c)
        self.start = direction(self.a, self.ux, self.uy)
        self.sweep = ccw(self.start, direction(self.c, self.ux, self.uy))
        steps = max(64, int(self.sweep * self.r / 4))
        points = [self.a] + [self.at(self.start + self.sweep * i / steps) for i in range(1, steps)] + [self.c]
        self.line = LineString(points)

    def at(self, angle):
        return (self.ux + self.r * math.cos(angle), self.uy - self.r * math.sin(angle))

    def inside_by(self, p):
        """How far, in radians, the point's direction lies inside the sweep (negative: outside)."""
        offset = ccw(self.start, direction(p, self.ux, self.uy))
        if offset <= self.sweep:
            return min(offset, self.sweep - offset)
        return -min(offset - self.sweep, TWO_PI - offset)


def main():
    problems = []
    arcs = probes = boxes = 0
    current = None
    for row in open(sys.argv[1]):
        words = row.split()
        numbers = [int(w) for w in words[1:]]
        if words[0] == "arc":
            current = Arc(numbers)
            arcs += 1
            name = "arc %d,%d %d,%d %d,%d" % (*current.a, *current.b, *current.c)
            margin = 3 / current.r
            if current.inside_by(current.b) < -margin:
                problems.append("%s: its middle point is not between its ends counter-clockwise" % name)
            truth = current.line.bounds
            if current.sweep * current.r > 20:
                for got, want in zip(current.bounds, truth):
                    if abs(got - want) > 3:
                        problems.append("%s: bounds %s, the arc's are %s" % (name, current.bounds, [round(v) for v in truth]))
                        break
        elif words[0] == "probe":
            x, y, tolerance, hit = numbers
            off_circle = abs(math.hypot(x - current.ux, y - current.uy) - current.r)
            along = current.inside_by((x, y))
            margin = 3 / current.r
            if off_circle <= tolerance - 1.5 and along > margin:
                want = 1
            elif (off_circle >= tolerance + 1.5 or along < -margin) and (x, y) not in (current.a, current.b, current.c):
                want = 0
            else:
                continue
            probes += 1
            if hit != want:
                problems.append("arc %d,%d %d,%d %d,%d: point %d,%d (%.1f off the circle, %.4f rad %s the ends, tolerance %d) %s" % (
                    *current.a, *current.b, *current.c, x, y, off_circle, abs(along), "inside" if along > 0 else "beyond",
                    tolerance, "hit" if hit else "missed"))
        elif words[0] == "box":
            x1, y1, x2, y2, inside = numbers
            lo_x, lo_y, hi_x, hi_y = current.line.bounds
            if min(abs(x1 - lo_x), abs(y1 - lo_y), abs(x2 - hi_x), abs(y2 - hi_y)) < 2.5:
                continue
            boxes += 1
            want = 1 if make_box(x1, y1, x2, y2).contains(current.line) else 0
            if inside != want:
                problems.append("arc %d,%d %d,%d %d,%d: box %d,%d %d,%d answered %s" % (
                    *current.a, *current.b, *current.c, x1, y1, x2, y2, "inside" if inside else "outside"))
    if problems:
        print("\n".join(problems[:40]))
        print("%d differences" % len(problems))
        sys.exit(1)
    print("ok %d %d %d" % (arcs, probes, boxes))


main()
