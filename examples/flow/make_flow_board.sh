#!/usr/bin/env bash
# Builds the board of the flow from schematic to board, as `make run` does: the two-level
# schematic is packaged and written as a layout netlist, AsciiXchg makes it a binary netlist,
# EcoEditor merges that into the template board. Arguments: the source tree, the build tree
# and the output folder; the board is OUT/top.qel.
set -euo pipefail
root="$1" build="$2" out="$3"
export TSN_HOME="${TSN_HOME:-$build/data}"
export XDG_CONFIG_HOME="$out/.config"
stage="$out.staging"
rm -rf "$stage"
mkdir -p "$stage"
cp "$root/examples/twolevel/"* "$stage/"
cp "$build/examples/amplifier/template.qel" "$stage/top.qel"
(cd "$stage" &&
    "$build/examples/suite_walkthrough" --netlist top.sch >/dev/null &&
    "$build/tools/asciixchg/AsciiXchg" -b top.asc top.mnl top.log >/dev/null &&
    "$build/tools/ecoeditor/EcoEditor" -b -k top.qel "&FILE" top.mnl top.qel >/dev/null)
rm -rf "$out"
mv "$stage" "$out"
