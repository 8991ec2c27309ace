#include "sample_footprints.h"

#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"

#include <cmath>
#include <string>
#include <vector>

namespace tsn::data {
namespace {

int32_t mils(int32_t n) {
    return UiUnitsToBase(std::to_string(n).c_str(), 1);
}

struct padAt {
    int32_t x, y; // mils from the footprint's origin
};

// A footprint whose pads are named 1, 2, ... in the order given.
void putFootprint(const char* name, const std::vector<padAt>& pads, int32_t padstack) {
    using boarddb::element;
    using boarddb::setField;
    const int32_t n = int32_t(pads.size());
    std::vector<uint8_t> r(size_t(boarddb::SymRec::sizeFor(n)));
    setField(r.data(), boarddb::SymRec::name, int32_t(NameCreate(name)));
    setField(r.data(), boarddb::SymRec::padCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* pad = element(r.data(), boarddb::SymRec::pads, i);
        setField(pad, boarddb::SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(pad, boarddb::SymPad::x, mils(pads[size_t(i)].x));
        setField(pad, boarddb::SymPad::y, mils(pads[size_t(i)].y));
        setField(pad, boarddb::SymPad::padstack, int16_t(padstack));
    }
    SymPut(SymCreate(), r.data());
}

// `count` pads in a row, `pitch` mils apart, centred on the origin.
std::vector<padAt> row(int32_t count, int32_t pitch) {
    std::vector<padAt> pads;
    for (int32_t i = 0; i < count; ++i)
        pads.push_back({pitch * (2 * i - (count - 1)) / 2, 0});
    return pads;
}

// A dual in-line footprint: pin 1 at the top left, counted down the left row and up the right.
std::vector<padAt> dualInLine(int32_t count, int32_t pitch, int32_t span) {
    const int32_t perRow = count / 2;
    std::vector<padAt> pads;
    for (int32_t i = 0; i < perRow; ++i)
        pads.push_back({-span / 2, pitch * ((perRow - 1) - 2 * i) / 2});
    for (int32_t i = 0; i < perRow; ++i)
        pads.push_back({span / 2, pitch * (2 * i - (perRow - 1)) / 2});
    return pads;
}

struct sampleFootprint {
    const char* name;
    std::vector<padAt> pads;
};

// The sample packages name two footprints each for the passives; the first is the one
// packaging gives a part.
const std::vector<sampleFootprint>& sampleFootprints() {
    static const std::vector<sampleFootprint> footprints{
        {"R0805", row(2, 100)},
        {"C0805", row(2, 100)},
        {"DIP8", dualInLine(8, 100, 300)},
        {"DIP14", dualInLine(14, 100, 300)},
        {"CONN4", row(4, 100)},
        {"TO220", row(3, 100)},
    };
    return footprints;
}

} // namespace

bool addSampleFootprints() {
    // The pads are the board's through-hole pad throughout.
    const int32_t pad = ThruFind("PAD60");
    if (pad <= 0)
        return false;
    for (const auto& f : sampleFootprints())
        if (SymFind(f.name) == 0)
            putFootprint(f.name, f.pads, pad);
    return true;
}

namespace {

struct toolingHole {
    const char* name;
    double inches; // the hole's diameter
};

const std::vector<toolingHole>& toolingHoles() {
    static const std::vector<toolingHole> holes{
        {"TOOL_110", 0.110},       {"TOOL_120", 0.120},       {"TOOL_125", 0.125},
        {"TOOL_156", 0.156},       {"TOOL_275", 2.75 / 25.4}, {"TOOL_310", 3.10 / 25.4},
        {"TOOL_320", 3.20 / 25.4}, {"TOOL_400", 4.00 / 25.4},
    };
    return holes;
}

// A copy of the board's pad padstack whose every pad (the drill's too) is a round one of the
// hole's diameter, under the footprint's name with "_PAD".
int32_t toolingPadstack(int32_t from, const toolingHole& hole) {
    using boarddb::element;
    using boarddb::getField;
    using boarddb::setField;
    std::vector<uint8_t> thru(boarddb::ThruRec::size);
    ThruGet(from, thru.data());
    const int32_t radius = int32_t(std::lround(hole.inches * mils(1000) / 2));
    for (int32_t lev = 0; lev < boarddb::ThruRec::layerSlots; ++lev) {
        uint8_t* pad = element(thru.data(), boarddb::ThruRec::pads, lev);
        if (getField(pad, boarddb::ThruPad::shape) == boarddb::ThruShapeNone ||
            (getField(pad, boarddb::ThruPad::flags) & boarddb::ThruPadOff))
            continue;
        boarddb::setBox(pad, boarddb::ThruPad::extents, {radius, radius, radius, radius});
        setField(pad, boarddb::ThruPad::shape, boarddb::ThruShapeRound);
        setField(pad, boarddb::ThruPad::rotation, int16_t(0));
    }
    setField(thru.data(), boarddb::ThruRec::name, int32_t(NameCreate((std::string(hole.name) + "_PAD").c_str())));
    setField(thru.data(), boarddb::ThruRec::uid, int32_t(0));
    const int32_t id = ThruCreate();
    ThruPut(id, thru.data());
    return id;
}

} // namespace

bool addToolingFootprints() {
    const int32_t pad = ThruFind("PAD60");
    if (pad <= 0)
        return false;
    for (const toolingHole& hole : toolingHoles())
        if (SymFind(hole.name) == 0)
            putFootprint(hole.name, {{0, 0}}, toolingPadstack(pad, hole));
    return true;
}

std::vector<std::string> toolingFootprintNames() {
    std::vector<std::string> names;
    for (const toolingHole& hole : toolingHoles())
        names.emplace_back(hole.name);
    return names;
}

std::vector<std::string> sampleFootprintNames() {
    std::vector<std::string> names;
    for (const auto& f : sampleFootprints())
        names.emplace_back(f.name);
    return names;
}

} // namespace tsn::data
