#!/usr/bin/env python3
"""Reads a hierarchical SPICE-style netlist (the simulator's .net or the LVS .lvs) outside the
program and checks its structure: every .SUBCKT ends with .ENDS, subcircuits do not nest, and
every instance line (X...) of a subcircuit the file defines gives it as many nodes as it has
pins (instances of library models the file only includes are listed as external). Prints one
line per subcircuit ("subckt NAME PINS") and per instance ("x NAME SUBCKT" or "external NAME
SUBCKT"), then "ok", or the first problem and exits 1."""
import sys


def logical_lines(text):
    lines = []
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith('*'):
            continue
        if line.startswith('+') and lines:
            lines[-1] += ' ' + line[1:].strip()
        else:
            lines.append(line)
    return lines


def main(path):
    lines = logical_lines(open(path, encoding='latin-1').read())
    subckts, instances, open_name = {}, [], None
    for line in lines:
        words = line.split()
        head = words[0].upper()
        if head == '.SUBCKT':
            if open_name:
                return f'nested .SUBCKT {words[1]} inside {open_name}'
            open_name = words[1].upper()
            pins = []
            for w in words[2:]:
                if '=' in w or w.upper() in ('PARAMS:', 'OPTIONAL:'):
                    break
                pins.append(w)
            subckts[open_name] = len(pins)
            print(f'subckt {open_name} {len(pins)}')
        elif head == '.ENDS':
            if not open_name:
                return '.ENDS without .SUBCKT'
            if len(words) > 1 and words[1].upper() != open_name:
                return f'.ENDS {words[1]} closes {open_name}'
            open_name = None
        elif head.startswith('X'):
            args = []
            for w in words[1:]:
                if '=' in w or w.upper() == 'PARAMS:':
                    break
                args.append(w)
            if not args:
                return f'instance without a subcircuit: {line}'
            instances.append((words[0], args[-1].upper(), len(args) - 1))
    if open_name:
        return f'.SUBCKT {open_name} has no .ENDS'
    for name, sub, nodes in instances:
        if sub not in subckts:
            print(f'external {name} {sub}')
            continue
        print(f'x {name} {sub}')
        if subckts[sub] != nodes:
            return f'{name} gives {nodes} nodes to {sub}, which has {subckts[sub]} pins'
    print('ok')
    return None


if __name__ == '__main__':
    problem = main(sys.argv[1])
    if problem:
        print(problem)
        sys.exit(1)
