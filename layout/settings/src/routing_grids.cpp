/*
 * Shows the routing strategy records in three grids, by layer, by pass and by sweep, and writes
 * cell edits back to them. fill() reads the records into rows and tags each data row with the
 * numbers that locate its values. apply() decodes that tag, reads the record afresh, changes one
 * value, stores the whole record and returns the text for the cell. Edits are therefore stored one
 * at a time, with no save step in the grids. An edit to record 0 in the sweeps grid is also
 * announced through recordZeroChanged.
 */
#include "pcb/settings/routing_grids.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"

#include <array>
#include <cstring>
#include <vector>

namespace pcb::settings {

using namespace boarddb;

namespace {

// Bits of a pass word. Partial, Fast, Enabled and Done are independent switches; the other seven
// name the operation of the pass.
constexpr int16_t kHeuristics = 0x0001, kMaze = 0x0002, kPartial = 0x0010, kAutoDfm = 0x0040, kAutoCde = 0x0080,
                  kSpaceCheck = 0x0100, kViaReduce = 0x0200, kFast = 0x0400, kFanout = 0x0800, kEnabled = 0x1000,
                  kDone = 0x2000;
// Everything but the operation bits.
constexpr uint16_t kKeepBesideOperation = 0xF43C;
// Runs parallel to passOptionBits: the list index chosen in the grid picks the bit, so both must
// keep the same order.
const std::vector<std::string> passOptions{"Heuristics", "Maze", "Auto DFM", "Fanout", "Via Reduce", "Auto CDE"};
constexpr std::array<int16_t, 6> passOptionBits{kHeuristics, kMaze, kAutoDfm, kFanout, kViaReduce, kAutoCde};

constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kNext = 16;
// The first eight texts match directionPairs by index. "NXT" at index 8 has no pair and is handled
// apart when reading and writing.
const std::vector<std::string> directionOptions{"Up, Left",    "Up, Right", "Down, Left", "Down, Right", "Right, Up",
                                                "Right, Down", "Left, Up",  "Left, Down", "NXT"};
constexpr std::array<std::pair<uint8_t, uint8_t>, 8> directionPairs{
    {{kUp, kLeft}, {kUp, kRight}, {kDown, kLeft}, {kDown, kRight}, {kRight, kUp}, {kRight, kDown}, {kLeft, kUp},
     {kLeft, kDown}}};
const std::vector<std::string> diagonalOptions{"On", "Off", "MAX"};

// Layer flags of layers the router does not route on: plane, two further kinds, unused.
constexpr int16_t kNotRouted = 0x02 | 0x04 | 0x10 | 0x20;

// Working copy of one strategy record, read on construction. put() writes back all the bytes, so a
// copy held across another write to the same record would undo that write; keep it short-lived.
struct SfBuffer {
    int id;
    std::array<uint8_t, SfRec::size> b{};
    explicit SfBuffer(int record) : id(record) { AltGet(DbKind::Sf, id, b.data()); }
    void put() { AltPut(DbKind::Sf, id, 0, b.data()); }
    uint8_t* p() { return b.data(); }
    const uint8_t* p() const { return b.data(); }
    RecField<int16_t> passWord(int pass) const { return fieldAt<int16_t>(SfRec::passWords, pass); }
    std::string name() const {
        const char* n = reinterpret_cast<const char*>(bytesAt(p(), SfRec::name));
        // strnlen stops at the field size, so a name that fills the field without a terminating
        // zero is still read within bounds.
        return std::string(n, strnlen(n, SfRec::name.size));
    }
};

// Record 0 shows its bare name. Others get their number in front and at most 22 characters of the
// name, such as "3 Memory".
std::string headerText(const SfBuffer& r) {
    if (r.id == 0)
        return r.name();
    return std::to_string(r.id) + " " + r.name().substr(0, 22);
}

int layerCount() {
    DbRec h;
    DbGet(&h);
    // Layers are counted from 1 and index the per-layer runs directly, so the highest usable layer
    // is layerSlots - 1.
    return std::min<int>(h.layerCount, SfRec::layerSlots - 1);
}

std::string number(int v) { return std::to_string(v); }

} // namespace

std::string passOperationText(int16_t word) {
    std::string text = "???";
    const std::pair<int16_t, const char*> order[] = {{kHeuristics, "Heuristics"}, {kMaze, "Maze"},
                                                     {kAutoDfm, "Auto DFM"},      {kFanout, "Fanout"},
                                                     {kViaReduce, "Via Reduce"},  {kAutoCde, "Auto CDE"},
                                                     {kSpaceCheck, "Space Check"}};
    for (const auto& [bit, name] : order)
        if (word & bit)
            text = name;
    return text;
}

std::string sweepDirectionText(uint8_t primary, uint8_t secondary) {
    std::string text = "???";
    for (size_t i = 0; i < directionPairs.size(); ++i)
        if ((primary & directionPairs[i].first) && (secondary & directionPairs[i].second))
            text = directionOptions[i];
    if (primary & kNext)
        text = "NXT";
    return text;
}

// Only the two low bits count: 0 is Off, 1 is On, and 2 or 3 is MAX because the last test
// overrides the first.
std::string diagonalText(int16_t word) {
    std::string text = "???";
    if (word & 1)
        text = "On";
    if ((word & 3) == 0)
        text = "Off";
    if (word & 2)
        text = "MAX";
    return text;
}

// ---- Layers ----

CRouteLayersGrid::CRouteLayersGrid() {
    using K = GridColumn;
    cols_ = {{""},
             {"Sweep/Layer Name"},
             {"Enabled", K::Check},
             {"Cost(Low-High)", K::Number, 0, 100},
             {"Direction(Vert-Horz)", K::Number, 0, 100},
             {"Between Pins(Free-Avoid)", K::Number, 0, 100}};
}

void CRouteLayersGrid::fill() {
    clearRows();
    const int layers = layerCount();
    // The routable layers are the same for every sweep, so they are collected once, before the
    // sweep loop.
    std::vector<std::pair<int, std::string>> routed;
    for (int l = 1; l <= layers; ++l) {
        std::array<uint8_t, LevRec::size> lev{};
        LevGet(l, lev.data());
        // Skipped layers leave gaps, so a row's position does not tell its layer; the row data has
        // to carry the number.
        if (getField(lev.data(), LevRec::flags) & kNotRouted)
            continue;
        const char* name = NameStr(NameId(getField(lev.data(), LevRec::name)));
        routed.emplace_back(l, name ? name : "");
    }
    for (int id = 0; id < SweepCount; ++id) {
        const SfBuffer r(id);
        addHeader(headerText(r));
        // Row data holds the layer above the low byte and the sweep in it: layer 3 of sweep 2 is
        // 0x302. apply() splits it the same way.
        for (const auto& [l, name] : routed)
            addRow(uint32_t(l) << 8 | uint32_t(id),
                   {"", name, checkText(getField(r.p(), fieldAt<uint8_t>(SfRec::layerEnabled, l)) != 0),
                    number(getField(r.p(), fieldAt<uint8_t>(SfRec::layerCosts, l))),
                    number(getField(r.p(), fieldAt<uint8_t>(SfRec::layerDirections, l))),
                    number(getField(r.p(), fieldAt<uint8_t>(SfRec::layerBottlenecks, l)))});
    }
}

std::string CRouteLayersGrid::apply(int row, int column, const GridValue& v) {
    const uint32_t data = rowData(row);
    const int layer = int(data >> 8);
    SfBuffer r(int(data & 0xFF));
    std::string shown;
    if (column == Enabled) {
        setField(r.p(), fieldAt<uint8_t>(SfRec::layerEnabled, layer), uint8_t(v.on ? 1 : 0));
        shown = checkText(v.on);
    } else {
        // Any column other than Enabled, Cost and Direction lands in layerBottlenecks, so only
        // editable columns may be passed in.
        const RecArray run = column == Cost ? SfRec::layerCosts
                             : column == Direction ? SfRec::layerDirections
                                                   : SfRec::layerBottlenecks;
        // The column range of 0 to 100 fits the byte this is narrowed to.
        setField(r.p(), fieldAt<uint8_t>(run, layer), uint8_t(v.number));
        shown = number(v.number);
    }
    r.put();
    return shown;
}

// ---- Passes ----

CRoutePassesGrid::CRoutePassesGrid() {
    using K = GridColumn;
    cols_ = {{""},
             {"Pass Name"},
             {"Enabled", K::Check},
             {"Done", K::Check},
             {"Via Cost", K::Number, 0, 100},
             {"Retry Cost", K::Number, 0, 100},
             {"Route Limit", K::Number, 0, 100},
             {"Route Attempt", K::Number, 0, 100},
             {"Options", K::List, 0, 0, passOptions},
             {"Partial", K::Check},
             {"Fast", K::Check}};
}

void CRoutePassesGrid::fill() {
    clearRows();
    for (int id = 0; id < SweepCount; ++id) {
        const SfBuffer r(id);
        addHeader(headerText(r));
        // The grid covers slots 1 to 3 of the pass runs. Slot 0 is left out here; the interactive
        // page in routing_settings.cpp uses it.
        for (int p = 1; p <= 3; ++p) {
            const int16_t w = getField(r.p(), r.passWord(p));
            addRow(uint32_t(p) << 8 | uint32_t(id),
                   {"", "Pass " + number(p), checkText(w & kEnabled), checkText(w & kDone),
                    number(getField(r.p(), fieldAt<uint8_t>(SfRec::viaValues, p))),
                    number(getField(r.p(), fieldAt<uint8_t>(SfRec::retryValues, p))),
                    number(getField(r.p(), fieldAt<uint8_t>(SfRec::limits, p))),
                    number(getField(r.p(), fieldAt<uint8_t>(SfRec::attempts, p))), passOperationText(w),
                    checkText(w & kPartial), checkText(w & kFast)});
        }
    }
}

// The row data gives pass and sweep, as in fill(). The switches and the operation share one word
// per pass, while the four numbers sit in byte runs indexed by pass.
std::string CRoutePassesGrid::apply(int row, int column, const GridValue& v) {
    const uint32_t data = rowData(row);
    const int pass = int(data >> 8);
    SfBuffer r(int(data & 0xFF));
    const RecField<int16_t> wf = r.passWord(pass);
    const int16_t w = getField(r.p(), wf);
    std::string shown;
    switch (column) {
    case Enabled:
    case Done:
    case Partial:
    case Fast: {
        const int16_t bit = column == Enabled ? kEnabled : column == Done ? kDone : column == Partial ? kPartial : kFast;
        // Only the one bit changes, so the operation and the other switches in the word survive.
        setField(r.p(), wf, int16_t(v.on ? w | bit : w & ~bit));
        shown = checkText(v.on);
        break;
    }
    case Options:
        // Clearing the old operation first makes the addition act as an OR and leaves one
        // operation set. Choosing Heuristics for 0x1812 keeps 0x1010 and gives 0x1011. A Space
        // Check bit is cleared too, although the list does not offer it. The index must be 0 to 5.
        setField(r.p(), wf, int16_t((uint16_t(w) & kKeepBesideOperation) + uint16_t(passOptionBits[size_t(v.index)])));
        shown = v.text;
        break;
    default: {
        const RecArray run = column == ViaCost     ? SfRec::viaValues
                             : column == RetryCost ? SfRec::retryValues
                             : column == RouteLimit ? SfRec::limits
                                                    : SfRec::attempts;
        setField(r.p(), fieldAt<uint8_t>(run, pass), uint8_t(v.number));
        shown = number(v.number);
    }
    }
    r.put();
    return shown;
}

// ---- Sweeps ----

CRouteSweepsGrid::CRouteSweepsGrid() {
    using K = GridColumn;
    cols_ = {{""},
             {"Sweep Name", K::Text},
             {"Route Box X", K::Number, 50, 1000},
             {"Route Box Y", K::Number, 50, 1000},
             {"Overlap X", K::Number, 1, 100},
             {"Overlap Y", K::Number, 1, 100},
             {"Direction", K::List, 0, 0, directionOptions},
             {"45s", K::List, 0, 0, diagonalOptions}};
}

void CRouteSweepsGrid::fill() {
    clearRows();
    for (int id = 0; id < SweepCount; ++id) {
        const SfBuffer r(id);
        // There are no header rows here, so row number and record number are equal;
        // refreshRecordZero() relies on this when it writes to row 0.
        addRow(uint32_t(id), {number(id), r.name(), number(getField(r.p(), SfRec::boxWidth)),
                              number(getField(r.p(), SfRec::boxHeight)), number(getField(r.p(), SfRec::overlapX)),
                              number(getField(r.p(), SfRec::overlapY)),
                              sweepDirectionText(getField(r.p(), SfRec::primaryDirection),
                                                 getField(r.p(), SfRec::secondaryDirection)),
                              diagonalText(getField(r.p(), SfRec::diagonal))});
    }
}

// Rereads the record and updates only the 45s cell. It stores nothing, so it can run from
// recordZeroChanged without setting off another round.
void CRouteSweepsGrid::refreshRecordZero() {
    const SfBuffer r(0);
    setCell(0, FortyFive, diagonalText(getField(r.p(), SfRec::diagonal)));
}

std::string CRouteSweepsGrid::apply(int row, int column, const GridValue& v) {
    const int id = int(rowData(row));
    SfBuffer r(id);
    std::string shown;
    switch (column) {
    case Name:
        // An empty or overlong name returns the stored one, which puts the old text back in the
        // cell and skips the write below.
        if (v.text.empty())
            return r.name();
        // The limit is one less than the field size, so a terminating zero always remains.
        if (v.text.size() >= SfRec::name.size) {
            if (inform)
                inform("A sweep name holds at most " + number(int(SfRec::name.size) - 1) + " characters.");
            return r.name();
        }
        // Zeroing the whole field first keeps the tail of a longer old name from showing behind a
        // shorter new one.
        std::memset(bytesAt(r.p(), SfRec::name), 0, SfRec::name.size);
        std::memcpy(bytesAt(r.p(), SfRec::name), v.text.data(), v.text.size());
        shown = v.text;
        break;
    case BoxX:
    case BoxY:
        setField(r.p(), column == BoxX ? SfRec::boxWidth : SfRec::boxHeight, int16_t(v.number));
        shown = number(v.number);
        break;
    case OverlapX:
    case OverlapY:
        setField(r.p(), column == OverlapX ? SfRec::overlapX : SfRec::overlapY, uint8_t(v.number));
        shown = number(v.number);
        break;
    case Direction: {
        const uint8_t primary = getField(r.p(), SfRec::primaryDirection);
        const uint8_t secondary = getField(r.p(), SfRec::secondaryDirection);
        // Index 3, "Down, Right", stores 2 as primary and 8 as secondary. Index 8 is past the
        // pairs and takes the NXT branch, which sets kNext and no secondary direction.
        if (size_t(v.index) < directionPairs.size()) {
            setField(r.p(), SfRec::primaryDirection, uint8_t(directionPairs[size_t(v.index)].first | (primary & 0xE0)));
            setField(r.p(), SfRec::secondaryDirection, directionPairs[size_t(v.index)].second);
        } else {
            setField(r.p(), SfRec::primaryDirection, uint8_t(kNext | (primary & 0xE0)));
            setField(r.p(), SfRec::secondaryDirection, uint8_t(secondary & 0xE0));
        }
        shown = v.text;
        break;
    }
    case FortyFive:
        // List order is On, Off, MAX, stored as 1, 0 and 3; diagonalText() turns these back into
        // the same texts.
        setField(r.p(), SfRec::diagonal, int16_t(v.index == 0 ? 1 : v.index == 2 ? 3 : 0));
        shown = v.text;
        break;
    default:
        return cell(row, column);
    }
    // Whichever column was edited, a stored record loses bits 0x30 of the diagonal word and the
    // top three bits of the primary direction.
    setField(r.p(), SfRec::diagonal, int16_t(getField(r.p(), SfRec::diagonal) & 0xFFCF));
    setField(r.p(), SfRec::primaryDirection, uint8_t(getField(r.p(), SfRec::primaryDirection) & 0x1F));
    r.put();
    // Called after put(), so a listener that rereads record 0 sees the new values.
    if (id == 0 && recordZeroChanged)
        recordZeroChanged();
    return shown;
}

} // namespace pcb::settings
