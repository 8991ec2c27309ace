// The choices of a swap shown while it waits for the partner's pick.
#include "pcb/placement/interactive/swap_choices.h"

#include "pcb/placement/interactive/pin_tool.h"
#include "place_internal.h"

#include "pcb/commands.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/placement/net_pairs.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

namespace pcb::place {

using namespace boarddb;

namespace {

// The pair lines drawn so far in the present showing, shared by its pins or parts so that a line
// reached from both ends is drawn once. Each showing must clear it first, or its lines would count
// as drawn already.
std::vector<placement::Pair> table;

// A line has no direction: from pin 1 of part 3 to pin 2 of part 7 is the same as the reverse.
bool sameLine(const placement::Pair& a, const placement::Pair& b) {
    const bool forward = a.fromComp == b.fromComp && a.fromPin == b.fromPin && a.toComp == b.toComp && a.toPin == b.toPin;
    const bool backward = a.fromComp == b.toComp && a.fromPin == b.toPin && a.toComp == b.fromComp && a.toPin == b.fromPin;
    return forward || backward;
}

// The connections ending at the pin, highlighted in mode 5, else drawn normally (erased in 2).
void paintPinConns(int32_t comp, int32_t pin, int mode) {
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        AltGet(DbKind::Conn, id, c.data());
        // The walk gives the connections of the whole part, so both ends are compared with the
        // pin.
        const bool ends = (getField(c.data(), ConnRec::fromComp) == comp && getField(c.data(), ConnRec::fromPin) == pin) ||
                          (getField(c.data(), ConnRec::toComp) == comp && getField(c.data(), ConnRec::toPin) == pin);
        if (!ends)
            continue;
        // Segments are one fewer than corners: 4 corners give segments 0 to 2. With fewer than two
        // corners there is nothing to paint.
        const int last = getField(c.data(), ConnRec::cornerCount) - 1;
        if (last >= 1)
            PaintConnSegs(c.data(), mode == 2 ? 1 : 0, 0, last - 1, mode == 5 ? 1 : 0);
    }
}

// One choice: the pad painted, its pair lines drawn once per showing (not when drawing
// normally again: the erase took them away), its connections in route and artwork modes.
void showPin(int32_t comp, int32_t pin, int mode) {
    const CompBuf c = altComp(comp);
    PaintPad(int(pin), mode, c.data(), int(comp));
    if (mode != 1) {
        placement::PairList lines;
        placement::PairPinCollect(comp, pin, lines);
        UpCollectChoiceLines(lines);
        drawPairs(lines);
    }
    if (routeOrArtworkMode())
        paintPinConns(comp, pin, mode);
}

} // namespace

// Cuts the list down to the lines not yet in the table and records those, so the caller can draw
// what is left. Since the table grows during the loop, repeats within the list drop out too. Once
// it holds kMaxChoiceLines, further lines are dropped and stay undrawn.
void UpCollectChoiceLines(placement::PairList& list) {
    std::vector<placement::Pair> fresh;
    for (const placement::Pair& p : list.pairs) {
        bool drawn = false;
        for (const placement::Pair& t : table)
            drawn = drawn || sameLine(p, t);
        if (drawn || int(table.size()) >= kMaxChoiceLines)
            continue;
        table.push_back(p);
        fresh.push_back(p);
    }
    list.pairs = std::move(fresh);
}

void clearChoiceLines() {
    table.clear();
}

const std::vector<placement::Pair>& choiceLines() {
    return table;
}

int drawAllChoices(int mode) {
    // Without a valid held pin nothing is drawn and the result is 0; otherwise the count includes
    // the held pin itself.
    const PickedPin held = pickedPin();
    if (held.comp < 1 || held.comp > compCount() || held.pin < 1)
        return 0;
    // Both resets come before the first showPin(), which already adds lines to the table.
    clearChoiceLines();
    placement::PairInit();
    showPin(held.comp, held.pin, mode);
    const std::vector<PickedPin> candidates = swapCandidates();
    for (const PickedPin& p : candidates)
        showPin(p.comp, p.pin, mode);
    return 1 + int(candidates.size());
}

// Parts that may trade places with `comp`: same base footprint and same rotation, in ascending id
// order. The part itself is in the list.
std::vector<int32_t> swapChoices(int32_t comp) {
    std::vector<int32_t> out;
    if (comp < 1 || comp > compCount())
        return out;
    const CompBuf a = altComp(comp);
    const int32_t fp = baseFootprint(a);
    const int16_t rotation = getField(a.data(), CompRec::rotation);
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        const CompBuf c = id == comp ? a : altComp(id);
        if (baseFootprint(c) != fp || getField(c.data(), CompRec::rotation) != rotation)
            continue;
        // A locked or fixed part cannot be a partner, but `comp` itself is kept whatever its
        // state.
        if (id != comp && (getField(c.data(), CompRec::state) & (CompStateLocked | CompStateFixed)))
            continue;
        out.push_back(id);
    }
    return out;
}

int drawAllSwapChoices(int32_t comp, int mode) {
    const std::vector<int32_t> choices = swapChoices(comp);
    if (choices.empty())
        return 0;
    clearChoiceLines();
    // A level just for this drawing: DrawAlt paints what the edit holds, so the choices are put
    // there first and the level is popped with 0 after the painting.
    AltPush();
    for (const int32_t id : choices)
        if (AltFind(DbKind::Comp, id) == 0)
            putComp(id, altComp(id));
    if (mode != 1) {
        placement::PairInit();
        for (const int32_t id : choices) {
            placement::PairList lines;
            placement::PairCollect(id, lines, true);
            UpCollectChoiceLines(lines);
            drawPairs(lines);
        }
    }
    DrawAlt(mode);
    AltPop(0);
    return int(choices.size());
}

} // namespace pcb::place
