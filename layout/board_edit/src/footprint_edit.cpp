// The footprints pane's copy and delete.
#include "pcb/board_edit/footprint_edit.h"

#include "conn_buffer.h"
#include "pcb/board_edit/pin_net.h"

#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pcb {

using namespace boardedit;
using boarddb::DbKind;
using boarddb::ObsRec;
using boarddb::SymPad;
using boarddb::SymRec;
using boarddb::TextRec;

namespace {

using Bytes = std::vector<uint8_t>;
// FootprintCopy refuses once the count plus one reaches this value, so the highest id it hands out
// is 15999.
constexpr int kMaxFootprints = 16000;

// What the selection stood for when it was read. It is a plain copy, so it stays usable after the
// commands have popped the levels it came from; a footprint of 0 means that nothing usable was
// selected.
struct Held {
    int footprint = 0;
    // The pads the entry stands for, lowest first: empty for the whole footprint. The entry's
    // value is 0 (the whole footprint), a pad number, or -1 for the pads marked in its record.
    std::vector<int> pads;
    // Returns 0 for the whole footprint, which FootprintCopy uses to tell a whole copy from a pad
    // copy. The front is the smallest number because the list is filled in ascending order.
    int lowest() const { return pads.empty() ? 0 : pads.front(); }
};

// Walks the working entries from the highest position down and settles on the first footprint
// entry that is not marked deleted. Both commands call it before edit::popAll, since it reads the
// very entries that make up the selection.
Held heldFootprint() {
    Held h;
    if (AltGetDepth() <= 0)
        return h;
    for (int32_t pos = AltGetMax(); pos >= 1; --pos) {
        AltView v;
        if (!GetAltView(pos, &v) || v.kind != DbKind::Sym || (v.flags & kAltViewDelete))
            continue;
        h.footprint = v.id;
        if (v.value > 0) {
            h.pads = {int(v.value)};
        } else if (v.value < 0) {
            Bytes s(SymRec::bufferSize);
            AltGet(DbKind::Sym, v.id, s.data());
            // The clamp keeps the loop within the pad array whatever count the record holds. With
            // 4 pads of which 2 and 4 are marked, the list becomes {2, 4}; with all 4 marked it
            // ends up empty.
            const int n = std::clamp<int>(getField(s.data(), SymRec::padCount), 0, SymRec::maxPads);
            for (int p = 1; p <= n; ++p)
                if (getField(boarddb::element(s.data(), SymRec::pads, p - 1), SymPad::flags) & boarddb::SymPadSelected)
                    h.pads.push_back(p);
            // Every pad marked is the whole footprint.
            if (int(h.pads.size()) == n)
                h.pads.clear();
        }
        return h;
    }
    return h;
}

// The pane's marks leave the record: the database refuses a marked pad.
void clearPadMarks(Bytes& s) {
    const int n = std::clamp<int>(getField(s.data(), SymRec::padCount), 0, SymRec::maxPads);
    for (int p = 0; p < n; ++p) {
        uint8_t* pad = boarddb::element(s.data(), SymRec::pads, p);
        // Clears only the selection bit and keeps the pad's other flags. The cast is needed
        // because the mask is computed as an int.
        setField(pad, SymPad::flags, uint16_t(getField(pad, SymPad::flags) & ~boarddb::SymPadSelected));
    }
}

// The commands below take their footprint records from here, so a record they put back carries no
// selection marks.
Bytes symOf(int id) {
    Bytes s = footprintRecord(id);
    clearPadMarks(s);
    return s;
}

std::string symName(const Bytes& s) {
    return NameStr(getField(s.data(), SymRec::name));
}

// Copies the footprint's obstacles (with pad >= 1 only those attached to it, re-attached to
// `toPad`) and, for a whole copy, its texts, to `target`.
void copyObjects(int footprint, int pad, int target, int toPad) {
    // The counts in h are read once and do not grow as copies are put, so keeping the ids of
    // successive copies apart is left to freeId.
    DbRec h;
    DbGet(&h);
    eachOwnedObject(DbKind::Obs, [&](int, Record& o, int owner) {
        if (owner != footprint)
            return;
        if (pad > 0) {
            // An obstacle attached to a pad holds the negated pad number in its net field. Copying
            // pad 3 to a new pad 9 picks the obstacles with -3 and gives the copies -9.
            if (getField(o.data(), ObsRec::net) != -pad)
                return;
            setField(o.data(), ObsRec::net, int16_t(-toPad));
        }
        setOwner(DbKind::Obs, o, target);
        setField(o.data(), ObsRec::flags, int16_t(getField(o.data(), ObsRec::flags) | 0x10));
        putFlagged(DbKind::Obs, freeId(DbKind::Obs, h.obsCount), o.data(), kAltViewNew);
    });
    // Texts belong to the footprint and not to one of its pads, so a pad copy ends here.
    if (pad > 0)
        return;
    eachOwnedObject(DbKind::Text, [&](int, Record& t, int owner) {
        if (owner != footprint)
            return;
        setOwner(DbKind::Text, t, target);
        putFlagged(DbKind::Text, freeId(DbKind::Text, h.textCount), t.data(), kAltViewNew);
    });
}

// Looks for a component using the footprint first, then for another footprint that names it as its
// original, and stops at the first one found. `by` is filled only when the result is true.
bool usedByAnything(int footprint, std::string& by) {
    DbRec h;
    DbGet(&h);
    if (const int c = CompSymNext(0, footprint)) {
        Bytes r(UnionBufferSize);
        CompGet(c, r.data());
        by = std::string("component ") + NameStr(getField(r.data(), boarddb::CompRec::name));
        return true;
    }
    for (int id = 1; id <= h.footprintCount; ++id)
        if (id != footprint && getField(symOf(id).data(), SymRec::original) == footprint) {
            by = "footprint " + symName(symOf(id));
            return true;
        }
    return false;
}

} // namespace

