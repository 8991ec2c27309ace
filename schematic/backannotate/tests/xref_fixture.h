#pragma once
// The cross-reference of the translator tests' design: two NAND gates of U1, one of U2, and R1.
#include "capture/design_document.h"
#include "capture/schematic.h"

namespace capture::test {

inline xrfFile* addFixtureXref(schematic& sch) {
    xrfFile* xrf = designData(sch).xref.get();
    if (!xrf)
        return nullptr;
    xrf->add({"1;1:", "U1", "A", "7400", "DIP14"});
    xrf->add({"1;2:", "U1", "B", "7400", "DIP14"});
    xrf->add({"1;3:", "U2", "A", "7400", "DIP14"});
    xrf->add({"1;4:", "R1", "", "R", ""});
    return xrf;
}

} // namespace capture::test
