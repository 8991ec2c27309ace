#!/usr/bin/env python3
"""Routed lengths of the rule-check test boards' nets, computed with shapely.

Reads lines "name piece | piece ..." where each piece is a track or an arc in the words of
drc_distances.py, and prints "name length": the summed length of the pieces' centre lines.
"""
import sys

from drc_distances import centre_line


def main():
    with open(sys.argv[1]) as f:
        for line in f:
            if not line.strip():
                continue
            name, rest = line.split(None, 1)
            print(name, "%.3f" % sum(centre_line(part.split()).length for part in rest.split("|")))


if __name__ == "__main__":
    main()
