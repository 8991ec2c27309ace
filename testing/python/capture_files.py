"""What the independent readers of NimbCapture's text files share: the checksum of the version
line, computed here from its definition rather than by the suite's code, and the way a reader
reports a fault."""
import sys


def checksum(data):
    c = 0xFFFFFFFF
    for b in data:
        c ^= b
        if c & 1:
            c >>= 1
            for _ in range(8):
                c >>= 1
                if c & 1:
                    c ^= 0xEDB88320
        else:
            c >>= 1
    return c


def fail(message):
    print("FAULT: " + message)
    sys.exit(1)
