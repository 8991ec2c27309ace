/*
 * Draws one object of the design highlighted, or puts it back to its normal look. HighlightDraw is
 * the entry that takes any of the handled kinds: it needs a current canvas and an open design,
 * picks the handler by the record's kind and brings the result to the window at the end. The
 * handlers check the id against the design header's counts, read records through the edit in
 * progress, and pass them to the shared painters with a mode made from the on flag. Padstacks,
 * footprints and packages are shown through the components that use them, and most handlers finish
 * by naming the object in the prompt.
 */
#include "pcb/draw/highlight.h"

#include "draw_internal.h"

#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"

#include <string>
#include <vector>

namespace pcb {

using boarddb::CompRec;
using boarddb::getField;

namespace {

// Masks tested against CompRec::state: one set bit of the mask is enough to leave a component out.
// The two differ in bit 0x0004 alone, so a component with just that bit set is passed over for a
// padstack but still painted for a footprint, a package or itself.
constexpr uint16_t UnusableComponent = 0x2101;
constexpr uint16_t UnusableForPadstacks = 0x2105;
constexpr size_t RecordBufferSize = 64072; // a record of any kind

int modeOf(int on) {
    return on ? ModeHighlight : ModeNormal;
}

// The object as the edit in progress holds it, else as stored.
std::vector<uint8_t> objectRecord(int kind, int id) {
    // The buffer starts zero-filled, so bytes that AltGet does not write read as 0. Each call
    // allocates the full size, which counts in the loops over all components and obstacles.
    std::vector<uint8_t> r(RecordBufferSize);
    AltGet(kind, id, r.data());
    return r;
}

// A component that belongs to a cluster is refused whatever the mask says.
bool usable(const uint8_t* comp, uint16_t unusable) {
    return !(getField(comp, CompRec::state) & unusable) && getField(comp, CompRec::cluster) == 0;
}

// The prompt changes only when highlighting is switched on, and only in a window whose drawing is
// not enabled.
void describe(int on, const char* format, const char* name) {
    const EngineWindow* w = currentWindowOfView();
    if (!on || !w || w->drawingEnabled)
        return;
    std::string text = format;
    // The format must contain %s, since replace throws when find has no match. The name goes in as
    // plain text, so a percent sign within it has no effect: "Net %s " with GND gives "Net GND ".
    text.replace(text.find("%s"), 2, name ? name : "");
    USetPrompt(text.substr(0, 255));
}

// Name id 0 stands for no name and gives an empty text.
const char* nameOf(int32_t id) {
    return id ? NameStr(NameId(id)) : "";
}

// A kind without a case counts as 0, so inRange refuses every id of it.
int count(int kind) {
    const DbRec h = designHeader();
    switch (kind) {
    case boarddb::DbKind::Thru:
        return h.padstackCount;
    case boarddb::DbKind::Sym:
        return h.footprintCount;
    case boarddb::DbKind::Pack:
        return h.packageCount;
    case boarddb::DbKind::Comp:
        return h.compCount;
    case boarddb::DbKind::Net:
        return h.netCount;
    case boarddb::DbKind::Conn:
        return h.connCount;
    case boarddb::DbKind::Obs:
        return h.obsCount;
    case boarddb::DbKind::Text:
        return h.textCount;
    case boarddb::DbKind::Error:
        return h.errorCount;
    default:
        return 0;
    }
}

// Ids run from 1 up to and including the count. Handlers test this before they fetch the record,
// because the id comes from the caller.
bool inRange(const HighlightRecord& o, int kind) {
    return o.id >= 1 && o.id <= count(kind);
}

// A component's pad `index`, or (index 0) all its pads and attached objects.
void paintComponent(const uint8_t* comp, int id, int index, int mode) {
    // An index below 0 is treated like 0 and paints the whole component, its attached objects
    // before the component itself.
    if (index > 0)
        PaintPad(index, mode, comp, id);
    else {
        PaintCompAttached(comp, id, mode, 0);
        PaintComp(comp, id, mode, 0);
    }
}

// Every usable component that `matches` accepts.
template <class Match> void paintComponents(Match&& matches, int index, int mode) {
    const int n = count(boarddb::DbKind::Comp);
    for (int id = 1; id <= n; ++id) {
        const std::vector<uint8_t> c = objectRecord(boarddb::DbKind::Comp, id);
        // The footprint test comes before the match, so a component without a footprint is not
        // painted even when its package matches.
        if (usable(c.data(), UnusableComponent) && getField(c.data(), CompRec::footprint) > 0 && matches(c.data()))
            paintComponent(c.data(), id, index, mode);
    }
}

// A connection's end pads, highlighted when `on` or when the connection itself is.
void paintEndPads(const uint8_t* conn, int on) {
    // The connection's own flag wins over a call with on at 0: if the flag is still set, both pads
    // stay lit.
    const bool lit = on || (getField(conn, boarddb::ConnRec::flags) & boarddb::ConnFlagHighlight);
    for (const boarddb::ConnEnd end : {boarddb::ConnEnd::From, boarddb::ConnEnd::To}) {
        const int comp = getField(conn, boarddb::ConnRec::comp(end));
        // An end that names no valid component is skipped by itself; the other end is still
        // painted.
        if (comp < 1 || comp > count(boarddb::DbKind::Comp))
            continue;
        const std::vector<uint8_t> c = objectRecord(boarddb::DbKind::Comp, comp);
        PaintPad(getField(conn, boarddb::ConnRec::pin(end)), lit ? ModeHighlight : ModeNormal, c.data(),
                 comp);
    }
}

// Connection segments are drawn in these two window modes; in other modes the highlight of a net
// shows on its pads and obstacles alone.
bool routing() {
    const EngineWindow* w = currentWindowOfView();
    return w && (w->mode == ModeRoute || w->mode == ModeArtwork);
}

bool footprintUsable(int fp) {
    // The range test stands first so that the record is not read for an id outside the table.
    return fp >= 1 && fp <= count(boarddb::DbKind::Sym) &&
           !(getField(objectRecord(boarddb::DbKind::Sym, fp).data(), boarddb::SymRec::flags) & boarddb::SymFlagTemporary);
}

} // namespace

void HighlightPadstack(const HighlightRecord& o, int on) {
    if (!inRange(o, boarddb::DbKind::Thru))
        return;
    const int n = count(boarddb::DbKind::Comp);
    for (int id = 1; id <= n; ++id) {
        const std::vector<uint8_t> c = objectRecord(boarddb::DbKind::Comp, id);
        const int fp = getField(c.data(), CompRec::footprint);
        if (!usable(c.data(), UnusableForPadstacks) || !footprintUsable(fp))
            continue;
        // The padstack has no list of its users, so every pin of each usable component is asked
        // for its padstack. The record's index plays no part here.
        for (int pin = 1, pads = SymPads(fp); pin <= pads; ++pin)
            if (SymGetThru(fp, pin) == o.id)
                PaintPad(pin, modeOf(on), c.data(), id);
    }
    describe(on, "Padstack %s ", nameOf(getField(objectRecord(boarddb::DbKind::Thru, o.id).data(), boarddb::ThruRec::name)));
}

void HighlightFootprint(const HighlightRecord& o, int on) {
    if (!inRange(o, boarddb::DbKind::Sym) || !footprintUsable(o.id))
        return;
    paintComponents([&](const uint8_t* c) { return getField(c, CompRec::footprint) == o.id; }, o.index, modeOf(on));
    describe(on, "Footprint %s ", nameOf(getField(objectRecord(boarddb::DbKind::Sym, o.id).data(), boarddb::SymRec::name)));
}

void HighlightPackage(const HighlightRecord& o, int on) {
    if (!inRange(o, boarddb::DbKind::Pack))
        return;
    paintComponents([&](const uint8_t* c) { return getField(c, CompRec::package) == o.id; }, o.index, modeOf(on));
    describe(on, "Package %s ", nameOf(getField(objectRecord(boarddb::DbKind::Pack, o.id).data(), boarddb::PackRec::name)));
}

void HighlightComponent(const HighlightRecord& o, int on) {
    if (!inRange(o, boarddb::DbKind::Comp))
        return;
    const std::vector<uint8_t> c = objectRecord(boarddb::DbKind::Comp, o.id);
    if (!usable(c.data(), UnusableComponent) || getField(c.data(), CompRec::footprint) <= 0)
        return;
    paintComponent(c.data(), o.id, o.index, modeOf(on));
    if (routing()) {
        // Walks the component's chain of connections, which ends with 0.
        for (int conn = ConnCompFirst(o.id); conn != 0; conn = ConnCompNext(o.id, conn)) {
            const std::vector<uint8_t> r = objectRecord(boarddb::DbKind::Conn, conn);
            // Component and pin are compared at the same end. With index 3, a connection to pin 3
            // of some other component does not count unless it also ends on pin 3 of this one.
            const bool atPin = o.index == 0 ||
                               (getField(r.data(), boarddb::ConnRec::fromComp) == o.id &&
                                getField(r.data(), boarddb::ConnRec::fromPin) == o.index) ||
                               (getField(r.data(), boarddb::ConnRec::toComp) == o.id &&
                                getField(r.data(), boarddb::ConnRec::toPin) == o.index);
            if (atPin) {
                PaintConnSegs(r.data(), 0, 0, 0x7fff, on);
                // Drawn highlighted, the connection lit its end pads too (the other parts' pins
                // among them): drawn off, they go back to their own colours.
                if (!on)
                    paintEndPads(r.data(), 0);
            }
        }
    }
    // A highlighted single pad leaves the prompt as it is.
    if (o.index == 0)
        describe(on, "Component %s ", nameOf(getField(c.data(), CompRec::name)));
}

// Accepts a net or one of its connections; a connection is first turned into its net, so the whole
// net is drawn either way.
void HighlightNet(const HighlightRecord& o, int on) {
    int net = o.id;
    if (o.kind == boarddb::DbKind::Conn) {
        if (!inRange(o, boarddb::DbKind::Conn))
            return;
        // The cast reads the low 16 bits as unsigned: a value of -25536 becomes net 40000 instead
        // of failing the range test below.
        net = uint16_t(getField(objectRecord(boarddb::DbKind::Conn, o.id).data(), boarddb::ConnRec::net));
    }
    if (net < 1 || net > count(boarddb::DbKind::Net))
        return;
    for (int conn = ConnNetFirst(net); conn != 0; conn = ConnNetNext(conn)) {
        const std::vector<uint8_t> r = objectRecord(boarddb::DbKind::Conn, conn);
        if (routing())
            PaintConnSegs(r.data(), 0, 0, 0x7fff, on);
        // The pads come after the segments so that they lie on top of the trace ends.
        paintEndPads(r.data(), on);
    }
    const int obstacles = count(boarddb::DbKind::Obs);
    // The obstacles of a net are found by a scan over the whole table.
    for (int id = 1; id <= obstacles; ++id) {
        const std::vector<uint8_t> r = objectRecord(boarddb::DbKind::Obs, id);
        if (getField(r.data(), boarddb::ObsRec::net) == net)
            PaintObs(r.data(), modeOf(on), 0);
    }
    describe(on, "Net %s ", nameOf(getField(static_cast<const uint8_t*>(NetGetPtr(net)), boarddb::NetRec::name)));
}

void HighlightObstacle(const HighlightRecord& o, int on) {
    if (!inRange(o, boarddb::DbKind::Obs))
        return;
    const std::vector<uint8_t> r = objectRecord(boarddb::DbKind::Obs, o.id);
    PaintObs(r.data(), modeOf(on), 0);
    describe(on, "Obstacle %s ", nameOf(getField(r.data(), boarddb::ObsRec::name)));
}

void HighlightText(int on, const HighlightRecord& o) {
    if (!inRange(o, boarddb::DbKind::Text))
        return;
    const std::vector<uint8_t> r = objectRecord(boarddb::DbKind::Text, o.id);
    PaintText(r.data(), modeOf(on), 0);
    // The text itself serves as the name. It points into r, which must outlive the call.
    describe(on, "Text %s ", reinterpret_cast<const char*>(boarddb::bytesAt(r.data(), boarddb::TextRec::text)));
}

void HighlightError(int on, const HighlightRecord& o) {
    if (!inRange(o, boarddb::DbKind::Error))
        return;
    PaintError(modeOf(on), objectRecord(boarddb::DbKind::Error, o.id).data());
}

// A kind without a handler returns before the window is updated. A handler that refuses its id
// still leads to the update.
void HighlightDraw(const HighlightRecord& o, int on) {
    if (!currentCanvas() || !designOpen())
        return;
    switch (o.kind) {
    case boarddb::DbKind::Thru:
        HighlightPadstack(o, on);
        break;
    case boarddb::DbKind::Sym:
        HighlightFootprint(o, on);
        break;
    case boarddb::DbKind::Pack:
        HighlightPackage(o, on);
        break;
    case boarddb::DbKind::Comp:
        HighlightComponent(o, on);
        break;
    case boarddb::DbKind::Net:
    case boarddb::DbKind::Conn:
        HighlightNet(o, on);
        break;
    case boarddb::DbKind::Obs:
        HighlightObstacle(o, on);
        break;
    case boarddb::DbKind::Text:
        HighlightText(on, o);
        break;
    case boarddb::DbKind::Error:
        HighlightError(on, o);
        break;
    default:
        return;
    }
    // What was drawn shows now.
    UWindowDC(0);
}

} // namespace pcb
