// Pin rows and the net change of a pin.
#include "pcb/panes/pin_fields.h"

#include "pcb/panes/footprints_pane.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"

#include "pcb/footprints/pick_list.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/net_connect.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

using Record = std::vector<uint8_t>;

Record component(int16_t id) {
    Record c(CompRec::size);
    AltGet(DbKind::Comp, id, c.data());
    return c;
}

// Component and pin must match at the same end; a connection from pin 2 of this part to pin 5 of
// another does not touch pin 5 here.
bool touches(const uint8_t* conn, int16_t comp, int pin) {
    return (getField(conn, ConnRec::fromComp) == comp && getField(conn, ConnRec::fromPin) == pin) ||
           (getField(conn, ConnRec::toComp) == comp && getField(conn, ConnRec::toPin) == pin);
}

// The connections at the pin as the working set has them: stored ones not deleted there, and
// the working set's own.
std::vector<int> connectionsAt(int16_t comp, int pin) {
    std::vector<int> ids;
    Record c(ConnRec::bufferSize);
    // A stored connection that was also edited turns up in both passes below, so ids already held
    // are skipped.
    const auto add = [&](int id) {
        for (const int have : ids)
            if (have == id)
                return;
        ids.push_back(id);
    };
    for (int id = ConnFind(comp, pin, 0); id > 0 && ids.size() < 100000; id = ConnFind(comp, pin, id)) {
        const int32_t pos = AltFind(DbKind::Conn, id);
        AltView v{};
        if (pos > 0 && GetAltView(pos, &v) && (v.flags & kAltViewDelete))
            continue;
        // ConnFind goes by the stored ends, but the edited copy may have been moved to another
        // pin, so the record is read again and tested before it counts.
        AltGet(DbKind::Conn, id, c.data());
        if (touches(c.data(), comp, pin))
            add(id);
    }
    AltView v{};
    // The second pass picks up connections that are new, or that were edited to reach this pin,
    // which the walk over stored ones does not give.
    for (int32_t p = 1; p <= AltGetMax(); ++p)
        if (GetAltView(p, &v) && v.kind == DbKind::Conn && !(v.flags & kAltViewDelete)) {
            AltGet(DbKind::Conn, v.id, c.data());
            if (touches(c.data(), comp, pin))
                add(v.id);
        }
    return ids;
}

// One more than the highest id in use, stored or in the working set: with 40 stored connections
// and working entries 41 and 42 it gives 43. Entries marked deleted count too, so their ids are
// not reused. The id is not reserved; it must be put into the working set before the next call, or
// the same one comes back.
int freeConnectionId() {
    DbRec h;
    DbGet(&h);
    int id = h.connCount;
    AltView v{};
    for (int32_t p = 1; p <= AltGetMax(); ++p)
        if (GetAltView(p, &v) && v.kind == DbKind::Conn)
            id = std::max(id, int(v.id));
    return id + 1;
}

// A connection counts as routed as soon as one corner has a layer or a via. With both zero at each
// corner, or with no corners, it is unrouted.
bool routed(const uint8_t* conn) {
    const int n = getField(conn, ConnRec::cornerCount);
    for (int k = 0; k < n; ++k) {
        const uint8_t* corner = element(conn, ConnRec::corners, k);
        if (getField(corner, ConnCorner::layer) != 0 || getField(corner, ConnCorner::via) != 0)
            return true;
    }
    return false;
}

// The other end of a removed connection: the pin it reached and the position of the corner there.
struct FarEnd {
    int16_t comp, pin;
    int32_t x, y;
};

