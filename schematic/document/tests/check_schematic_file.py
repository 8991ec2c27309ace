"""Reads a schematic file independently of the suite's code and checks it: the version line's
checksum matches the page area, the page index lists every page section with an offset and a
length counted from the first byte after the header, the sections follow each other back to
back in index order, each starts with its "*page" line naming its number, and nothing follows
the last one.
Prints one line per page ("<number> <offset> <length> <name>"); exits 1 on the first fault."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing", "python"))
from capture_files import checksum, fail  # noqa: E402


def skipped(line):
    return line == b"" or line[:1] in (b"#", b"\x1a")


def main(path):
    data = open(path, "rb").read()
    pos = 0
    version = None
    section = None
    index = []
    area_start = None
    while pos < len(data):
        end = data.find(b"\n", pos)
        end = len(data) if end < 0 else end + 1
        line = data[pos:end].rstrip(b"\r\n")
        if section == "status" and line[:1] in (b"*", b"@"):
            break
        pos = end
        if skipped(line):
            continue
        if version is None:
            if not line.startswith(b"*version "):
                fail("no version line")
            version = line.split()
            continue
        if line.lower().startswith(b"@index"):
            section = "index"
            continue
        if line.lower().startswith(b"@status"):
            section = "status"
            area_start = pos
            continue
        if line.startswith(b"@"):
            section = None
            continue
        if section == "index":
            fields = line.split(b" ", 4)
            if len(fields) < 4 or fields[0] != b"pageloc":
                fail("bad index line %r" % line)
            name = fields[4].decode("latin-1") if len(fields) > 4 else ""
            index.append((int(fields[1]), int(fields[2]), int(fields[3]), name))
        elif section == "status":
            area_start = pos
    if version is None or area_start is None:
        fail("no header")
    area = data[area_start:]
    stored = int(version[2])
    if checksum(area) != stored:
        fail("checksum %d does not match the page area (%d)" % (stored, checksum(area)))
    expected = 0
    for number, offset, length, name in index:
        if offset != expected:
            fail("page %d starts at %d, not at %d" % (number, offset, expected))
        text = area[offset:offset + length]
        if len(text) != length:
            fail("page %d runs past the end of the file" % number)
        if not text.startswith(b"*page "):
            fail("page %d does not start with its *page line" % number)
        named = text.split(None, 2)[1]
        if named != str(number).encode():
            fail("the *page line of page %d names page %s" % (number, named.decode("latin-1")))
        expected += length
        print("%d %d %d %s" % (number, offset, length, name))
    if expected != len(area):
        fail("%d bytes after the last page" % (len(area) - expected))


if __name__ == "__main__":
    main(sys.argv[1])
