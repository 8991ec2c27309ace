"""Lists the part names of symbol library files that match a name pattern, reading the files
on its own: the "@index" lines ("symloc names offset length [b]"), names token
"name[,alias...][;extra][:base]". Entries flagged 'b' (base parts) are left out unless
--with-base comes first (the part editor lists them). The pattern's
'?' is one character, '*' any run, '\\' makes the next character literal; every other character
is literal; letters compare without regard to case.

usage: scan_library_names.py [--with-base] PATTERN LIBRARY...   prints "<library index> <name>"
per match."""
import re
import sys


def pattern_regex(pattern):
    out = []
    i = 0
    while i < len(pattern):
        c = pattern[i]
        if c == "\\" and i + 1 < len(pattern):
            out.append(re.escape(pattern[i + 1]))
            i += 2
            continue
        out.append(".*" if c == "*" else "." if c == "?" else re.escape(c))
        i += 1
    return re.compile("".join(out) + r"\Z", re.IGNORECASE | re.DOTALL)


def index_names(path, with_base):
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    in_index = False
    for raw in lines:
        line = raw.rstrip(b"\r").decode("latin-1")
        if not in_index:
            if line.lower().startswith("@index"):
                in_index = True
            continue
        if line.startswith("*"):
            break
        tokens = line.split()
        if not tokens:
            continue
        if tokens[0].lower() == "symloc":
            tokens = tokens[1:]
        if len(tokens) < 3:
            continue
        if len(tokens) > 3 and tokens[3] == "b" and not with_base:
            continue
        names = tokens[0].split(":")[0].split(";")[0]
        for name in names.split(","):
            yield name


def main():
    args = sys.argv[1:]
    with_base = bool(args) and args[0] == "--with-base"
    if with_base:
        args = args[1:]
    regex = pattern_regex(args[0])
    for i, path in enumerate(args[1:]):
        for name in index_names(path, with_base):
            if regex.match(name):
                print(i, name)


if __name__ == "__main__":
    main()