// Pads are known by their position, so removing one renumbers those above it. The components'
// connections, the attached obstacles and the pad array must all shift by one together, or they
// would refer to the wrong pad. `pad` must lie between 1 and the pad count; FootprintDelete checks
// this and opens the level beforehand.
void FootprintDeletePad(int footprint, int pad) {
    DbRec h;
    DbGet(&h);
    for (int comp = CompSymNext(0, footprint); comp > 0; comp = CompSymNext(comp, footprint)) {
        // The pin leaves its net while the old numbering still holds. Were the higher pins shifted
        // first, the next pin would already carry this number and be taken for the deleted one.
        const int net = pinHeldNet(comp, pad);
        if (net > 0)
            NetRemovePin(comp, pad, net, 0, 1);
        // The ids are gathered before the loop body runs, because putting a changed connection
        // while ConnCompNext is still walking the component's connections could upset the walk.
        for (const int id : [&] {
                 std::vector<int> ids;
                 for (int c = ConnCompFirst(comp); c > 0; c = ConnCompNext(comp, c))
                     ids.push_back(c);
                 return ids;
             }()) {
            if (entryFlags(DbKind::Conn, id) & kAltViewDelete)
                continue;
            Conn k = readConn(id);
            bool changed = false;
            // Both ends are tested separately, since a connection can start and finish on the same
            // component. With pad 3 deleted, pin 5 becomes 4 and pin 2 stays.
            if (k.fromComp() == comp && k.fromPin() > pad) {
                k.setFrom(comp, k.fromPin() - 1);
                changed = true;
            }
            if (k.toComp() == comp && k.toPin() > pad) {
                k.setTo(comp, k.toPin() - 1);
                changed = true;
            }
            if (changed)
                putConn(k);
        }
    }
    Bytes o(ObsRec::bufferSize);
    for (int id = 1; id <= h.obsCount; ++id) {
        AltGet(DbKind::Obs, id, o.data());
        if (getField(o.data(), ObsRec::owner) != footprint)
            continue;
        const int attached = getField(o.data(), ObsRec::net);
        if (attached == -pad)
            putFlagged(DbKind::Obs, id, o.data(), kAltViewDelete);
        else if (attached < -pad && attached != ObsRec::noNet) {
            // The numbers are negative, so moving down one pad means adding one: with pad 3
            // deleted, an obstacle on pad 5 goes from -5 to -4. noNet is excluded above because it
            // is a marker and not a pad number.
            setField(o.data(), ObsRec::net, int16_t(attached + 1));
            putFlagged(DbKind::Obs, id, o.data(), 0);
        }
    }
    Bytes s = symOf(footprint);
    const int n = getField(s.data(), SymRec::padCount);
    uint8_t* pads = boarddb::element(s.data(), SymRec::pads, 0);
    // The ranges overlap, hence memmove. With 5 pads and pad 2 removed, three records move from
    // places 3 to 5 into places 2 to 4; for the last pad the size is zero and only the count
    // changes.
    std::memmove(pads + (pad - 1) * SymPad::size, pads + pad * SymPad::size, size_t(n - pad) * SymPad::size);
    setField(s.data(), SymRec::padCount, int16_t(n - 1));
    putFlagged(DbKind::Sym, footprint, s.data(), 0x4);
}

