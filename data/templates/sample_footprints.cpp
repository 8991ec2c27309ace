#include "sample_footprints.h"

#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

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

std::vector<std::string> sampleFootprintNames() {
    std::vector<std::string> names;
    for (const auto& f : sampleFootprints())
        names.emplace_back(f.name);
    return names;
}

} // namespace tsn::data
