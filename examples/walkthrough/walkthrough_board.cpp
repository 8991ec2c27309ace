/*
 * Reads an alias file into a Design and turns that into padstacks, footprints, components, nets
 * and routes in the active BoardDb database. The node map of the Design drives the build: it is
 * inverted to find the pins of each part, and its lists give the pairs of pins to route. Records
 * are byte buffers filled through setField and stored by the Put calls. The steps find each
 * other's results by name, so components, footprints and nets must be stored before routing looks
 * them up.
 */
#include "walkthrough_board.h"

#include "aliasserver/alias_interface.h"
#include "aliasserver/result_codes.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace walkthrough {
namespace {

using boarddb::CompRec;
using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::element;
using boarddb::getField;
using boarddb::NetRec;
using boarddb::setField;
using boarddb::SymPad;
using boarddb::SymRec;
using boarddb::ThruPad;
using boarddb::ThruRec;

// Copies the strings out before freeList gives the list back, so the result outlives it. A null
// list yields an empty vector. The caller's own pointer is not updated and must not be used
// afterwards.
std::vector<std::string> takeList(aliasserver::IAlias& alias, aliasserver::AliasResultList* list) {
    std::vector<std::string> out;
    if (list)
        for (const std::string* s : *list)
            out.push_back(*s);
    alias.freeList(&list);
    return out;
}

// UiUnitsToBase takes text, hence the detour through a string. buildBoard sets the display unit to
// mils before the first call.
int32_t mils(int32_t n) {
    return UiUnitsToBase(std::to_string(n).c_str(), 1);
}

// A padstack with a round pad of the radius on every layer.
void putRoundPadstack(int32_t id, const char* name, int32_t radius) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, int32_t(NameCreate(name)));
    DbRec h;
    DbGet(&h);
    // Layers count from 1 and index the pads directly, so entry 0 keeps the zeros the vector
    // started with.
    for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
        uint8_t* d = element(r.data(), ThruRec::pads, lev);
        boarddb::setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, boarddb::ThruShapeRound);
    }
    ThruPut(id, r.data());
}

// Splits at the first colon: "R1:2" gives "R1". Without a colon the whole string comes back.
std::string partOf(const std::string& pin) {
    return pin.substr(0, pin.find(':'));
}
// "R1:2" gives "2". Without a colon, npos + 1 wraps to 0 and the whole string comes back.
std::string pinOf(const std::string& pin) {
    return pin.substr(pin.find(':') + 1);
}

// The pins of each part, sorted by name.
std::map<std::string, std::vector<std::string>> pinsOfParts(const Design& design) {
    std::map<std::string, std::vector<std::string>> pins;
    for (const auto& [node, list] : design.pinsOfNode)
        for (const std::string& pin : list)
            pins[partOf(pin)].push_back(pinOf(pin));
    // Sorting makes the footprint name independent of the order in which nodes list the pins. The
    // order is that of text, so "10" comes before "2".
    for (auto& [part, list] : pins)
        std::sort(list.begin(), list.end());
    return pins;
}

// A footprint whose pads carry the pin names, 200 mil apart along x, centred on the origin.
int32_t footprintFor(const std::vector<std::string>& pins, int32_t padstack) {
    // The name doubles as the lookup key: parts with pins 1 and 2 all ask for "FP_1_2", and only
    // the first of them creates it.
    std::string name = "FP";
    for (const std::string& pin : pins)
        name += "_" + pin;
    if (const int32_t id = SymFind(name.c_str()))
        return id;
    const int32_t n = int32_t(pins.size());
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(n)));
    setField(r.data(), SymRec::name, int32_t(NameCreate(name.c_str())));
    setField(r.data(), SymRec::padCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* pad = element(r.data(), SymRec::pads, i);
        setField(pad, SymPad::pinName, int32_t(NameCreate(pins[size_t(i)].c_str())));
        // Two pins land at -100 and 100 mil, three at -200, 0 and 200. Multiplying before halving
        // matters for even counts, where 2 * i - (n - 1) is odd and would lose its half.
        setField(pad, SymPad::x, mils(200) * (2 * i - (n - 1)) / 2);
        setField(pad, SymPad::padstack, int16_t(padstack));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

struct PadAt {
    int32_t comp = 0, pin = 0, x = 0, y = 0;
};

// Goes from the part name to the component record, from there to its footprint, and finds the pad
// by its pin name. SymGetPad is given the component record, and route uses the resulting x and y
// as board coordinates.
PadAt padOf(const std::string& partPin) {
    PadAt p;
    p.comp = CompFind(partOf(partPin).c_str());
    uint8_t comp[CompRec::size];
    CompGet(p.comp, comp);
    p.pin = SymFindPad(getField(comp, CompRec::footprint), int32_t(NameFind(pinOf(partPin).c_str())));
    uint8_t pad[SymPad::size];
    SymGetPad(comp, p.pin, pad);
    p.x = getField(pad, SymPad::x);
    p.y = getField(pad, SymPad::y);
    return p;
}

// From pad a up to the lane on layer 1, along it on layer 2 and down to pad b on layer 1,
// changing layer through a via at each end of the lane.
void route(int32_t net, const PadAt& a, const PadAt& b, int32_t lane, int32_t via) {
    // Each corner holds the layer of the segment leaving it, so the last one has layer 0 and,
    // below, width 0. From (100, 0) to (500, 0) with the lane at 300, the path climbs to (100,
    // 300) on layer 1, crosses to (500, 300) on layer 2 and descends on layer 1.
    const struct {
        int32_t x, y;
        uint8_t layer, via;
    } corners[] = {
        {a.x, a.y, 1, 0}, {a.x, lane, 2, uint8_t(via)}, {b.x, lane, 1, uint8_t(via)}, {b.x, b.y, 0, 0}};
    std::vector<uint8_t> r(size_t(ConnRec::sizeFor(4)));
    setField(r.data(), ConnRec::fromComp, int16_t(a.comp));
    setField(r.data(), ConnRec::fromPin, int16_t(a.pin));
    setField(r.data(), ConnRec::toComp, int16_t(b.comp));
    setField(r.data(), ConnRec::toPin, int16_t(b.pin));
    setField(r.data(), ConnRec::net, int16_t(net));
    setField(r.data(), ConnRec::cornerCount, int16_t(4));
    for (int32_t i = 0; i < 4; ++i) {
        uint8_t* c = element(r.data(), ConnRec::corners, i);
        setField(c, ConnCorner::x, corners[i].x);
        setField(c, ConnCorner::y, corners[i].y);
        setField(c, ConnCorner::layer, corners[i].layer);
        setField(c, ConnCorner::via, corners[i].via);
        setField(c, ConnCorner::width, corners[i].layer ? mils(10) : 0);
    }
    ConnPut(ConnCreate(), r.data());
}

} // namespace