// Takes the pin out of its net: its connections go, and the pins they reached are chained by
// unrouted connections in that net so that it stays joined.
void leaveNet(int16_t comp, int pin, const std::vector<int>& conns) {
    std::vector<FarEnd> ends;
    Record header, c(ConnRec::bufferSize);
    for (const int id : conns) {
        AltGet(DbKind::Conn, id, c.data());
        const bool startsHere =
            getField(c.data(), ConnRec::fromComp) == comp && getField(c.data(), ConnRec::fromPin) == pin;
        const int n = getField(c.data(), ConnRec::cornerCount);
        // Corners run from the from end to the to end, so the far corner is the last one if the
        // connection starts at this pin and the first one otherwise. The max keeps the index at 0
        // for a record with no corners.
        const uint8_t* far = element(c.data(), ConnRec::corners, startsHere ? std::max(0, n - 1) : 0);
        ends.push_back(
            {startsHere ? getField(c.data(), ConnRec::toComp) : getField(c.data(), ConnRec::fromComp),
             startsHere ? getField(c.data(), ConnRec::toPin) : getField(c.data(), ConnRec::fromPin),
             getField(far, ConnCorner::x), getField(far, ConnCorner::y)});
        // The first connection's header serves as the pattern for the new ones, which is how they
        // come to carry the old net. The loop below overwrites the ends and the corner count.
        if (header.empty())
            header.assign(c.begin(), c.begin() + ConnRec::headerSize);
        AltView v{};
        // The flag can only be set on a working-set entry, so the connection is put there first,
        // loaded back with its view, marked and stored. AltLoad refills c, so the far end and the
        // header have to be taken before this point.
        const int32_t pos = AltPut(DbKind::Conn, id, 0, c.data());
        AltLoad(pos, &v, c.data());
        v.flags |= kAltViewDelete;
        AltStore(&v, c.data());
    }
    // Far ends A, B and C give the connections A-B and B-C. With no far end or just one there is
    // nothing to keep joined, and the loop does not run.
    for (size_t i = 1; i < ends.size(); ++i) {
        Record j(ConnRec::bufferSize);
        std::copy(header.begin(), header.end(), j.begin());
        setField(j.data(), ConnRec::fromComp, ends[i - 1].comp);
        setField(j.data(), ConnRec::fromPin, int16_t(ends[i - 1].pin));
        setField(j.data(), ConnRec::toComp, ends[i].comp);
        setField(j.data(), ConnRec::toPin, int16_t(ends[i].pin));
        setField(j.data(), ConnRec::cornerCount, int16_t(2));
        // Corner 0 takes the place of the earlier end and corner 1 that of the later one. Layer
        // and via are not set here: the buffer starts zeroed, so routed sees the new connection as
        // unrouted.
        for (int k = 0; k < 2; ++k) {
            uint8_t* corner = element(j.data(), ConnRec::corners, k);
            setField(corner, ConnCorner::x, ends[i - 1 + size_t(k)].x);
            setField(corner, ConnCorner::y, ends[i - 1 + size_t(k)].y);
        }
        AltView v{};
        const int32_t pos = AltPut(DbKind::Conn, freeConnectionId(), 0, j.data());
        AltLoad(pos, &v, j.data());
        v.flags |= kAltViewNew;
        AltStore(&v, j.data());
    }
}

} // namespace

// Gives an empty string for net 0 and for numbers beyond the stored count, so the result of
// PinNetId can be passed in unchecked.
std::string netName(int net) {
    DbRec h;
    DbGet(&h);
    if (net <= 0 || net > h.netCount)
        return {};
    uint8_t n[NetRec::size] = {};
    AltGet(DbKind::Net, net, n);
    return NameStr(NameId(getField(n, NetRec::name)));
}

int16_t PinNetId(int16_t comp, int pin) {
    Record c(ConnRec::bufferSize);
    AltView v{};
    // Working-set connections are asked first, from the highest position down, so that an edit not
    // yet stored decides the net. With no open level the count is taken as 0 and the scan is
    // skipped.
    for (int32_t p = AltGetDepth() > 0 ? AltGetMax() : 0; p > 0; --p) {
        if (!GetAltView(p, &v) || v.kind != DbKind::Conn || (v.flags & kAltViewDelete))
            continue;
        AltLoad(p, &v, c.data());
        if (touches(c.data(), comp, pin)) {
            if (const int16_t net = getField(c.data(), ConnRec::net))
                return net;
            // The first entry found at the pin has no net, so the search moves on to the sources
            // below instead of trying lower entries.
            break;
        }
    }
    const Record rec = component(comp);
    // A via or test point has its net looked up by component, and this answer is final: its
    // connections are not consulted, even if the net is 0.
    if (getField(rec.data(), CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint))
        return int16_t(FrViaGetNetId(comp));
    // Only the first connection is read, on the footing that the connections at a pin share one
    // net. A pin without connections gives 0.
    for (const int id : connectionsAt(comp, pin)) {
        AltGet(DbKind::Conn, id, c.data());
        return getField(c.data(), ConnRec::net);
    }
    return 0;
}