// Copies either one pad within its footprint or the whole footprint under a new name. Each refusal
// happens before AltPush, so a refused copy leaves no level of its own behind. Returns 1 when
// something was copied.
int FootprintCopy() {
    DbRec h;
    DbGet(&h);
    if (h.padstackCount <= h.viaPadstackCount) {
        edit::popAll(0);
        edit::refuse("The design has no padstack for pads (only vias).");
        return 0;
    }
    const Held held = heldFootprint();
    if (held.footprint <= 0) {
        edit::refuse("No footprint is selected.");
        return 0;
    }
    Bytes s = symOf(held.footprint);
    const int pads = getField(s.data(), SymRec::padCount);
    edit::popAll(0);
    // With several pads marked only the lowest is copied: {2, 4} copies pad 2.
    if (const int source = held.lowest(); source > 0) {
        // The second test guarantees a spare place in the array, because the new pad is written at
        // index `pads`, just past the last one in use.
        if (source > pads || pads >= SymRec::maxPads) {
            edit::refuse("The footprint cannot take another pad.");
            return 0;
        }
        AltPush();
        uint8_t* from = boarddb::element(s.data(), SymRec::pads, source - 1);
        uint8_t* to = boarddb::element(s.data(), SymRec::pads, pads);
        // The new pad inherits everything from its source; the pin name and the position are then
        // replaced.
        std::memcpy(to, from, SymPad::size);
        char pin[64];
        std::snprintf(pin, sizeof pin, "%s", NameStr(getField(from, SymPad::pinName)));
        // Names are compared by id. A name NameFind does not know has id 0, and no pad can be
        // using it. The loop stops short of the new place, which still holds the source's name.
        auto taken = [&](const char* name) {
            const int id = int(NameFind(name));
            for (int p = 0; p < pads; ++p)
                if (id && getField(boarddb::element(s.data(), SymRec::pads, p), SymPad::pinName) == id)
                    return true;
            return false;
        };
        // The name is raised at least once, since the source pad itself already uses the starting
        // one.
        do
            NamePinIncr(pin, int32_t(sizeof pin) - 1);
        while (taken(pin));
        setField(to, SymPad::pinName, int32_t(NameCreate(pin)));
        // The copy goes one step on from the last pad, continuing the step between the last two
        // (one pad: the design's placement step to the right), so that it does not hide under
        // the pad it was copied from.
        const uint8_t* last = boarddb::element(s.data(), SymRec::pads, pads - 1);
        int32_t x = getField(last, SymPad::x), y = getField(last, SymPad::y);
        if (pads >= 2) {
            const uint8_t* before = boarddb::element(s.data(), SymRec::pads, pads - 2);
            // Doubling is done in 64 bits so that the intermediate value cannot overflow. With the
            // last two pads at x 200 and 300, the new one lands at 2 * 300 - 200 = 400.
            x = int32_t(2 * int64_t(x) - getField(before, SymPad::x));
            y = int32_t(2 * int64_t(y) - getField(before, SymPad::y));
        } else {
            x += h.placeGrid[0];
        }
        setField(to, SymPad::x, x);
        setField(to, SymPad::y, y);
        setField(s.data(), SymRec::padCount, int16_t(pads + 1));
        putFlagged(DbKind::Sym, held.footprint, s.data(), 0x4);
        // The new pad's number is pads + 1, one more than its array index, and the copied
        // obstacles are attached to that number.
        copyObjects(held.footprint, source, held.footprint, pads + 1);
        host().notifyPanes(30050);
        AltPop(1);
        UStatusShow(std::string("Pad ") + pin + " added to " + symName(s) + ".");
        return 1;
    }
    if (h.footprintCount + 1 >= kMaxFootprints) {
        edit::refuse("The design holds the most footprints it can.");
        return 0;
    }
    char name[256];
    std::snprintf(name, sizeof name, "%s", symName(s).c_str());
    // The source's own name is in use, so the copy's name moves on until SymFind knows no
    // footprint by it.
    while (SymFind(name) > 0)
        NameIncr(name, int32_t(sizeof name) - 1);
    setField(s.data(), SymRec::name, int32_t(NameCreate(name)));
    // The copy must not carry the uid of the footprint it was made from.
    setField(s.data(), SymRec::uid, int32_t(0));
    AltPush();
    const int id = h.footprintCount + 1;
    putFlagged(DbKind::Sym, id, s.data(), kAltViewNew | 0x4);
    copyObjects(held.footprint, 0, id, 0);
    host().notifyPanes(30050);
    AltPop(1);
    UStatusShow(std::string("Footprint ") + name + " created.");
    return 1;
}

