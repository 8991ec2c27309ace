// Adding and deleting components.
#include "pcb/board_edit/component_edit.h"

#include "conn_buffer.h"
#include "pcb/board_edit/pin_net.h"

#include "pcb/edit/edit_context.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/selection.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <set>
#include <string>

namespace pcb {

using namespace boardedit;
using boarddb::AttrRec;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::ObsRec;
using boarddb::SymRec;
using boarddb::TextRec;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes currentComp(int id) {
    return componentRecord(id);
}

std::string compName(const Bytes& c) {
    return NameStr(getField(c.data(), CompRec::name));
}

// The components the level holds and does not delete.
std::vector<int> heldComponents() {
    std::vector<int> out;
    for (const int id : levelIds(DbKind::Comp))
        if (!(entryFlags(DbKind::Comp, id) & kAltViewDelete))
            out.push_back(id);
    return out;
}

bool hasLockedCopper(int comp) {
    for (int id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        const Conn c = readConn(id);
        for (int i = 0; i < c.count(); ++i)
            if (c.cornerFlags(i) & boarddb::ConnCornerLocked)
                return true;
    }
    return false;
}

// A locked part, or one whose connections carry locked corners, is refused naming it.
bool deletable(int id) {
    const Bytes c = currentComp(id);
    if (getField(c.data(), CompRec::state) & boarddb::CompStateLocked) {
        edit::refuse("Component " + compName(c) + " is locked and cannot be deleted.");
        return false;
    }
    if (hasLockedCopper(id)) {
        edit::refuse("Component " + compName(c) + " has locked routes and cannot be deleted.");
        return false;
    }
    return true;
}

// Each pin of the parts leaves its net; the connections across it are joined (their routes
// kept or not). False, with the refusal shown, when a net's connections disagree.
bool removePins(const std::vector<int>& comps, int keepRoutes) {
    for (const int id : comps) {
        const Bytes c = currentComp(id);
        const int fp = getField(c.data(), CompRec::footprint);
        const int pads = fp > 0 ? SymPads(fp) : 0;
        for (int p = 1; p <= pads; ++p) {
            const int net = compPinNet(id, p);
            if (net > 0 && !NetRemovePin(id, p, net, keepRoutes, 1)) {
                edit::refuse("The connections of " + compName(c) + " disagree with their nets; nothing was deleted.");
                return false;
            }
        }
    }
    return true;
}

void deleteOwned(const std::set<int>& comps) {
    for (const int kind : {int(DbKind::Obs), int(DbKind::Text)})
        eachOwnedObject(kind, [&](int id, Record& r, int owner) {
            if (comps.count(-owner))
                putFlagged(kind, id, r.data(), kAltViewDelete);
        });
    for (const int comp : comps) {
        std::vector<Bytes> attrs;
        Bytes a(AttrRec::size);
        AttrSearch(0, DbKind::Comp, comp, 0);
        while (AttrNext(a.data()))
            if (getField(a.data(), AttrRec::majorKind) == DbKind::Comp && getField(a.data(), AttrRec::majorId) == comp)
                attrs.push_back(a);
        // Each entry its own running number: two entries of one number cannot be installed.
        for (const Bytes& r : attrs)
            putFlagged(DbKind::Attr, freeId(DbKind::Attr, 0), r.data(), kAltViewDelete);
    }
}

// The copper up to a deleted part's pad stays: a routed end on the part gets its end corner
// doubled with an unrouted step between the copies, and that step is the stretch into the pin
// which the pin's removal unroutes (else it would unroute the last routed segment instead).
void keepCopperToDeletedPads(const std::set<int>& comps) {
    for (const int id : levelIds(DbKind::Conn)) {
        if (entryFlags(DbKind::Conn, id) & kAltViewDelete)
            continue;
        Conn c = readConn(id);
        bool changed = false;
        if (c.count() >= 2 && c.count() < ConnRec::maxCorners && comps.count(c.fromComp()) && c.segmentRouted(0)) {
            const int n = c.count();
            std::copy_backward(c.corner(0), c.corner(n - 1) + ConnCorner::size, c.corner(n) + ConnCorner::size);
            c.setCount(n + 1);
            c.unroute(0);
            changed = true;
        }
        if (c.count() >= 2 && c.count() < ConnRec::maxCorners && comps.count(c.toComp()) &&
            c.segmentRouted(c.count() - 2)) {
            const int n = c.count();
            std::copy(c.corner(n - 1), c.corner(n - 1) + ConnCorner::size, c.corner(n));
            c.setCount(n + 1);
            c.setLayer(n - 1, 0);
            c.unroute(n);
            changed = true;
        }
        if (changed)
            putConn(c);
    }
}

// After the pins left their nets: every connection of the level still ending on a deleted
// component gets a free end there, is re-attached to another pin of its net, or goes.
void repairDetached(const std::set<int>& comps) {
    for (const int id : levelIds(DbKind::Conn)) {
        if (entryFlags(DbKind::Conn, id) & kAltViewDelete)
            continue;
        Conn c = readConn(id);
        const bool fromGone = comps.count(c.fromComp()), toGone = comps.count(c.toComp());
        if (!fromGone && !toGone)
            continue;
        if (fromGone)
            c.setFrom(0, 0);
        if (toGone)
            c.setTo(0, 0);
        if (c.freeStart() && c.freeEnd()) {
            putConn(c, kAltViewDelete);
            continue;
        }
        putConn(c);
    }
}

// The connections of the level that join two pins (those a pin's removal joined among them): the
// unrouted stretch between the routed runs at either end becomes one segment, and an unrouted tail
// goes to the router's rejoin.
void rerouteJoinedTails() {
    for (const int id : levelIds(DbKind::Conn)) {
        const uint16_t flags = entryFlags(DbKind::Conn, id);
        if (flags & kAltViewDelete)
            continue;
        Conn c = readConn(id);
        if (c.freeStart() || c.freeEnd())
            continue;
        if (c.mergeUnrouted() > 0)
            putConn(c);
        if (c.count() > 2) {
            AltView v{};
            GetAltView(AltFind(DbKind::Conn, id), &v);
            compRerouteTail(id, uint16_t(v.tag));
        }
    }
}

} // namespace