// Returns false, with the row untouched, if the component, its footprint or the pin number is out
// of range. Pins count from 1.
bool FillPinRow(int16_t comp, PinRow& row, int pin) {
    DbRec h;
    DbGet(&h);
    if (comp < 1 || comp > h.compCount)
        return false;
    const Record c = component(comp);
    const int16_t footprint = getField(c.data(), CompRec::footprint);
    if (footprint < 1 || footprint > h.footprintCount)
        return false;
    Record sym(SymRec::bufferSize);
    AltGet(DbKind::Sym, footprint, sym.data());
    if (pin < 1 || pin > getField(sym.data(), SymRec::padCount))
        return false;
    uint8_t pad[SymPad::size] = {};
    // Two views of the same pad are needed: pad is worked out for this component, in design
    // coordinates, while own is the footprint's entry and supplies the pin name and the place
    // shown in the footprint editor.
    SymGetPadFromAlt(c.data(), pin, pad);
    const std::string name = NameStr(NameId(getField(c.data(), CompRec::name)));
    const uint16_t kind = getField(c.data(), CompRec::kindFlags);
    const uint8_t* own = element(sym.data(), SymRec::pads, pin - 1);
    const std::string padName = NameStr(NameId(getField(own, SymPad::pinName)));
    row.name = {(kind & CompKindFreeVia)     ? "Via \"" + name + "\""
                : (kind & CompKindTestPoint) ? "Test Point \"" + name + "\""
                                             : "Pin \"" + name + "." + padName + "\"",
                false};
    // The cell holds the net's number, 0 for none; netName turns it into text.
    row.net = {PinNetId(comp, pin), false};
    if (FpEditActive()) {
        // The footprint editor shows and takes a pad's place in footprint coordinates.
        row.x = {getField(own, SymPad::x), false};
        row.y = {getField(own, SymPad::y), false};
    } else {
        row.x = {getField(pad, SymPad::x) - h.datumX, false};
        row.y = {getField(pad, SymPad::y) - h.datumY, false};
    }
    std::string padstack;
    if (const int16_t ps = getField(pad, SymPad::padstack); ps > 0 && ps <= h.padstackCount) {
        uint8_t t[ThruRec::size] = {};
        AltGet(DbKind::Thru, ps, t);
        padstack = std::string(NameStr(NameId(getField(t, ThruRec::name)))) + " [Local]";
    }
    row.padstack = {padstack, false};
    return true;
}

void MergePinRow(PinRow& a, const PinRow& b) {
    mergeField(a.name, b.name);
    mergeField(a.net, b.net);
    mergeField(a.x, b.x);
    mergeField(a.y, b.y);
    mergeField(a.padstack, b.padstack);
}

int pickedPin(int16_t* comp) {
    if (comp)
        *comp = 0;
    const EngineWindow* w = engine().currentWindow;
    const int32_t first = designOpen() && AltGetDepth() > 0 ? AltGetFirst(DbKind::Comp) : 0;
    // The probed pin counts only if the probe rests on the first component of the working set. A
    // probe left on another object gives 0, and comp then stays 0 as well.
    if (!w || first <= 0 || w->probeKind != DbKind::Comp || w->probeId != first || w->probeIndex < 1)
        return 0;
    if (comp)
        *comp = int16_t(first);
    return w->probeIndex;
}

std::vector<int> pickedPins(int16_t* comp) {
    if (comp)
        *comp = 0;
    if (fp::PickList* picks = FpPickList()) {
        const int32_t first = designOpen() && AltGetDepth() > 0 ? AltGetFirst(DbKind::Comp) : 0;
        std::vector<int> pins;
        if (first <= 0)
            return pins;
        // Only neighbouring repeats are dropped: picks 3, 3, 5, 3 give 3, 5, 3. Callers should not
        // take the list as free of duplicates.
        for (const fp::PickedPad& p : picks->pads())
            if (pins.empty() || pins.back() != p.number)
                pins.push_back(p.number);
        if (comp)
            *comp = int16_t(first);
        return pins;
    }
    // Without a pick list the probed pin is the whole selection, or the list is empty.
    const int pin = pickedPin(comp);
    return pin > 0 ? std::vector<int>{pin} : std::vector<int>{};
}