// Deletes the marked pads or the whole footprint. The user is asked before a level is opened, so
// cancelling changes no record.
int FootprintDelete() {
    const Held held = heldFootprint();
    if (held.footprint <= 0) {
        edit::refuse("No footprint is selected.");
        return 0;
    }
    const Bytes s = symOf(held.footprint);
    const std::string name = symName(s);
    edit::popAll(0);
    if (!held.pads.empty()) {
        const int pads = getField(s.data(), SymRec::padCount);
        // The list ascends, so checking the last number covers the others too.
        if (held.pads.back() > pads) {
            edit::refuse("The footprint has no such pad.");
            return 0;
        }
        // Reads from `s`, the record as it was before the deletion, so the closing message can
        // still name a pad that is gone.
        auto pinOf = [&](int pad) {
            return std::string(NameStr(getField(boarddb::element(s.data(), SymRec::pads, pad - 1), SymPad::pinName)));
        };
        const std::string what = held.pads.size() == 1 ? "pad " + pinOf(held.pads.front())
                                                       : std::to_string(held.pads.size()) + " pads";
        if (!UAskOkCancel("Delete " + what + " of footprint " + name + "?")) {
            UStatusShow("Command cancelled.");
            return 0;
        }
        // One level takes all the pads of the command.
        AltPush();
        // From the highest down: each deletion moves only the pads above it.
        for (auto pad = held.pads.rbegin(); pad != held.pads.rend(); ++pad)
            FootprintDeletePad(held.footprint, *pad);
        host().notifyPanes(30050);
        AltPop(1);
        UStatusShow(held.pads.size() == 1 ? "Pad " + pinOf(held.pads.front()) + " of " + name + " deleted."
                                          : std::to_string(held.pads.size()) + " pads of " + name + " deleted.");
        return 1;
    }
    // Stands after the pad branch, so single pads can still be deleted while a footprint is being
    // edited.
    if (dispatchState().footprintEditActive) {
        UMessageInfo("Deleting the entire footprint is not allowed here.");
        return 0;
    }
    std::string by;
    // A component or a derived footprint that refers to this id would otherwise be left pointing
    // at a deleted footprint.
    if (usedByAnything(held.footprint, by)) {
        UMessageInfo("Footprint " + name + " is used by " + by + "; it was not deleted.");
        return 0;
    }
    if (!UAskOkCancel("Delete footprint " + name + "?")) {
        UStatusShow("Command cancelled.");
        return 0;
    }
    DbRec h;
    DbGet(&h);
    AltPush();
    putFlagged(DbKind::Sym, held.footprint, s.data(), kAltViewDelete);
    // The footprint's obstacles and texts are marked in the same level, so none keeps an owner
    // that has been deleted.
    for (const int kind : {int(DbKind::Obs), int(DbKind::Text)})
        eachOwnedObject(kind, [&](int id, Record& r, int owner) {
            if (owner == held.footprint)
                putFlagged(kind, id, r.data(), kAltViewDelete);
        });
    host().notifyPanes(30050);
    AltPop(1);
    UStatusShow("Footprint " + name + " deleted.");
    return 1;
}

// Returns 1 once the command has been taken up, even when the user then cancels or the edit is
// refused. A result of 0 means that it was another command or that no footprint was selected.
int FootprintPaneCommand(int command) {
    if (command != cmd::Add && command != cmd::Delete)
        return 0;
    if (heldFootprint().footprint <= 0)
        return 0;
    if (command == cmd::Add)
        FootprintCopy();
    else
        FootprintDelete();
    return 1;
}

} // namespace pcb
