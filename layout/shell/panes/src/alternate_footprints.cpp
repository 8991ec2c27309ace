// Alternate footprints of the selected parts.
#include "pcb/panes/alternate_footprints.h"

#include "pcb/panes/pane_engine.h"

#include "pcb/board_edit/conn_repair.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/part_fields.h"

#include "pcb/commands.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <set>

namespace pcb::panes {

using namespace boarddb;

namespace {

// One component entry of the working set: its record id, the base of the footprint it has now, and
// the footprints its attributes name as alternates. Alternates are kept as footprint ids in a set,
// so the same name given twice counts once.
struct Selected {
    int16_t id;
    int16_t base;
    std::set<int16_t> alternates;
};

// Keeps the working set's component entries that are not marked deleted, in entry order;
// AlternateFootprintList relies on that order when it preselects the last part's footprint.
// Without an open design the loop condition fails before AltGetMax is asked, and the result is
// empty.
std::vector<Selected> selectedParts() {
    std::vector<Selected> out;
    AltView v{};
    uint8_t c[CompRec::size] = {};
    for (int32_t p = 1; designOpen() && p <= AltGetMax(); ++p) {
        if (!GetAltView(p, &v) || v.kind != DbKind::Comp || (v.flags & kAltViewDelete))
            continue;
        AltGet(DbKind::Comp, v.id, c);
        Selected s{v.id, baseFootprint(getField(c, CompRec::footprint)), {}};
        std::vector<uint8_t> a(AttrRec::size);
        AttrSearch(AttrKeyAlternateFootprint, DbKind::Comp, v.id, 0);
        // Key, kind and id are compared again on each record AttrNext returns, so only an
        // attribute of this very component can add an alternate.
        while (AttrNext(a.data()))
            if (getField(a.data(), AttrRec::key) == AttrKeyAlternateFootprint &&
                getField(a.data(), AttrRec::majorKind) == DbKind::Comp &&
                getField(a.data(), AttrRec::majorId) == v.id) {
                // A copy: the footprint search reads names through the same rotating buffers.
                const std::string name = NameStr(NameId(getField(a.data(), AttrRec::text)));
                if (const int32_t f = SymFind(name.c_str()); f > 0)
                    s.alternates.insert(int16_t(f));
            }
        out.push_back(std::move(s));
    }
    return out;
}

std::string footprintNameOf(int16_t id) {
    uint8_t head[64] = {};
    SymGetHeader(id, head);
    return NameStr(NameId(getField(head, SymRec::name)));
}

// The highest pin of the component that a connection uses.
int highestConnectedPin(int16_t comp) {
    // Stays 0 for a component without connections, which then passes the pad check in
    // AssignFootprint.
    int pin = 0;
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        AltGet(DbKind::Conn, id, c.data());
        // Each end is tested on its own because one connection may join two pins of the same
        // component: with pins 3 and 7 the result is 7.
        if (getField(c.data(), ConnRec::fromComp) == comp)
            pin = std::max<int>(pin, getField(c.data(), ConnRec::fromPin));
        if (getField(c.data(), ConnRec::toComp) == comp)
            pin = std::max<int>(pin, getField(c.data(), ConnRec::toPin));
    }
    return pin;
}

} // namespace

// Maps a part's own copy of a footprint to the footprint it was copied from, so that parts on
// different copies compare as equal. An id outside 1 to footprintCount comes back unchanged. Only
// one step is followed: the original's own `original` field is not looked at.
int16_t baseFootprint(int16_t footprint) {
    DbRec h;
    DbGet(&h);
    if (footprint <= 0 || footprint > h.footprintCount)
        return footprint;
    uint8_t head[64] = {};
    SymGetHeader(footprint, head);
    const int16_t original = getField(head, SymRec::original);
    // An original of 0 or beyond the footprint count means the footprint is its own base.
    return original > 0 && original <= h.footprintCount ? original : footprint;
}

