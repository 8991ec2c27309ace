// Giving a placed component another footprint.
#include "pcb/board_edit/footprint_change.h"

#include "conn_buffer.h"

#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"

#include <algorithm>
#include <cstdio>

namespace pcb {

using namespace boardedit;
using boarddb::AttrRec;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::ObsRec;
using boarddb::SymPad;
using boarddb::SymRec;
using boarddb::TextRec;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kViaFootprint = 0x20, kTestPointFootprint = 0x40;

Bytes footprintOf(int id) {
    return footprintRecord(id);
}

Bytes compOf(int id) {
    return componentRecord(id);
}

bool validFootprint(int id) {
    DbRec h;
    DbGet(&h);
    return id >= 1 && id <= h.footprintCount;
}

// Pads are numbered from 1 and stored from 0: with 8 pads, pad 8 reads element 7 and pad 9 gives
// 0. Callers can take 0 as no name.
int padName(const Bytes& sym, int pad) {
    if (pad < 1 || pad > getField(sym.data(), SymRec::padCount))
        return 0;
    return getField(boarddb::element(sym.data(), SymRec::pads, pad - 1), SymPad::pinName);
}

// One step is enough, because privateCopy is given the result of this function as its base, so a
// copy of a copy still points at the real base.
int baseOf(int footprint) {
    const int base = getField(footprintOf(footprint).data(), SymRec::original);
    return base > 0 ? base : footprint;
}

// The component's own obstacles and texts, and those of its old private footprint, marked
// deleted; the base's (when there is one) made again for it.
void renewOwnedObjects(int comp, int oldPrivate, int base) {
    // A negative owner is a component and a positive one a footprint. For component 12 with base
    // 5, objects owned by -12 are marked deleted, and each object owned by 5 gets a twin owned by
    // -12. A base of 0 only deletes.
    DbRec h;
    DbGet(&h);
    for (const int kind : {int(DbKind::Obs), int(DbKind::Text)})
        eachOwnedObject(kind, [&](int id, Record& r, int owner) {
            if (owner == -comp || (oldPrivate > 0 && owner == oldPrivate)) {
                putFlagged(kind, id, r.data(), kAltViewDelete);
            } else if (base > 0 && owner == base) {
                setOwner(kind, r, -comp);
                // The free id is worked out anew for each copy, since the one just put has taken
                // the last: with 40 stored obstacles the first copy gets 41 and the next 42. The
                // base's own object keeps its id and owner.
                putFlagged(kind, freeId(kind, kind == DbKind::Obs ? h.obsCount : h.textCount), r.data(), kAltViewNew);
            }
        });
}

constexpr int kNameRoom = 255;
constexpr uint8_t kOldBaseType = 22;

// The component remembers a base footprint it used before (key 1 attributes, numbered 1, 2, ...),
// once per name.
void recordOldBase(int comp, int base) {
    if (base <= 0)
        return;
    // This is the number of the name, not its text; the attributes hold the same number, so the
    // duplicate test below is a plain integer comparison.
    const int name = getField(footprintOf(base).data(), SymRec::name);
    int count = 0;
    uint8_t a[AttrRec::size] = {};
    for (int seq = 1; seq < 1000; ++seq) {
        // The level is asked before the stored attributes, so bases recorded earlier in the same
        // edit are counted. The first number found in neither ends the list, which relies on the
        // numbering having no gaps.
        if (AltGetAttr(boarddb::AttrKeyAlternateFootprint, DbKind::Comp, comp, seq, a) != 1 &&
            AttrGet(boarddb::AttrKeyAlternateFootprint, DbKind::Comp, comp, seq, a) != 1)
            break;
        if (getField(a, AttrRec::text) == name)
            return;
        ++count;
    }
    // The buffer still holds whatever the last lookup left in it, so it is cleared before the new
    // attribute is built.
    std::fill(std::begin(a), std::end(a), uint8_t(0));
    setField(a, AttrRec::key, boarddb::AttrKeyAlternateFootprint);
    setField(a, AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(a, AttrRec::minorKind, kOldBaseType);
    setField(a, AttrRec::majorId, int16_t(comp));
    // If numbers 1 and 2 exist, the lookup of 3 fails with a count of 2 and the new attribute
    // becomes number 3.
    setField(a, AttrRec::minorId, int16_t(count + 1));
    setField(a, AttrRec::text, int32_t(name));
    AltPut(DbKind::Attr, freeId(DbKind::Attr, 0), 0, a);
}

// The record of a private copy of `sym` (of base footprint `base`) for the component named
// `comp`: named "<base>_<comp>", unique id 0, its base remembered.
Bytes privateCopy(const Bytes& sym, int base, const std::string& comp) {
    Bytes copy = sym;
    char copyName[160];
    // The name comes from the base and not from sym, which may itself be a private copy. Base DIP8
    // for component U3 gives DIP8_U3, where sym's own name could have given DIP8_U1_U3. Names too
    // long for the buffer are cut.
    std::snprintf(copyName, sizeof copyName, "%s_%s", NameStr(getField(footprintOf(base).data(), SymRec::name)),
                  comp.c_str());
    setField(copy.data(), SymRec::name, int32_t(NameCreate(copyName)));
    setField(copy.data(), SymRec::uid, int32_t(0));
    setField(copy.data(), SymRec::original, int16_t(base));
    return copy;
}

} // namespace

// Only the footprint and the owned objects are made here. The component's record is not touched,
// so the caller has to store the returned id in it, and no level is opened or closed, so that is
// also up to the caller. The result is 0 when the footprint is invalid or none could be created.
int CompPrivateFootprint(int comp, const std::string& compName, int footprint) {
    if (!validFootprint(footprint))
        return 0;
    const int base = baseOf(footprint);
    Bytes copy = privateCopy(footprintOf(footprint), base, compName);
    const int id = SymCreate();
    if (id <= 0)
        return 0;
    SymPut(id, copy.data());
    renewOwnedObjects(comp, 0, base);
    return id;
}

int PinFindInFootprint(int pinName, const void* footprintRec) {
    const auto* s = static_cast<const uint8_t*>(footprintRec);
    // A via or test point footprint matches any pin name with its pad 1, so names are not
    // compared.
    if (getField(s, SymRec::flags) & (kViaFootprint | kTestPointFootprint))
        return getField(s, SymRec::padCount) >= 1 ? 1 : 0;
    const int n = getField(s, SymRec::padCount);
    // When several pads share a name the lowest numbered one is returned; 0 means there is none.
    for (int p = 1; p <= n; ++p)
        if (getField(boarddb::element(s, SymRec::pads, p - 1), SymPad::pinName) == pinName)
            return p;
    return 0;
}

// Only pins that carry a connection count, so a new footprint may lack unused pins without being
// refused. The list is also empty when the component has no footprint or the new id is invalid, so
// an empty list alone does not prove a match.
std::vector<std::string> CompPinsMissing(int comp, int footprint) {
    std::vector<std::string> missing;
    const Bytes c = compOf(comp);
    const int old = getField(c.data(), CompRec::footprint);
    if (old <= 0 || !validFootprint(footprint))
        return missing;
    const Bytes oldSym = footprintOf(old), newSym = footprintOf(footprint);
    for (int id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        const Conn k = readConn(id);
        // Both ends are tested because a connection may start and end on the same component.
        for (const auto& [cc, pin] : {std::pair{k.fromComp(), k.fromPin()}, std::pair{k.toComp(), k.toPin()}}) {
            if (cc != comp)
                continue;
            const int name = padName(oldSym, pin);
            if (name && !PinFindInFootprint(name, newSym.data())) {
                const std::string text = NameStr(name);
                // A pin with several connections is named once in the message.
                if (std::find(missing.begin(), missing.end(), text) == missing.end())
                    missing.push_back(text);
            }
        }
    }
    return missing;
}

// All refusals and questions come before AltPush, so a cancelled change leaves no level open.
// After that the order matters: the footprint and component go into the level, then the pin
// numbers are translated, then the connections are repaired. Returns 1 on success and 0 when
// refused or cancelled.
int CompReplaceFootprint(int comp, int footprint) {
    DbRec h;
    DbGet(&h);
    if (comp < 1 || comp > h.compCount || !validFootprint(footprint)) {
        edit::refuse("There is no such component or footprint.");
        return 0;
    }
    Bytes c = compOf(comp);
    const std::string name = NameStr(getField(c.data(), CompRec::name));
    const int old = getField(c.data(), CompRec::footprint);
    const Bytes newSym = footprintOf(footprint);
    // A via or test point footprint makes a one-pad part a free via or test point.
    if (getField(newSym.data(), SymRec::flags) & (kViaFootprint | kTestPointFootprint))
        return CompConvertToVia(comp, footprint);
    // A free via or test point becomes a part: its one pin goes to pad 1.
    const bool fromVia = getField(c.data(), CompRec::kindFlags) & (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint);
    // Connections of a former via are all sent to pin 1 below, so the new footprint must have at
    // least one pad.
    if (fromVia && getField(newSym.data(), SymRec::padCount) < 1) {
        edit::refuse("Footprint " + std::string(NameStr(getField(newSym.data(), SymRec::name))) + " has no pad.");
        return 0;
    }
    // A via's pin has no name to look up in the new footprint, so the name check is left out for
    // it.
    const std::vector<std::string> missing = fromVia ? std::vector<std::string>{} : CompPinsMissing(comp, footprint);
    if (fromVia && !UAskOkCancel("Ok to convert " + name + " to a Part?")) {
        UStatusShow("Command cancelled.");
        return 0;
    }
    if (!missing.empty()) {
        std::string pins;
        for (const auto& p : missing)
            pins += (pins.empty() ? "" : ", ") + p;
        edit::refuse("Footprint " + std::string(NameStr(getField(newSym.data(), SymRec::name))) + " has no pin " + pins +
                         " of " + name + "; the footprint was not changed.",
                     5);
        return 0;
    }
    const int oldPads = old > 0 ? getField(footprintOf(old).data(), SymRec::padCount) : 0;
    const int newPads = getField(newSym.data(), SymRec::padCount);
    // This is asked even when every connected pin has a match: going from 8 pads to 6 is allowed
    // if the two lost ones are unused, but has to be confirmed.
    if (old > 0 && !fromVia && oldPads != newPads &&
        !UAskOkCancel("The new footprint has " + std::string(newPads < oldPads ? "fewer" : "more") +
                      " pads than the one of " + name + ". Change it?")) {
        UStatusShow("Command cancelled.");
        return 0;
    }
    // This copy must be taken before the private footprint is overwritten under the same id,
    // because the old pad names are still needed to translate the pins.
    const Bytes oldSym = old > 0 ? footprintOf(old) : Bytes(SymRec::bufferSize, 0);
    std::string partName = name;
    if (fromVia) {
        // "~FV3" becomes "FV3", or the next free name of that form.
        partName.erase(0, partName.find_first_not_of('~'));
        // A name made up of nothing but tildes is erased completely, so it needs a substitute to
        // start from.
        if (partName.empty())
            partName = "U1";
        char text[kNameRoom + 1];
        std::snprintf(text, sizeof text, "%s", partName.c_str());
        // The search ends at a name that is free or already this component's own; the guard bounds
        // the number of tries.
        for (int k = CompFind(text), guard = 0; k > 0 && k != comp && guard < 32001; k = CompFind(text), ++guard)
            NameIncr(text, kNameRoom);
        partName = text;
    }
    AltPush();
    if (fromVia) {
        setField(c.data(), CompRec::kindFlags,
                 uint16_t(getField(c.data(), CompRec::kindFlags) & ~(boarddb::CompKindFreeVia | boarddb::CompKindTestPoint)));
        setField(c.data(), CompRec::name, int32_t(NameCreate(partName.c_str())));
    }
    const int base = baseOf(footprint);
    // partName is used and not the old name, so a via ~FV3 that becomes FV3 gets a footprint
    // ending in _FV3.
    Bytes copy = privateCopy(newSym, base, partName);
    const std::string copyName = NameStr(getField(copy.data(), SymRec::name));
    const bool mirrored = getField(c.data(), CompRec::state) & boarddb::CompStateMirrored;
    int target = old;
    // A private copy can be overwritten in place under its id. A footprint that is a base itself
    // may serve other components, so it is left alone and a new id is created.
    const bool ownCopy = !fromVia && old > 0 && getField(oldSym.data(), SymRec::original) > 0 && old != base;
    // If old footprint 30 is a copy of 5 and the new base is 9, base 5 is remembered and 30 is
    // rewritten. Choosing base 5 again records nothing.
    if (ownCopy && getField(oldSym.data(), SymRec::original) != base)
        recordOldBase(comp, getField(oldSym.data(), SymRec::original));
    if (ownCopy) {
        putFlagged(DbKind::Sym, old, copy.data(), 0);
    } else {
        target = SymCreate();
        SymPut(target, copy.data());
    }
    // The old id is passed only for a private copy. Passing a shared base here would mark that
    // footprint's own obstacles and texts as deleted.
    renewOwnedObjects(comp, ownCopy ? old : 0, base);
    setField(c.data(), CompRec::footprint, int16_t(target));
    // 0x20 is the bit that conn_repair.cpp calls kMovedEntry; RepairAltCompConns takes it as a
    // sign that the level has changed.
    putFlagged(DbKind::Comp, comp, c.data(), 0x20);
    // Every connection end on the component moves to the pad of its pin name.
    for (int id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        Conn k = readConn(id);
        // The pin number is translated through the name: if old pad 3 is A1 and A1 is pad 7 of the
        // new footprint, pin 3 becomes 7. The two ends are handled separately, as both may be on
        // this component.
        if (k.fromComp() == comp)
            k.setFrom(comp, fromVia ? 1 : PinFindInFootprint(padName(oldSym, k.fromPin()), newSym.data()));
        if (k.toComp() == comp)
            k.setTo(comp, fromVia ? 1 : PinFindInFootprint(padName(oldSym, k.toPin()), newSym.data()));
        putConn(k);
    }
    // Repair is a second pass, so it starts only when all the connections of the component carry
    // their new pin numbers.
    for (int id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        Conn k = readConn(id);
        ConnOneRepair(k.data());
        putConn(k);
    }
    // The copy was built from newSym without regard to the component's side, so the mirrored state
    // has to be applied to it separately.
    if (mirrored)
        MirrorSym(target, 1);
    host().notifyPanes(30050);
    AltPop(1);
    UStatusShow("Footprint of " + partName + " changed to " + copyName + ".");
    return 1;
}

// Returns the number of components changed, which may be 0, or -1 when something was refused. Each
// component goes through CompReplaceFootprint with its own questions, so the user may be asked
// several times.
int FootprintReplaceEverywhere(int base, int footprint) {
    if (!validFootprint(base) || !validFootprint(footprint)) {
        edit::refuse("There is no such footprint.");
        return -1;
    }
    DbRec h;
    DbGet(&h);
    std::vector<int> comps;
    for (int id = 1; id <= h.compCount; ++id) {
        // A component matches if it uses the base directly or through a private copy. Those marked
        // deleted in the level are passed over.
        const int fp = getField(compOf(id).data(), CompRec::footprint);
        if (fp > 0 && (fp == base || baseOf(fp) == base) && !(entryFlags(DbKind::Comp, id) & kAltViewDelete))
            comps.push_back(id);
    }
    AltPush();
    for (const int id : comps)
        if (!CompReplaceFootprint(id, footprint)) {
            // One refusal or cancel ends the whole run: the outer level is popped with 0 where
            // success uses 1, so the components already done are not kept on their own.
            AltPop(0);
            return -1;
        }
    AltPop(1);
    return int(comps.size());
}

// CompReplaceFootprint also hands over to this function when the chosen footprint is a via or test
// point. The component may have one pad or no footprint at all, but not several pads, as there
// would be only one pad to take their connections.
int CompConvertToVia(int comp, int viaFootprint) {
    DbRec h;
    DbGet(&h);
    if (comp < 1 || comp > h.compCount || !validFootprint(viaFootprint)) {
        edit::refuse("There is no such component or footprint.");
        return 0;
    }
    Bytes c = compOf(comp);
    const Bytes via = footprintOf(viaFootprint);
    const uint8_t viaKind = getField(via.data(), SymRec::flags) & (kViaFootprint | kTestPointFootprint);
    if (!viaKind || getField(via.data(), SymRec::padCount) != 1) {
        edit::refuse("That footprint is not a free via or test point footprint.");
        return 0;
    }
    const int old = getField(c.data(), CompRec::footprint);
    if (old > 0 && getField(footprintOf(old).data(), SymRec::padCount) > 1) {
        UMessageInfo("Can't convert multiple pin component to a free via");
        return 0;
    }
    const bool testPoint = viaKind & kTestPointFootprint;
    const char* prefix = testPoint ? "~TP" : "~FV";
    std::string name = NameStr(getField(c.data(), CompRec::name));
    char text[64];
    // A name that already has the right prefix is kept; any other starts at number 1. U7 turned
    // into a free via tries ~FV1 and moves on while another component holds the name. Meeting its
    // own name ends the search.
    std::snprintf(text, sizeof text, "%s", name.rfind(prefix, 0) == 0 ? name.c_str() : (std::string(prefix) + "1").c_str());
    for (int k = CompFind(text); k > 0 && k != comp; k = CompFind(text))
        NameIncr(text, int32_t(sizeof text) - 1);
    AltPush();
    // With a base of 0 the component's own obstacles and texts are marked deleted and none are
    // made in their place.
    renewOwnedObjects(comp, 0, 0);
    // Both kind bits are cleared before one is set, so a test point turned into a free via does
    // not keep both: 0x12 becomes 0x11.
    setField(c.data(), CompRec::kindFlags,
             uint16_t((getField(c.data(), CompRec::kindFlags) & ~0x3) | (testPoint ? 0x2 : 0x1)));
    // The component points straight at the given footprint; unlike a part, it gets no private
    // copy.
    setField(c.data(), CompRec::footprint, int16_t(viaFootprint));
    setField(c.data(), CompRec::name, int32_t(NameCreate(text)));
    putFlagged(DbKind::Comp, comp, c.data(), 0x20);
    // The footprint has a single pad, so any end on this component becomes pin 1 whatever its
    // number was, and no names are compared.
    for (int id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        Conn k = readConn(id);
        if (k.fromComp() == comp)
            k.setFrom(comp, 1);
        if (k.toComp() == comp)
            k.setTo(comp, 1);
        ConnOneRepair(k.data());
        putConn(k);
    }
    host().notifyPanes(30050);
    AltPop(1);
    UStatusShow(std::string(name) + " is now " + text + ".");
    return 1;
}

} // namespace pcb