// The print flag governs only the listing; a failure to open the file prints its message either
// way.
bool readAliases(const char* path, Design& design, bool print) {
    std::unique_ptr<aliasserver::IAlias> alias(aliasserver::createAliasInterface());
    if (!alias)
        return false;
    if (int32_t code = alias->openFile(path, "r"); code != aliasserver::kNoError) {
        std::printf("Cannot read %s: %s\n", path, alias->messageText(uint32_t(code)));
        return false;
    }
    aliasserver::AliasResultList* list = nullptr;
    alias->listTable(aliasserver::kPartTable, &list);
    design.parts = takeList(*alias, list);
    alias->listTable(aliasserver::kPinTable, &list);
    // The order of this listing becomes the order of pins within a node, and so decides which pins
    // buildBoard treats as neighbours. A pin that translates to no node is left out.
    for (const std::string& pin : takeList(*alias, list)) {
        aliasserver::AliasString* node = nullptr;
        alias->translate(pin, aliasserver::kPinTable, &node);
        if (node)
            design.pinsOfNode[*node].push_back(pin);
        alias->freeString(&node);
    }
    alias->closeFile(0);
    if (!print)
        return true;
    std::printf("Read %s: %zu parts, %zu nodes\n", path, design.parts.size(), design.pinsOfNode.size());
    for (const auto& [node, pins] : design.pinsOfNode) {
        std::printf("  node %-10s", node.c_str());
        for (const std::string& pin : pins)
            std::printf(" %s", pin.c_str());
        std::printf("\n");
    }
    return true;
}

BoardSummary buildBoard(const Design& design) {
    DbRec settings;
    DbGet(&settings);
    settings.displayUnit = DisplayMils;
    settings.displayFactor = 0; // derived again by DbPut
    // A grid of 100 mils shown, as on a board made from the shipped templates.
    settings.displayGrid[0] = settings.displayGrid[1] = int32_t(0.1 / settings.inchesPerBase + 0.5);
    DbPut(&settings);

    // The via padstack is written to the fixed id 1, while the pad padstack takes its id from
    // ThruCreate. route narrows the via id to uint8_t, so it must not exceed 255.
    constexpr int32_t via = 1;
    putRoundPadstack(via, "VIA24", mils(12));
    const int32_t padstack = ThruCreate();
    putRoundPadstack(padstack, "PAD60", mils(30));
    const auto pins = pinsOfParts(design);

    // The whole netlist goes in as one undoable step.
    AltPush();
    int32_t x = 0;
    for (const std::string& part : design.parts) {
        uint8_t record[CompRec::size] = {};
        setField(record, CompRec::name, int32_t(NameCreate(part.c_str())));
        setField(record, CompRec::x, x);
        setField(record, CompRec::y, 0);
        // A part that appears in no node keeps footprint 0 from the zeroed record.
        if (const auto it = pins.find(part); it != pins.end())
            setField(record, CompRec::footprint, int16_t(footprintFor(it->second, padstack)));
        CompPut(CompCreate(), record);
        x += mils(500);
    }
    for (const auto& [node, list] : design.pinsOfNode) {
        uint8_t record[NetRec::size];
        NetGet(NetCreate(), record);
        // The new net's id is recovered through the name it already carries, so this lookup must
        // come before the node's name replaces it. Reading the record first also keeps its other
        // fields as NetCreate left them.
        const int32_t id = NetFind(NameStr(NameId(getField(record, NetRec::name))));
        setField(record, NetRec::name, int32_t(NameCreate(node.c_str())));
        setField(record, NetRec::width, mils(10));
        NetPut(id, record);
    }
    // Closes the edit level before routing, so the connections are not part of that undo step.
    AltPop(1);

    BoardSummary summary;
    int32_t lane = mils(300);
    for (const auto& [node, list] : design.pinsOfNode) {
        const int32_t net = NetFind(node.c_str());
        // Writing k + 1 < size() avoids the unsigned wrap of size() - 1 on an empty list. Three
        // pins give two connections and four vias; a single pin gives none.
        for (size_t k = 0; k + 1 < list.size(); ++k) {
            route(net, padOf(list[k]), padOf(list[k + 1]), lane, via);
            ++summary.connections;
            summary.vias += 2;
        }
        // Each node gets its own height, 300 mil, then 400 and so on, which keeps the layer 2 runs
        // of different nets apart. Routes of one node share a lane.
        lane += mils(100);
    }
    // Read afresh, because the settings copy taken at the start predates the new components and
    // nets.
    DbRec h;
    DbGet(&h);
    summary.components = h.compCount;
    summary.nets = h.netCount;
    return summary;
}

} // namespace walkthrough