int compPinNet(int comp, int pin) {
    int net = 0;
    for (int id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        Conn c;
        ConnGet(id, c.data());
        if (!c.touches(comp, pin))
            continue;
        if (net == 0)
            net = c.net();
        else if (net != c.net())
            return -1;
    }
    return net;
}

int compDeleteSelected(int ask) {
    if (AltGetDepth() <= 0)
        return 0;
    const std::vector<int> held = heldComponents();
    if (held.empty()) {
        edit::refuse("No component is selected.");
        return 0;
    }
    int special = 0, jumpers = 0, withConnections = 0;
    for (const int id : held) {
        const Bytes c = currentComp(id);
        const uint16_t kinds = getField(c.data(), CompRec::kindFlags);
        if (kinds & (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint))
            ++special;
        if (kinds & boarddb::CompKindJumper)
            ++jumpers;
        if (!deletable(id)) {
            AltPop(0);
            return 0;
        }
        if (ConnCompFirst(id) > 0)
            ++withConnections;
    }
    const int n = int(held.size());
    const bool quiet = special == n || jumpers == n;
    // The board stackup drawing goes only when the stackup editor's question agrees.
    bool stackupAsked = false;
    for (const int id : held)
        if (compName(currentComp(id)) == "BOARD STACKUP") {
            if (!host().askStackupDrawingDelete()) {
                AltPop(0);
                UStatusShow("Command cancelled.");
                return 0;
            }
            stackupAsked = true;
        }
    if (ask && !quiet) {
        const std::string q = n == 1 ? "Delete component " + compName(currentComp(held[0])) + "?"
                                     : "Delete " + std::to_string(n) + " components?";
        if (!(stackupAsked && n == 1) && !UAskOkCancel(q)) {
            AltPop(0);
            UStatusShow("Command cancelled.");
            return 0;
        }
        if (withConnections &&
            !UAskOkCancel(std::to_string(withConnections) +
                          " of the selected components have connections; their pins leave their nets. Continue?")) {
            AltPop(0);
            UStatusShow("Command cancelled.");
            return 0;
        }
    }
    const std::set<int> comps(held.begin(), held.end());
    for (const int id : held) {
        const Bytes c = currentComp(id);
        putFlagged(DbKind::Comp, id, c.data(), kAltViewDelete, kAltViewNew | 0x10);
    }
    deleteOwned(comps);
    for (const int id : held) {
        for (int conn = ConnCompFirst(id); conn > 0; conn = ConnCompNext(id, conn)) {
            Conn c = readConn(conn);
            if (!AltFind(DbKind::Conn, conn))
                putConn(c);
        }
    }
    keepCopperToDeletedPads(comps);
    if (!removePins(held, 1)) {
        AltPop(0);
        return 0;
    }
    repairDetached(comps);
    rerouteJoinedTails();
    host().notifyPanes(30050);
    AltPop(1);
    UStatusShow(n == 1 ? "Component deleted." : std::to_string(n) + " components deleted.");
    return 1;
}

