// Footprints picked from a library: replaced, added as a revision, or added new.
#include "pcb/board_edit/footprint_pick.h"

#include "conn_buffer.h"
#include "pcb/board_edit/footprint_change.h"

#include "pcb/edit/edit_context.h"
#include "pcb/footprints/footprint_browser.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/union_access.h"

#include <vector>

namespace pcb {

using namespace boardedit;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::SymRec;

namespace {

// Bounds the search for a free revision name, which gives up with an empty string after this many
// tries.
constexpr int kMostRevisions = 16000;

int padCountOf(int footprint) {
    return getField(footprintRecord(footprint).data(), SymRec::padCount);
}

// Follows `original` one step only: a footprint 12 whose original is 5 gives 5, and a footprint
// without an original is its own base.
int baseOfFootprint(int footprint) {
    const int original = getField(footprintRecord(footprint).data(), SymRec::original);
    return original > 0 ? original : footprint;
}

// The footprint's own obstacles and texts: marked deleted in the level, or deleted at once.
void deleteFootprintObjects(int footprint, bool viaLevel) {
    for (const int kind : {int(DbKind::Obs), int(DbKind::Text)}) {
        // Direct deletion waits until the walk has finished, so that the walk does not run over a
        // list that is shrinking. The ids are then taken from the last found to the first.
        std::vector<int> owned;
        eachOwnedObject(kind, [&](int id, Record& rec, int owner) {
            if (owner != footprint)
                return;
            if (viaLevel)
                putFlagged(kind, id, rec.data(), kAltViewDelete);
            else
                owned.push_back(id);
        });
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            kind == DbKind::Obs ? ObsDelete(*it) : (void)TextDelete(*it);
    }
}

// Obstacles and texts owned by `from` are owned by `to`, in the database.
void moveOwner(int from, int to) {
    for (const int kind : {int(DbKind::Obs), int(DbKind::Text)}) {
        DbRec h;
        DbGet(&h);
        const int count = kind == DbKind::Obs ? h.obsCount : h.textCount;
        // The buffer is sized for the kind being walked, as obstacle and text records differ in
        // size.
        Record r(kind == DbKind::Obs ? boarddb::ObsRec::bufferSize : boarddb::TextRec::size);
        for (int id = 1; id <= count; ++id) {
            UnionGet(kind, id, r.data());
            const int owner = kind == DbKind::Obs ? getField(r.data(), boarddb::ObsRec::owner)
                                                  : getField(r.data(), boarddb::TextRec::owner);
            if (owner == from) {
                setOwner(kind, r, to);
                UnionPut(kind, id, r.data());
            }
        }
    }
}

// Removes a footprint at once instead of marking it in a level; used for a library copy that was
// turned down. Its objects are found by its id as owner, so they go before the footprint itself.
void dropFootprint(int footprint) {
    deleteFootprintObjects(footprint, false);
    SymDelete(footprint);
}

// A component accepts the footprint: its connected pins exist there, and a change of pad count
// is confirmed.
bool compAccepts(int comp, int footprint) {
    // A missing connected pin refuses outright, while a different pad count only leads to a
    // question. A component without a footprint, or already using this one, passes without either.
    const int old = getField(componentRecord(comp).data(), CompRec::footprint);
    if (old <= 0 || old == footprint)
        return true;
    const std::vector<std::string> missing = CompPinsMissing(comp, footprint);
    const std::string name = NameStr(getField(componentRecord(comp).data(), CompRec::name));
    if (!missing.empty()) {
        UMessageInfo("Footprint " + std::string(NameStr(getField(footprintRecord(footprint).data(), SymRec::name))) +
                     " has no pin " + missing.front() + " of " + name + ".");
        return false;
    }
    const int before = padCountOf(old), after = padCountOf(footprint);
    if (before == after)
        return true;
    return UAskOkCancel("The new footprint has " + std::string(after <= before ? "fewer" : "more") +
                        " pads than the one of " + name + ". Use it?") != 0;
}

// Footprint 1 of the library database under `name`, copied into the design; its id, 0 none.
int copyFromLibrary(uint8_t library, uint8_t design, const std::string& name) {
    // The new name is written into the library's own record, so that the copy arrives in the
    // design already carrying it. NameCreate runs while the library is active because that record
    // stores the name's id. The library's footprint stays renamed, so callers read its name
    // beforehand.
    SetActiveDatabase(library);
    Record s(SymRec::bufferSize, 0);
    SymGet(1, s.data());
    setField(s.data(), SymRec::name, int32_t(NameCreate(name.c_str())));
    SymPut(1, s.data());
    SetActiveDatabase(design);
    return DbCopyFootprint(library, 1, design, 0);
}

} // namespace

// One pick shared by FootprintSelect, which clears it, and FootprintPickCallback, which fills it.
// The mode beside the footprint is 0 for one the design already had, 1 for a replaced one, 2 for a
// revision and 3 for a new one.
FootprintPick& footprintPick() {
    static FootprintPick pick;
    return pick;
}

// Takes the lowest free number: if R_REV1 and R_REV2 exist, R yields R_REV3.
std::string footprintRevisionName(const std::string& name) {
    for (int n = 1; n <= kMostRevisions; ++n) {
        const std::string candidate = name + "_REV" + std::to_string(n);
        if (SymFind(candidate.c_str()) <= 0)
            return candidate;
    }
    return {};
}

int FootprintReplaceAsk(const std::string& name) {
    EditForm form;
    form.dialogId = 57405;
    form.title = "Replace " + name;
    form.note = "The design has a footprint " + name + " already.";
    form.fields.push_back({EditField::Choice, 57463, "The library's footprint", "", 0,
                           {"Replaces the design's", "Is added as a new revision"}, 0});
    if (!editDialogHost().run(form))
        return 0;
    // Shifts the choice's index so that 0 stays free for cancel: the first choice gives 1,
    // replace, and the second gives 2, new revision.
    return form.at(57463).chosen == 1 ? 2 : 1;
}

// Asks each component in the working level that is neither new nor deleted, and stops at the first
// refusal; an empty level passes. `deleteOnFail` suits only a footprint just copied in, because
// dropping it removes it from the database directly.
int CompsCheckFootprint(int footprint, bool deleteOnFail) {
    for (const int comp : levelIds(DbKind::Comp)) {
        if (entryFlags(DbKind::Comp, comp) & (kAltViewNew | kAltViewCreatedToo | kAltViewDelete))
            continue;
        if (!compAccepts(comp, footprint)) {
            if (deleteOnFail)
                dropFootprint(footprint);
            return 0;
        }
    }
    return 1;
}

// Returns 1 when the library's footprint, or the design's own of that name, was accepted and
// recorded in the pick. The name is copied out while the library is active, and the design is made
// active again before SymFind looks for it there.
int FootprintPickCallback(uint8_t libraryDb, int existingOnly, int ok) {
    FootprintPick& pick = footprintPick();
    if (ok != 1)
        return 0;
    const uint8_t design = GetActiveDatabase();
    SetActiveDatabase(libraryDb);
    DbRec lib;
    DbGet(&lib);
    std::string name;
    if (lib.footprintCount >= 1) {
        Record s(SymRec::bufferSize, 0);
        SymGet(1, s.data());
        name = NameStr(getField(s.data(), SymRec::name));
    }
    SetActiveDatabase(design);
    if (name.empty())
        return 0;
    const int existing = SymFind(name.c_str());
    // Clearing the pick makes FootprintSelect return 0 after a refusal.
    const auto fail = [&pick] {
        pick = {};
        return 0;
    };
    if (existingOnly) {
        if (existing <= 0) {
            UMessageInfo("The design has no footprint " + name + ".");
            return fail();
        }
        // Here the library supplies only the name; the design's own footprint is used and nothing
        // is copied.
        pick = {existing, 0};
        return CompsCheckFootprint(existing, false) ? 1 : fail();
    }
    std::string target = name;
    int mode = 3;
    if (existing > 0) {
        const int choice = FootprintReplaceAsk(name);
        if (choice == 0)
            return fail();
        if (choice == 1) {
            // The old footprint still holds the name, so the incoming one gets a temporary one
            // until its data takes over the old id.
            const int copy = copyFromLibrary(libraryDb, design, name + "_NEW");
            if (copy <= 0)
                return fail();
            DbRec h;
            DbGet(&h);
            // Everyone using the footprint or a revision of it must accept before the first change
            // is made, so a refusal only has to drop the temporary copy.
            for (int comp = 1; comp <= h.compCount; ++comp) {
                const int fp = getField(componentRecord(comp).data(), CompRec::footprint);
                if (fp > 0 && (fp == existing || baseOfFootprint(fp) == existing) && !compAccepts(comp, copy)) {
                    dropFootprint(copy);
                    return fail();
                }
            }
            AltPush();
            // The old objects must be marked before moveOwner hands over the new ones. In the
            // other order both sets would have the same owner and be deleted together.
            deleteFootprintObjects(existing, true);
            Record s = footprintRecord(copy);
            const Record old = footprintRecord(existing);
            // The new pads go into the old id with the old name, uid and original, so components
            // that refer to that id need no change.
            setField(s.data(), SymRec::name, getField(old.data(), SymRec::name));
            setField(s.data(), SymRec::uid, getField(old.data(), SymRec::uid));
            setField(s.data(), SymRec::original, getField(old.data(), SymRec::original));
            putFlagged(DbKind::Sym, existing, s.data(), 0);
            moveOwner(copy, existing);
            // By now the copy's obstacles and texts belong to `existing`, so only the emptied
            // record is marked deleted. The level pushed above is still open on return.
            putFlagged(DbKind::Sym, copy, footprintRecord(copy).data(), kAltViewDelete);
            pick = {existing, 1};
            return 1;
        }
        target = footprintRevisionName(name);
        if (target.empty())
            return fail();
        mode = 2;
    }
    const int copy = copyFromLibrary(libraryDb, design, target);
    if (copy <= 0)
        return fail();
    pick = {copy, mode};
    // A refused copy is dropped from the design again, and fail() then clears the pick that named
    // it.
    return CompsCheckFootprint(copy, true) ? 1 : fail();
}

// Runs the browser and returns the accepted footprint's id in the design, or 0. A library
// footprint is handled while the browser is open; one of the design's own is only noted then and
// looked up afterwards by the name in `preset`.
int FootprintSelect(std::string& preset, bool existingOnly) {
    const uint8_t design = GetActiveDatabase();
    footprintPick() = {};
    bool local = false;
    const int ok = fp::USelectFootprint(preset, [&](uint8_t database, bool fromDesign) {
        local = fromDesign;
        if (fromDesign)
            return true; // the design's own footprint, found by its name once the browser closed
        // The browser's database is the active one while it asks; the pick works on the design.
        SetActiveDatabase(design);
        const int accepted = FootprintPickCallback(database, existingOnly ? 1 : 0, 1);
        SetActiveDatabase(database);
        return accepted == 1;
    });
    // The browser may leave its own database active, and both the SymFind below and the caller
    // work on the design.
    SetActiveDatabase(design);
    if (!ok)
        return 0;
    if (local) {
        const int existing = preset.empty() ? 0 : SymFind(preset.c_str());
        footprintPick() = {existing > 0 && CompsCheckFootprint(existing, false) ? existing : 0, 0};
    }
    return footprintPick().footprint;
}

} // namespace pcb
