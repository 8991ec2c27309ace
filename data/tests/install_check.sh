#!/bin/bash
# The installation as a user gets it: `cmake --install` into an empty prefix, then the installed
# programs started from a folder of their own with a clean environment (no build folder on the
# PATH, no TSN_HOME, empty configuration folders, no display). Checks the layout (programs
# together in bin, libraries in lib, the data tree alone in share/pcbsuite), that every program
# finds its libraries inside the prefix, that each program the suite starts by name stands
# beside the others, and runs the forward chain with the installed programs and data: NimbCapture
# opens an example with the bundled library, AsciiXchg and EcoEditor make a board from a layout
# netlist on the installed technology template, NimbPCB describes it.
# install_check.sh <build folder> <source folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/suite-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
fail() {
    echo "install check: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || {
    cat "$scratch/install.log"
    fail "cmake --install did not complete"
}

# The layout.
programs="NimbCapture NimbPCB AsciiXchg EcoEditor NimbDesign"
for p in $programs; do
    [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
done
product="$prefix/share/pcbsuite/Tessarine/1.1"
for f in NimbCapture.ini NimbPCB.ini Tessarine.efi LAYOUT.CTL Layout.fnt DEFAULT.QEL qeldxf.ini default.tch \
    Templates/standard2.tch library/sample.slb library/sample.plb library/sample.llb \
    library/marker.slb library/wizard.slb library/xc3000.slb library/xc4000.slb; do
    [ -f "$product/$f" ] || fail "share/pcbsuite/Tessarine/1.1/$f is not installed"
done
extra=$(ls -A "$prefix/share/pcbsuite" | grep -v '^Tessarine$' || true)
[ -z "$extra" ] || fail "share/pcbsuite holds what the build left beside the data: $extra"
logs=$(find "$prefix/share" -name '*.log')
[ -z "$logs" ] || fail "build logs installed: $logs"

# Every library a program or installed library needs is found, and none in the build tree.
for f in "$prefix"/bin/* "$prefix"/lib/*.so; do
    deps=$(ldd "$f")
    if grep -q "not found" <<<"$deps"; then
        fail "$(basename "$f"): $(grep 'not found' <<<"$deps")"
    fi
    if grep -qF "$build" <<<"$deps"; then
        fail "$(basename "$f") loads from the build tree: $(grep -F "$build" <<<"$deps")"
    fi
done

# The installed programs in a clean environment, working in a folder of their own.
work="$scratch/work"
mkdir -p "$work" "$scratch/config" "$scratch/state" "$scratch/run"
chmod 700 "$scratch/run"
run() {
    (cd "$work" && env -i HOME="$scratch" PATH=/usr/bin:/bin XDG_CONFIG_HOME="$scratch/config" \
        XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR="$scratch/run" timeout 60 "$@")
}
cp "$source/examples/opamp/opamp.sch" "$work/"
out=$(run "$prefix/bin/NimbCapture" opamp.sch 2>&1) || fail "NimbCapture: $out"
grep -q "opamp.sch: 1 page(s)" <<<"$out" || fail "NimbCapture did not open the example: $out"
if grep -qiE "not found|missing|unable to open|cannot" <<<"$out"; then
    fail "NimbCapture: $out"
fi
# A design in a folder of the working folder, named without ".sch".
mkdir -p "$work/designs"
cp "$source/examples/opamp/opamp.sch" "$work/designs/"
out=$(run "$prefix/bin/NimbCapture" designs/opamp 2>&1) || fail "NimbCapture designs/opamp: $out"
grep -q "designs/opamp.sch: 1 page(s)" <<<"$out" || fail "NimbCapture did not open designs/opamp.sch: $out"

cp "$source/examples/amplifier/amplifier.asc" "$work/"
cp "$product/Templates/standard2.tch" "$work/board.qel"
out=$(run "$prefix/bin/AsciiXchg" -b amplifier.asc amplifier.mnl amplifier.log 2>&1) || fail "AsciiXchg: $out"
[ -s "$work/amplifier.mnl" ] || fail "AsciiXchg wrote no binary netlist: $out"
out=$(run "$prefix/bin/EcoEditor" -b -k board.qel "&FILE" amplifier.mnl board.qel 2>&1) || fail "EcoEditor: $out"
out=$(run "$prefix/bin/NimbPCB" -b board.qel 2>&1) || fail "NimbPCB: $out"
grep -qE "board.qel: [1-9][0-9]* components, [1-9][0-9]* nets" <<<"$out" || fail "NimbPCB: the board has no parts or nets: $out"
echo "$out"
echo "installed into $prefix and started from $work: ok"