namespace {

// Moves the shapes the footprint gives its pin (owner the footprint, net minus the pin) by the
// pad's move; their corners are relative to the footprint's origin.
void movePinShapes(int16_t footprint, int pin, int32_t dx, int32_t dy) {
    const DbRec h = designHeader();
    Record o(ObsRec::bufferSize);
    // The id > 0 test matters when obsCount is 32767: the 16-bit id then wraps to a negative
    // number, which would still pass the upper bound.
    for (int16_t id = 1; id > 0 && id <= h.obsCount; ++id) {
        AltGet(DbKind::Obs, id, o.data());
        if (getField(o.data(), ObsRec::owner) != footprint || getField(o.data(), ObsRec::net) != -pin)
            continue;
        // The stored count is clamped before it is used as an index, so a bad value cannot lead
        // past the corner array or below zero.
        const int n = std::clamp<int>(getField(o.data(), ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
        for (int k = 0; k < n; ++k) {
            uint8_t* c = element(o.data(), ObsRec::corners, k);
            setField(c, ObsCorner::x, getField(c, ObsCorner::x) + dx);
            setField(c, ObsCorner::y, getField(c, ObsCorner::y) + dy);
        }
        AltPut(DbKind::Obs, id, 0, o.data());
    }
}

} // namespace

// A net change is possible in either mode, but place and padstack belong to the footprint record
// and not to the component, so they are refused outside the footprint editor. The flags behave as
// in ApplyPartField: changed is only ever set and accepted only ever cleared.
void ApplyPinField(int field, const SheetCell& value, int16_t comp, int pin, bool& changed, bool& accepted) {
    if (field == pinfield::Net) {
        EditPinNet(trimmedRight(value.text), comp, pin, changed, accepted);
        return;
    }
    if (!FpEditActive() || (field != pinfield::X && field != pinfield::Y && field != pinfield::Padstack)) {
        errorBox("A pad's place and padstack are changed in the footprint editor.");
        accepted = false;
        return;
    }
    const Record c = component(comp);
    const int16_t footprint = getField(c.data(), CompRec::footprint);
    Record sym(SymRec::bufferSize);
    AltGet(DbKind::Sym, footprint, sym.data());
    if (pin < 1 || pin > getField(sym.data(), SymRec::padCount)) {
        accepted = false;
        return;
    }
    uint8_t* pad = element(sym.data(), SymRec::pads, pin - 1);
    if (field == pinfield::Padstack) {
        const std::string text = trimmedRight(value.text);
        // The new padstack goes into the local copy of the footprint, which is put back only on
        // success; a name that is not found leaves the working set's footprint record as it was.
        if (!SetPadPadstackFromText(sym.data(), pin, text)) {
            errorBox("No padstack named \"" + text + "\" was found in the design or the padstack libraries.");
            accepted = false;
            return;
        }
        AltPut(DbKind::Sym, footprint, 0, sym.data());
        changed = true;
        return;
    }
    // Beyond this the database's extents and distances would overflow.
    constexpr int64_t limit = int64_t(1) << 30;
    if (int64_t(value.value) < -limit || int64_t(value.value) > limit) {
        errorBox("The position lies outside the range of the design.");
        accepted = false;
        return;
    }
    const RecField<int32_t> f = field == pinfield::X ? SymPad::x : SymPad::y;
    // Taken before the pad is overwritten, because the pin's shapes must follow by the same
    // amount: x from 100 to 130 moves their corners by 30 and leaves y alone.
    const int32_t delta = value.value - getField(pad, f);
    if (delta == 0)
        return;
    setField(pad, f, value.value);
    AltPut(DbKind::Sym, footprint, 0, sym.data());
    movePinShapes(footprint, pin, field == pinfield::X ? delta : 0, field == pinfield::Y ? delta : 0);
    changed = true;
}

// The order is deliberate: the tests for an unknown net, routed connections and an empty target
// net come before leaveNet, which already deletes connections in the working set. Text naming the
// pin's present net is accepted and does nothing.
void EditPinNet(const std::string& text, int16_t comp, int pin, bool& changed, bool& accepted) {
    const int32_t net = NetFind(text.c_str());
    if (net <= 0) {
        errorBox("There is no net named \"" + text + "\".");
        accepted = false;
        return;
    }
    const int16_t old = PinNetId(comp, pin);
    if (old == net)
        return;
    const std::vector<int> conns = connectionsAt(comp, pin);
    Record c(ConnRec::bufferSize);
    for (const int id : conns) {
        AltGet(DbKind::Conn, id, c.data());
        // One routed connection is enough to refuse, since leaveNet would replace its path with a
        // plain two-corner connection and the routing would be lost.
        if (routed(c.data())) {
            errorBox("The pin has routed connections; unroute them before moving it to another net.");
            accepted = false;
            return;
        }
    }
    if (ConnNetFirst(net) <= 0) {
        errorBox("The net \"" + text + "\" has no connections to join the pin to.");
        accepted = false;
        return;
    }
    // Leaving comes before joining. In the other order the pin would hold connections of both nets
    // at once, and PinNetId, which stops at the first net it finds, could report either.
    leaveNet(comp, pin, conns);
    if (AddPinToNet(int16_t(net), comp, int16_t(pin)) != 1) {
        errorBox("The pin could not be joined to the net \"" + text + "\".");
        accepted = false;
        return;
    }
    changed = true;
}

} // namespace pcb::panes
