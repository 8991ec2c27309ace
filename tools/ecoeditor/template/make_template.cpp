// eco_make_template OUTPUT.qel: writes the amplifier's template board through BoardDb: the
// default layer stack, a 2000 x 1500 mil board outline, a via and a pad padstack, and the
// footprints the amplifier's netlist names (RES400, TO92, CK05) and those of the two-level
// schematic (RC05, and CONN2 for its connector, which names no footprint of its own), whose pads
// carry the pin names. EcoEditor merges the netlist into it.
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

using boarddb::element;
using boarddb::setField;

int32_t templateMils(int32_t n) {
    return UiUnitsToBase(std::to_string(n).c_str(), 1);
}

void putTemplatePadstack(int32_t id, const char* name, int32_t radius) {
    std::vector<uint8_t> r(boarddb::ThruRec::size);
    setField(r.data(), boarddb::ThruRec::name, int32_t(NameCreate(name)));
    DbRec h;
    DbGet(&h);
    // Every layer but silkscreen and assembly carries the pad (the drill layers give the hole),
    // so that a footprint's texts there never sit on a pad.
    const int32_t bare[] = {LevFind("SSTOP"), LevFind("SSBOT"), LevFind("ASYTOP"), LevFind("ASYBOT")};
    for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
        if (std::find(std::begin(bare), std::end(bare), lev) != std::end(bare))
            continue;
        uint8_t* d = element(r.data(), boarddb::ThruRec::pads, lev);
        boarddb::setBox(d, boarddb::ThruPad::extents, {radius, radius, radius, radius});
        setField(d, boarddb::ThruPad::shape, boarddb::ThruShapeRound);
    }
    ThruPut(id, r.data());
}

// A footprint with its pads in a row, `pitch` mils apart, centred on the origin.
void putTemplateFootprint(const char* name, const std::vector<const char*>& pins, int32_t pitch,
                          int32_t padstack) {
    const int32_t n = int32_t(pins.size());
    std::vector<uint8_t> r(size_t(boarddb::SymRec::sizeFor(n)));
    setField(r.data(), boarddb::SymRec::name, int32_t(NameCreate(name)));
    setField(r.data(), boarddb::SymRec::padCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* pad = element(r.data(), boarddb::SymRec::pads, i);
        setField(pad, boarddb::SymPad::pinName, int32_t(NameCreate(pins[size_t(i)])));
        setField(pad, boarddb::SymPad::x, templateMils(pitch) * (2 * i - (n - 1)) / 2);
        setField(pad, boarddb::SymPad::padstack, int16_t(padstack));
    }
    SymPut(SymCreate(), r.data());
}

void putBoardOutline(int32_t width, int32_t height) {
    const int32_t xs[] = {0, width, width, 0, 0};
    const int32_t ys[] = {0, 0, height, height, 0};
    std::vector<uint8_t> r(size_t(boarddb::ObsRec::sizeFor(5)));
    setField(r.data(), boarddb::ObsRec::name, int32_t(NameCreate("BOARD")));
    setField(r.data(), boarddb::ObsRec::obsKind, boarddb::ObsKindBoardOutline);
    setField(r.data(), boarddb::ObsRec::width, templateMils(10));
    setField(r.data(), boarddb::ObsRec::cornerCount, int16_t(5));
    for (int32_t i = 0; i < 5; ++i) {
        uint8_t* c = element(r.data(), boarddb::ObsRec::corners, i);
        setField(c, boarddb::ObsCorner::x, xs[i]);
        setField(c, boarddb::ObsCorner::y, ys[i]);
    }
    ObsPut(ObsCreate(), r.data());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: eco_make_template OUTPUT.qel\n");
        return 2;
    }
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "eco_make_template") != 1) {
        std::fprintf(stderr, "eco_make_template: BoardDb refused the binding\n");
        return 1;
    }
    CreateDatabase("AMPLIFIER");
    DbInit();
    DbRec settings;
    DbGet(&settings);
    settings.displayUnit = DisplayMils;
    settings.displayFactor = 0; // derived again by DbPut
    DbPut(&settings);

    putTemplatePadstack(1, "VIA24", templateMils(12));
    const int32_t pad = ThruCreate();
    putTemplatePadstack(pad, "PAD60", templateMils(30));
    putTemplateFootprint("RES400", {"1", "2"}, 400, pad);
    putTemplateFootprint("TO92", {"E", "B", "C"}, 100, pad);
    putTemplateFootprint("CK05", {"1", "2"}, 200, pad);
    putTemplateFootprint("RC05", {"1", "2"}, 300, pad);
    putTemplateFootprint("CONN2", {"1", "2"}, 100, pad);
    putBoardOutline(templateMils(2000), templateMils(1500));

    if (DbSave(argv[1], DbSaveDesign) != 1) {
        std::fprintf(stderr, "eco_make_template: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
