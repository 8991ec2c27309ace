/*
 * Builds a two-file design in memory, a chain of connector, two blocks and load on the root page
 * and the amplifier page both blocks use, adding top.sch first because the first file becomes the
 * root.
 */
#include "two_level_example.h"

namespace capture::fixture {

void buildTwoLevelExample(memDesign& design) {
    memPage& top = design.addFile("top.sch").addPage();
    memItem& j1 = top.part("J1", {"IN", "GND"});
    memItem& x1 = top.block("X1", "amp.sch", {"IN", "OUT"});
    memItem& x2 = top.block("X2", "amp.sch", {"IN", "OUT"});
    memItem& r9 = top.part("R9", {"1", "2"});
    memItem& gnd = top.port('g', "GND");
    top.connect(j1, 0, x1, 0, "SIG");
    top.connect(x1, 1, x2, 0);
    top.connect(x2, 1, r9, 0, "OUT");
    top.connect(r9, 1, gnd, 0);
    top.connect(j1, 1, gnd, 0);

    memPage& amp = design.addFile("amp.sch").addPage();
    memItem& in = amp.port('h', "IN", 'i');
    memItem& out = amp.port('h', "OUT", 'o');
    memItem& r1 = amp.part("R1", {"1", "2"});
    memItem& r2 = amp.part("R2", {"1", "2"});
    memItem& c1 = amp.part("C1", {"1", "2"});
    memItem& agnd = amp.port('g', "GND");
    amp.connect(in, 0, r1, 0);
    memItem& mid = amp.connect(r1, 1, r2, 0, "MID");
    // OUT joins the MID wire itself, whose end is given as -1, so both names fall on one net.
    amp.join(mid, -1, out, 0);
    amp.connect(r2, 1, c1, 0);
    amp.connect(c1, 1, agnd, 0);
}

} // namespace capture::fixture