int compDeleteBlockParts(const std::vector<int>& comps) {
    for (const int id : comps)
        if (!deletable(id))
            return 0;
    // The block's copper goes with the block: what joins across a pin is a ratsnest line.
    return removePins(comps, 0) ? 1 : 0;
}

namespace {

AddedComponentDialog addedDialog = nullptr;

bool viaMode() {
    const EngineWindow* w = engine().currentWindow;
    return w && (w->selectFilter & 3) != 0;
}

bool isFreeViaOrTestPoint(const Bytes& c) {
    return getField(c.data(), CompRec::kindFlags) & (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint);
}

} // namespace

void setAddedComponentDialog(AddedComponentDialog dialog) {
    addedDialog = dialog;
}

int compAddCopy(bool followPointer) {
    DbRec h;
    DbGet(&h);
    const std::vector<int> held = AltGetDepth() > 0 ? heldComponents() : std::vector<int>{};
    Bytes model(UnionBufferSize, 0);
    // In the via modes the copy of a held free via joins its net; otherwise the net of the last
    // held free via is offered to the dialog.
    int joinNet = 0, offerNet = 0;
    if (!held.empty()) {
        model = currentComp(held[0]);
        if (viaMode() && isFreeViaOrTestPoint(model))
            joinNet = std::max(0, pinHeldNet(held[0], 1));
        if (viaMode() && !joinNet && isFreeViaOrTestPoint(currentComp(held.back())))
            offerNet = std::max(0, pinHeldNet(held.back(), 1));
    } else {
        setField(model.data(), CompRec::name, int32_t(NameCreate("U1")));
    }
    edit::popAll(0);
    if (h.compCount >= 32000) {
        edit::refuse("The design holds the most components it can.");
        return 0;
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s", compName(model).c_str());
    if (!name[0])
        std::snprintf(name, sizeof name, "U1");
    while (CompFind(name) > 0)
        NameIncr(name, int32_t(sizeof name) - 1);
    int fp = getField(model.data(), CompRec::footprint);
    Bytes footprintCopy; // the copy's own footprint, made inside the edit
    if (fp > 0) {
        Bytes sym(SymRec::bufferSize);
        SymGet(fp, sym.data());
        if (!(getField(sym.data(), SymRec::flags) & 0x60)) {
            int lib = getField(sym.data(), SymRec::original);
            if (lib <= 0)
                lib = fp;
            Bytes libSym(SymRec::bufferSize);
            SymGet(lib, libSym.data());
            char fpName[128];
            std::snprintf(fpName, sizeof fpName, "%s_%s", NameStr(getField(libSym.data(), SymRec::name)), name);
            if (SymFind(fpName) > 0) {
                edit::refuse(std::string("A footprint named ") + fpName + " exists already.");
                return 0;
            }
            setField(sym.data(), SymRec::name, int32_t(NameCreate(fpName)));
            setField(sym.data(), SymRec::uid, int32_t(0));
            setField(sym.data(), SymRec::original, int16_t(lib));
            if (followPointer) {
                // A copy that follows the pointer is drawn and judged from the design's
                // footprints while held: its footprint is stored at once, and the placement
                // tool takes it into the step at the drop (or out again at Escape).
                const int copy = SymCreate();
                SymPut(copy, sym.data());
                fp = copy;
            } else {
                footprintCopy = std::move(sym);
            }
        }
    }
    // The footprint copy and the part are made inside the edit, so one Undo takes both away.
    AltPush();
    if (!footprintCopy.empty()) {
        fp = freeId(DbKind::Sym, h.footprintCount);
        putFlagged(DbKind::Sym, fp, footprintCopy.data(), kAltViewNew);
    }
    Bytes c = model;
    setField(c.data(), CompRec::name, int32_t(NameCreate(name)));
    setField(c.data(), CompRec::uid, int32_t(0));
    setField(c.data(), CompRec::footprint, int16_t(fp));
    setField(c.data(), CompRec::state,
             uint16_t(getField(c.data(), CompRec::state) & ~(boarddb::CompStateLocked | boarddb::CompStateFixed)));
    const int32_t dx = h.datumX - getField(c.data(), CompRec::x), dy = h.datumY - getField(c.data(), CompRec::y);
    setField(c.data(), CompRec::x, h.datumX);
    setField(c.data(), CompRec::y, h.datumY);
    const boarddb::RecBox box = CompRec::extents;
    setField(c.data(), box.left(), getField(c.data(), box.left()) + dx);
    setField(c.data(), box.right(), getField(c.data(), box.right()) + dx);
    setField(c.data(), box.bottom(), getField(c.data(), box.bottom()) + dy);
    setField(c.data(), box.top(), getField(c.data(), box.top()) + dy);
    const bool following = followPointer;
    if (following) {
        // Interactive placement: the copy starts at the pointer and the caller keeps the edit.
        const edit::Point p = edit::pointerSnapped();
        const int32_t px = p.x - getField(c.data(), CompRec::x), py = p.y - getField(c.data(), CompRec::y);
        setField(c.data(), CompRec::x, p.x);
        setField(c.data(), CompRec::y, p.y);
        setField(c.data(), box.left(), getField(c.data(), box.left()) + px);
        setField(c.data(), box.right(), getField(c.data(), box.right()) + px);
        setField(c.data(), box.bottom(), getField(c.data(), box.bottom()) + py);
        setField(c.data(), box.top(), getField(c.data(), box.top()) + py);
    }
    const int id = freeId(DbKind::Comp, h.compCount);
    putFlagged(DbKind::Comp, id, c.data(), kAltViewNew);
    if (!held.empty())
        compCopyOwnedObjects(held[0], id);
    if (joinNet > 0 && fp > 0)
        NetConnectPin(id, 1, joinNet);
    else if (offerNet > 0 && offerNet <= h.netCount) {
        Bytes net(UnionBufferSize, 0);
        NetGet(offerNet, net.data());
        AltPut(DbKind::Net, offerNet, 0, net.data());
    }
    SendProbe(10, id, 0);
    // Nothing to copy a footprint from: the designer completes the part, or it is not added.
    if (fp <= 0 && (!addedDialog || addedDialog() != 1)) {
        edit::popAll(0);
        UStatusShow("Command cancelled.");
        return 0;
    }
    if (following)
        return 1;
    host().notifyPanes(30050);
    const std::string added = compName(currentComp(id));
    AltPop(1);
    UStatusShow(std::string("Component ") + added + " added.");
    return 1;
}



void compCopyOwnedObjects(int source, int comp) {
    DbRec h;
    DbGet(&h);
    for (const int kind : {int(DbKind::Obs), int(DbKind::Text)}) {
        std::vector<Record> copies;
        eachOwnedObject(kind, [&](int, Record& rec, int owner) {
            if (owner == -source)
                copies.push_back(rec);
        });
        int number = kind == DbKind::Obs ? h.obsCount : h.textCount;
        for (Record& r : copies) {
            setOwner(kind, r, -comp);
            if (kind == DbKind::Obs) {
                // The next free name of the form "N" past the obstacle count.
                std::string name;
                do
                    name = std::to_string(++number);
                while (ObsFind(name.c_str()) > 0);
                setField(r.data(), ObsRec::name, int32_t(NameCreate(name.c_str())));
                setField(r.data(), ObsRec::uid, int32_t(DbCreateUID()));
            } else {
                setField(r.data(), boarddb::TextRec::name, int32_t(-1));
                setField(r.data(), boarddb::TextRec::uid, int32_t(0));
            }
            const int id = freeId(kind, kind == DbKind::Obs ? h.obsCount : h.textCount);
            putFlagged(kind, id, r.data(), kAltViewNew);
        }
    }
}

} // namespace pcb
