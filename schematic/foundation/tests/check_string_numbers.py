#!/usr/bin/env python3
"""Reads NimbCapture's sources and says which message numbers its string tables give more than
one text: every `resString` table entry {number, "text"}, with a number written as a constant
resolved from the constants the sources define (the file's own first, then its headers').

Usage: check_string_numbers.py SOURCE_FOLDER
Exit code 0 when every number has one text; else 1, with each number and its texts printed."""
import collections
import os
import re
import sys

TOKENS = re.compile(
    r'namespace\s+([\w:]+)\s*\{'
    r'|enum\s*(?:class\s+)?\w*\s*(?::\s*\w+)?\s*\{([^}]*)\}'
    r'|\{|\}'
    r'|(?:inline\s+)?(?:static\s+)?constexpr\s+(?:int|int32_t|unsigned|long)\s+((?:\w+\s*=\s*-?\d+\s*,?\s*)+);')
ASSIGN = re.compile(r'(\w+)\s*=\s*(-?\d+)')
TABLE = re.compile(r'resString\s+\w+\s*\[\s*\]\s*=\s*\{(.*?)\};', re.S)
ENTRY = re.compile(r'\{\s*([\w:]+)\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}')
PIECE = re.compile(r'"((?:[^"\\]|\\.)*)"')


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in ('tests', 'build')]
        for name in files:
            if name.endswith(('.cpp', '.h')):
                yield os.path.join(folder, name)


def main(root):
    texts = {path: open(path, encoding='utf-8', errors='replace').read() for path in sources(root)}
    defined = collections.defaultdict(list)  # name -> (namespace, value, file)
    for path, text in texts.items():
        stack = []
        for m in TOKENS.finditer(text):
            names = [n for n in stack if n]
            here = names[-1] if names else ''
            token = m.group(0)
            if token.startswith('namespace'):
                stack.append(m.group(1).split('::')[-1])
            elif token.startswith('enum'):
                for name, value in ASSIGN.findall(m.group(2)):
                    defined[name].append((here, int(value), path))
            elif token == '{':
                stack.append(None)
            elif token == '}':
                if stack:
                    stack.pop()
            else:
                for name, value in ASSIGN.findall(m.group(3)):
                    defined[name].append((here, int(value), path))
    included = {path: {os.path.basename(i) for i in re.findall(r'#include\s+"([^"]+)"', text)}
                for path, text in texts.items()}

    def resolve(path, written):
        parts = written.split('::')
        space = parts[-2] if len(parts) > 1 else None
        found = [d for d in defined.get(parts[-1], []) if space is None or d[0] == space]
        for near in (lambda d: d[2] == path, lambda d: os.path.basename(d[2]) in included[path],
                     lambda d: True):
            values = {d[1] for d in found if near(d)}
            if len(values) == 1:
                return values.pop()
            if values:
                return None
        return None

    uses = collections.defaultdict(list)
    unresolved = []
    for path, text in texts.items():
        for table in TABLE.finditer(text):
            for entry in ENTRY.finditer(table.group(1)):
                written = entry.group(1)
                number = int(written) if re.fullmatch(r'-?\d+', written) else resolve(path, written)
                if number is None:
                    unresolved.append(f'{os.path.relpath(path, root)}: {written}')
                    continue
                uses[number].append((os.path.relpath(path, root), ''.join(PIECE.findall(entry.group(2)))))
    failed = False
    for number in sorted(uses):
        if len({t for _, t in uses[number]}) > 1:
            failed = True
            print(f'{number} has more than one text:')
            for where, text in uses[number]:
                print(f'    {where}: "{text}"')
    for name in unresolved:
        failed = True
        print(f'no number found for {name}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