// Lists the base footprints that suit every selected part at once, in id order. With one part on 3
// that has alternate 5 and another on 5 that has alternate 3, both are listed and 5 is
// preselected, as the last part's base.
AlternateList AlternateFootprintList() {
    AlternateList list;
    const std::vector<Selected> parts = selectedParts();
    if (parts.empty())
        return list;
    DbRec h;
    DbGet(&h);
    for (int16_t f = 1; f <= h.footprintCount; ++f) {
        if (baseFootprint(f) != f)
            continue;
        bool rejected = false;
        for (const Selected& s : parts)
            if (s.base != f && !s.alternates.count(f))
                rejected = true;
        if (rejected)
            continue;
        list.names.push_back(footprintNameOf(f));
        // When the last part's base was rejected by another part, this never matches and
        // `selected` keeps its initial value.
        if (parts.back().base == f)
            list.selected = int(list.names.size()) - 1;
    }
    return list;
}

std::vector<int16_t> WorkingSetComponents() {
    std::vector<int16_t> out;
    for (const Selected& s : selectedParts())
        out.push_back(s.id);
    return out;
}

bool ChangeSelectedFootprints(const std::string& name) {
    const int32_t chosen = SymFind(name.c_str());
    DbRec h;
    DbGet(&h);
    if (chosen < 1 || chosen > h.footprintCount) {
        errorBox("There is no footprint named \"" + name + "\".");
        return false;
    }
    // Parts already on the chosen footprint or on a copy of it are left out, so AssignFootprint
    // neither checks nor rewrites them.
    std::vector<int16_t> parts;
    for (const Selected& s : selectedParts())
        if (s.base != chosen)
            parts.push_back(s.id);
    return AssignFootprint(parts, int16_t(chosen));
}

// Expects a base footprint, since it is compared with the parts' bases. Every part is checked
// before the first write, so a refusal leaves them all untouched: a connection on pin 8 refuses a
// footprint of 6 pads for the whole list. False means either a refusal or that nothing needed
// changing.
bool AssignFootprint(const std::vector<int16_t>& comps, int16_t footprint) {
    // A part whose connections use a pin the footprint does not have would lose them.
    for (const int16_t id : comps)
        if (highestConnectedPin(id) > SymPads(footprint)) {
            uint8_t c[CompRec::size] = {};
            AltGet(DbKind::Comp, id, c);
            errorBox("The footprint " + footprintName(footprint) + " has fewer pads than the connections of part " +
                     NameStr(NameId(getField(c, CompRec::name))) + " use.");
            return false;
        }
    bool changed = false;
    for (auto id = comps.rbegin(); id != comps.rend(); ++id) {
        uint8_t c[CompRec::size] = {};
        AltGet(DbKind::Comp, *id, c);
        const uint16_t kind = getField(c, CompRec::kindFlags);
        // A part on the footprint or on its own copy of it keeps what it has.
        if (baseFootprint(getField(c, CompRec::footprint)) == footprint &&
            !(kind & (CompKindFreeVia | CompKindTestPoint)))
            continue;
        setField(c, CompRec::footprint, footprint);
        // A free via or test point given a footprint is a part from now on.
        setField(c, CompRec::kindFlags, uint16_t(kind & ~(CompKindFreeVia | CompKindTestPoint)));
        AltPut(DbKind::Comp, *id, 0, c);
        changed = true;
    }
    // The connections are repaired once, after the last component is written, so the repair sees
    // all the new footprints together.
    if (changed)
        RepairAltCompConns();
    return changed;
}

// Both sides are compared by base, so `footprints` must hold base ids; a copy's id in it would
// match nothing.
std::vector<int16_t> ComponentsOnFootprints(const std::set<int16_t>& footprints, const std::set<int16_t>& except) {
    std::vector<int16_t> out;
    DbRec h;
    DbGet(&h);
    // The test `id > 0` ends the loop if the 16-bit id wraps to a negative number after 32767.
    for (int16_t id = 1; id > 0 && id <= h.compCount; ++id) {
        if (except.count(id))
            continue;
        uint8_t c[CompRec::size] = {};
        AltGet(DbKind::Comp, id, c);
        if (footprints.count(baseFootprint(getField(c, CompRec::footprint))))
            out.push_back(id);
    }
    return out;
}

} // namespace pcb::panes
