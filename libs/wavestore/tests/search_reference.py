"""Answers signal searches with numpy, independently of the library: the n-th level crossing,
the value at an x, the maximum and minimum inside an x window, and the part of a signal between
two x values.

Reads the file named on the command line: a line of x values, a line of y values, then one query
a line ("kind forward level sign repetitions x1 x2"; kind -1 is a range copy from x1 to x2).
Prints one answer a line: "code x y", for a range copy "code count x y x y ..."."""

import sys

import numpy as np


def crossings(x, y, level, sign):
    d = y - level
    rising = (d[:-1] < 0) & (d[1:] > 0)
    falling = (d[:-1] > 0) & (d[1:] < 0)
    wanted = rising if sign == 1 else falling if sign == 2 else rising | falling
    found = []
    for i in np.nonzero(wanted)[0]:
        t = (level - y[i]) / (y[i + 1] - y[i])
        found.append((x[i] + t * (x[i + 1] - x[i]), level))
    return found


def window_extreme(x, y, x1, x2, largest):
    inside = (x >= x1) & (x <= x2)
    values = list(y[inside]) + [np.interp(x1, x, y), np.interp(x2, x, y)]
    places = list(x[inside]) + [x1, x2]
    k = int(np.argmax(values) if largest else np.argmin(values))
    return places[k], values[k]


def x_range(x, y, x1, x2):
    lo, hi = min(x1, x2), max(x1, x2)
    if lo > x[-1] or hi < x[0]:
        return None
    lo, hi = max(lo, x[0]), min(hi, x[-1])
    inside = (x > lo) & (x < hi)
    xs = [lo] + list(x[inside]) + [hi]
    return [(float(v), float(np.interp(v, x, y))) for v in xs]


def main():
    with open(sys.argv[1]) as f:
        lines = f.read().splitlines()
    x = np.array([float(v) for v in lines[0].split()])
    y = np.array([float(v) for v in lines[1].split()])
    for line in lines[2:]:
        kind, forward, level, sign, repetitions, x1, x2 = line.split()
        kind, forward, sign, repetitions = int(kind), forward == "1", int(sign), int(repetitions)
        level, x1, x2 = float(level), float(x1), float(x2)
        if kind == -1:
            points = x_range(x, y, x1, x2)
            if points is None:
                print("4 0")
            else:
                print("0", len(points), " ".join(f"{px!r} {py!r}" for px, py in points))
        elif kind == 1:
            # A rising crossing is rising in the search's direction.
            if not forward and sign != 3:
                sign = 3 - sign
            found = crossings(x, y, level, sign)
            if not forward:
                found.reverse()
            if not found:
                print("18 0 0")
            else:
                px, py = found[min(repetitions, len(found)) - 1]
                print(f"0 {px!r} {py!r}")
        elif kind == 8:
            print(f"0 {level!r} {float(np.interp(level, x, y))!r}")
        else:
            px, py = window_extreme(x, y, x1, x2, kind == 2)
            print(f"0 {float(px)!r} {float(py)!r}")


main()
