"""Reads a symbol or package library file independently of the suite's code and checks it:
the version line's checksum matches the definition area, every index line's text lies inside
the file, starts with its kind's header and ends where the next one starts, and the texts
follow each other in index order. Prints one line per definition; exits 1 on the first fault."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing", "python"))
from capture_files import checksum, fail  # noqa: E402


def main(path, header):
    data = open(path, "rb").read()
    lines = data.split(b"\n")
    pos = 0
    i = 0
    while i < len(lines) and (lines[i] == b"" or lines[i][:1] in (b"#", b"\x1a")):
        pos += len(lines[i]) + 1
        i += 1
    if i >= len(lines) or not lines[i].startswith(b"*version "):
        fail("no version line")
    words = lines[i].split()
    stored = int(words[2])
    pos += len(lines[i]) + 1
    i += 1
    if not lines[i].lower().startswith(b"@index"):
        fail("no @index line")
    pos += len(lines[i]) + 1
    i += 1
    entries = []
    while i < len(lines) and not lines[i].startswith(b"*") and (i < len(lines) - 1 or lines[i]):
        fields = lines[i].split()
        if len(fields) < 4 or fields[0].lower() != b"symloc":
            fail("bad index line %r" % lines[i])
        entries.append((fields[1].decode("latin-1"), int(fields[2]), int(fields[3])))
        pos += len(lines[i]) + 1
        i += 1
    area = data[pos:]
    if checksum(area) != stored:
        fail("checksum %d does not match the definition area (%d)" % (stored, checksum(area)))
    expected = 0
    for name, offset, length in entries:
        if offset != expected:
            fail("%s starts at %d, not at %d" % (name, offset, expected))
        text = area[offset:offset + length]
        if len(text) != length:
            fail("%s runs past the end of the file" % name)
        if not text.startswith(header):
            fail("%s does not start with %r" % (name, header))
        expected += length
        print("%s %d %d" % (name, offset, length))
    if expected != len(area):
        fail("%d bytes after the last definition" % (len(area) - expected))


if __name__ == "__main__":
    main(sys.argv[1], b"*symbol" if sys.argv[1].lower().endswith(".slb") else b"*package")
