/*
 * Builds a second, independent set of a database's record memory and later swaps it in. The
 * constructor copies the header, the bulk-update word, the record state and the side states;
 * cloning the record state also runs the edit store's copy constructor, which redirects its
 * internal pointers. Until restore is called the snapshot owns the copies and its destructor frees
 * them; restore hands them to the database.
 */
#include "db_snapshot.h"

#include "boarddb/database.h"

#include "boarddb/conn_rec.h"
#include "boarddb/error_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "db_context.h"
#include "frame/db_block.h"
#include "frame/record_modules.h"
#include "head_slots.h"
#include "record_tables.h"
#include "records_module.h"
#include "records_state.h"

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace boarddb::rec {

// The copied kinds still hold raw pointers to the source's entries, so the body clones the entries
// and then redirects every chain through a map from old entry to new.
EditStore::EditStore(const EditStore& other)
    : depth(other.depth), entries(other.entries), revert(other.revert), kinds(other.kinds),
      walkKind(other.walkKind), walkPos(other.walkPos) {
    std::unordered_map<const AltEntry*, AltEntry*> copyOf;
    const auto copyEntry = [&copyOf](const AltEntry& e, auto& self) -> std::unique_ptr<AltEntry> {
        auto c = std::make_unique<AltEntry>();
        c->view = e.view;
        c->rec = e.rec;
        c->undo = e.undo;
        c->detached = e.detached;
        c->orphaned = e.orphaned;
        // Recursion clones the whole chain of older versions, one entry per level at which the
        // record was changed.
        if (e.older)
            c->older = self(*e.older, self);
        copyOf[&e] = c.get();
        return c;
    };
    linear.reserve(other.linear.size());
    for (const auto& e : other.linear)
        linear.push_back(e ? copyEntry(*e, copyEntry) : nullptr);
    for (AltKind& k : kinds) {
        // Chain order is kept, since it can differ from the order in linear once an install has
        // sorted it. An entry missing from linear would make at() throw.
        for (AltEntry*& e : k.chain)
            e = copyOf.at(e);
        // The id index also points at the source's entries; marking it unbuilt lets indexedKind
        // rebuild it from the new chains on demand.
        k.byId.clear();
        k.indexed = false;
    }
    // The undo set aside is an edit store itself, so this same constructor copies it.
    if (other.keptUndo)
        keptUndo = std::make_unique<EditStore>(*other.keptUndo);
}

namespace {

uint8_t* copyBlock(Arena& arena, const uint8_t* from, size_t size) {
    if (!from)
        return nullptr;
    uint8_t* to = arena.alloc(size);
    std::memcpy(to, from, size);
    return to;
}

template <int32_t N> void copyElements(Arena& arena, HeadSlot<N>& sl, const HeadLayout& l) {
    // The count is taken before the pointer is replaced. With none stored the pointer becomes
    // null, so the copy keeps no link to the source's memory; 3 elements of stride 20 copy 60
    // bytes.
    const int32_t n = storedCount(sl, l);
    sl.elements = n > 0 ? copyBlock(arena, sl.elements, size_t(l.elements.stride) * size_t(n)) : nullptr;
}

// The member-wise copy shares the records on the source's arena; each gets a copy of its own.
RecordsState* cloneRecords(const RecordsState& from) {
    auto* c = new RecordsState(from);
    Arena& a = c->arena;
    // A connection's size depends on its corner count, so it is computed per slot; empty slots
    // stay null.
    for (ConnSlot& sl : c->conns)
        sl.block = copyBlock(a, sl.block, size_t(ConnRec::sizeFor(sl.corners)));
    // The free lists are emptied, not cloned, so the copy starts with no blocks to reuse.
    for (auto& list : c->connFree)
        list.clear();
    for (SymSlot& sl : c->syms)
        copyElements(a, sl, kSymLayout);
    for (PackSlot& sl : c->packs)
        copyElements(a, sl, kPackLayout);
    for (ThruSlot& sl : c->thrus)
        sl.record = copyBlock(a, sl.record, ThruRec::size);
    for (OwnedSlot& sl : c->texts.slots)
        sl.record = copyBlock(a, sl.record, TextRec::size);
    for (OwnedSlot& sl : c->obstacles.slots)
        sl.record = copyBlock(a, sl.record, size_t(ObsRec::sizeFor(sl.corners)));
    for (uint8_t*& r : c->errors.records)
        r = copyBlock(a, r, ErrorRec::size);
    for (uint8_t*& r : c->reports.records)
        r = copyBlock(a, r, ReportRec::size);
    return c;
}

// States that a restore replaced, kept until their database closes.
std::map<const DbBlock*, std::vector<std::unique_ptr<RecordsState>>>& retiredStates() {
    static std::map<const DbBlock*, std::vector<std::unique_ptr<RecordsState>>> retired;
    return retired;
}

// Registered for its closing callback, which frees the states retired for that database; opening
// needs no work.
[[maybe_unused]] const int g_retiredSlot = registerRecordModule(
    RecordModule{"replaced states", 90, [](DbBlock&) {}, [](DbBlock& db) { retiredStates().erase(&db); }});

} // namespace

DbSnapshot::DbSnapshot(int32_t noDbCode) {
    DbBlock& db = requireActiveDb(noDbCode);
    database_ = db.heap;
    header_ = db.header;
    bulkUpdate_ = db.bulkUpdate;
    // Without record state records_ stays null.
    if (const RecordsState* s = recordsStateOf(db))
        records_ = cloneRecords(*s);
    sideStates_ = cloneSideStates(db);
}

DbSnapshot::~DbSnapshot() {
    delete records_;
    for (auto& [slot, state] : sideStates_)
        dropSideState(slot, state);
}

void DbSnapshot::restore() {
    // Activation comes first, because requireActiveDb returns the active block and the snapshot
    // may belong to another database.
    SetActiveDatabase(database_);
    DbBlock& db = requireActiveDb(5220538);
    db.header = header_;
    db.bulkUpdate = bulkUpdate_;
    // A reference to the module slot itself, so assigning to live below installs the copy.
    auto*& live = reinterpret_cast<RecordsState*&>(db.moduleState.at(size_t(recordsSlot())));
    if (live)
        retiredStates()[&db].emplace_back(live);
    live = records_;
    // Ownership has passed to the database; the destructor must not delete it.
    records_ = nullptr;
    for (auto& [slot, state] : sideStates_) {
        void*& current = db.moduleState.at(size_t(slot));
        // Replaced side states are dropped at once, unlike the record state, which is retired.
        dropSideState(slot, current);
        current = state;
        state = nullptr;
    }
    sideStates_.clear();
}

} // namespace boarddb::rec
