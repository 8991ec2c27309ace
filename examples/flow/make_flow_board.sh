#!/usr/bin/env bash
# Builds the board of the flow from schematic to board, as `make run` does: the two-level
# schematic is packaged and written as a layout netlist, AsciiXchg makes it a binary netlist,
# EcoEditor merges that into the technology template the vendor settings name for two layers
# (with the shipped placement and routing strategies). Arguments: the source tree, the build
# tree, the output folder and, for a placed board, a placement file; the board is OUT/top.qel.
#
# A placement file gives the designer's placement through the layout netlist itself: each line
# (blank lines and lines starting with # aside) is a reference designator followed by the
# options its *COMP entry gets, such as a position [x, y] and ROT=. AsciiXchg reads them and
# EcoEditor puts each new component where its entry says. A designator the netlist lacks, or a
# component the file leaves out, fails the build.
set -euo pipefail
root="$1" build="$2" out="$3" placement="${4:-}"
export TSN_HOME="${TSN_HOME:-$build/data}"
export XDG_CONFIG_HOME="$out/.config"
stage="$out.staging"
rm -rf "$stage"
mkdir -p "$stage"
cp "$root/examples/twolevel/"* "$stage/"
cp "$TSN_HOME/Tessarine/1.1/Templates/standard2.tch" "$stage/top.qel"
(cd "$stage" && "$build/examples/suite_walkthrough" --netlist top.sch >/dev/null)
if [ -n "$placement" ]; then
    awk -v placement="$placement" '
        BEGIN {
            while ((getline line < placement) > 0) {
                if (line ~ /^[ \t]*(#|$)/)
                    continue
                split(line, word, " ")
                sub(/^[ \t]*[^ \t]+[ \t]*/, "", line)
                options[word[1]] = line
            }
        }
        /^\*COMP / {
            if (!($2 in options)) {
                print "make_flow_board.sh: " placement " does not place " $2 > "/dev/stderr"
                failed = 1
            } else {
                $0 = $0 " " options[$2]
                placed[$2] = 1
            }
        }
        { print }
        END {
            for (d in options)
                if (!(d in placed)) {
                    print "make_flow_board.sh: " placement " places " d ", which the netlist lacks" > "/dev/stderr"
                    failed = 1
                }
            exit failed
        }' "$stage/top.asc" >"$stage/top.placed.asc"
    mv "$stage/top.placed.asc" "$stage/top.asc"
fi
(cd "$stage" &&
    "$build/tools/asciixchg/AsciiXchg" -b top.asc top.mnl top.log >/dev/null &&
    "$build/tools/ecoeditor/EcoEditor" -b -k top.qel "&FILE" top.mnl top.qel >/dev/null)
rm -rf "$out"
mv "$stage" "$out"
