#include "boarddb/edit_store.h"

#include "attributes_internal.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/memory.h"
#include "boarddb/node_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"
#include "components_internal.h"
#include "connections_internal.h"
#include "db_context.h"
#include "edit_store_internal.h"
#include "edit_store_undo_file.h"
#include "record_refs.h"
#include "records_internal.h"
#include "records_state.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace boarddb::rec {
namespace {

constexpr int32_t kNoEditDb = 5255001;
constexpr int32_t kMaxDepth = 2000;

EditStore& editStore(int32_t code = kNoEditDb) {
    return activeState(code).alt;
}

void checkKind(int32_t kind) {
    if (kind < 1 || kind > kMaxKind)
        fatal(5255048, kind);
}

std::vector<uint8_t> copyOf(int32_t kind, const void* record) {
    const int32_t n = DbSizeOf(kind, record);
    if (n < 0 || n > UnionBufferSize)
        fatal(5255099, n);
    const uint8_t* r = bytes(record);
    return std::vector<uint8_t>(r, r + n);
}

bool attrKeysEqual(const uint8_t* a, const uint8_t* b) {
    return getField(a, AttrRec::key) == getField(b, AttrRec::key) &&
           getField(a, AttrRec::majorKind) == getField(b, AttrRec::majorKind) &&
           getField(a, AttrRec::majorId) == getField(b, AttrRec::majorId) &&
           getField(a, AttrRec::minorId) == getField(b, AttrRec::minorId);
}

// The object's record in the database, or nothing when it does not exist there.
std::optional<std::vector<uint8_t>> databaseRecord(int32_t kind, int32_t id, const uint8_t* keys) {
    if (kind != DbKind::Attr && (kind == DbKind::Node || !recordExists(kind, id)))
        return std::nullopt;
    // Reads fill the buffer as far as the record reaches: it needs no clearing.
    const auto buf = std::make_unique_for_overwrite<uint8_t[]>(size_t(UnionBufferSize));
    if (kind == DbKind::Attr) {
        if (!attrFind(keys, buf.get()))
            return std::nullopt;
    } else {
        UnionGet(kind, id, buf.get());
    }
    return std::vector<uint8_t>(buf.get(), buf.get() + DbSizeOf(kind, buf.get()));
}

bool live(const AltEntry& e) {
    return !e.detached;
}

AltEntry* lookup(EditStore& s, int32_t kind, int32_t id, int32_t key2 = 0) {
    if (s.depth <= 0)
        return nullptr;
    const AltKind& k = s.kinds[size_t(kind)];
    if (id < k.lo || id > k.hi)
        return nullptr;
    for (AltEntry* e : k.chain) {
        if (e->view.kind != kind)
            fatal(5255288, e->view.kind);
        if (live(*e) && e->view.id == id && e->view.key2 == key2)
            return e;
    }
    return nullptr;
}

AltEntry* lookupAttr(EditStore& s, const uint8_t* keys) {
    if (s.depth <= 0)
        return nullptr;
    for (AltEntry* e : s.kinds[size_t(DbKind::Attr)].chain) {
        if (live(*e) && attrKeysEqual(e->rec.data(), keys))
            return e;
    }
    return nullptr;
}

void recomputeRanges(EditStore& s) {
    for (AltKind& k : s.kinds) {
        k.lo = 32767;
        k.hi = 0;
        for (const AltEntry* e : k.chain) {
            if (!live(*e))
                continue;
            k.lo = std::min<int32_t>(k.lo, e->view.id);
            k.hi = std::max<int32_t>(k.hi, e->view.id);
        }
    }
}

// Every id the entry or its older versions carry, each once.
std::vector<int32_t> idsOf(const AltEntry& e) {
    std::vector<int32_t> ids;
    for (const AltEntry* v = &e; v; v = v->older.get()) {
        if (std::find(ids.begin(), ids.end(), v->view.id) == ids.end())
            ids.push_back(v->view.id);
    }
    return ids;
}

void indexEntry(AltKind& k, AltEntry* e) {
    for (const int32_t id : idsOf(*e))
        k.byId[id].push_back(e);
}

void unindexEntry(AltKind& k, AltEntry* e, const std::vector<int32_t>& ids) {
    for (const int32_t id : ids) {
        const auto it = k.byId.find(id);
        if (it == k.byId.end())
            continue;
        std::erase(it->second, e);
        if (it->second.empty())
            k.byId.erase(it);
    }
}

void dropIndex(AltKind& k) {
    k.byId.clear();
    k.indexed = false;
}

AltKind& indexedKind(EditStore& s, int32_t kind) {
    AltKind& k = s.kinds[size_t(kind)];
    if (!k.indexed) {
        k.byId.clear();
        for (AltEntry* e : k.chain)
            indexEntry(k, e);
        k.indexed = true;
    }
    return k;
}

// Keeps the entry's present version as its older version, below a new one of the current depth.
void pushOlder(AltEntry& e) {
    auto older = std::make_unique<AltEntry>();
    older->view = e.view;
    older->detached = e.detached;
    older->orphaned = e.orphaned;
    older->rec = e.rec;
    older->older = std::move(e.older);
    e.older = std::move(older);
}

void clearAll(EditStore& s) {
    s.linear.clear();
    for (AltKind& k : s.kinds)
        k = AltKind{};
    s.entries = 0;
    s.walkKind = 0;
    s.walkPos = 0;
}

void endOutermost(EditStore& s) {
    for (AltKind& k : s.kinds)
        k.count = 0;
    s.entries = 0;
    s.depth = 0;
}

AltEntry& atPosition(EditStore& s, int32_t n, int32_t lowCode, int32_t highCode) {
    if (n < 1)
        fatal(lowCode, n);
    if (size_t(n) > s.linear.size())
        fatal(highCode, n);
    return *s.linear[size_t(n) - 1];
}

// Install order within a kind: live objects first with created ones rising in id order,
// then deletions from the highest id down.
bool inOrder(const AltEntry& a, const AltEntry& b) {
    const int32_t ia = a.view.id, ib = b.view.id;
    if (!a.deleted() && !b.deleted()) {
        if (ia < ib)
            return true;
        if (ia > ib)
            return !a.created();
        fatal(5255062, ia);
    }
    if ((a.created() && a.deleted()) || (b.created() && b.deleted()))
        return true;
    if (!b.deleted())
        return false;
    if (!a.deleted())
        return true;
    if (ia > ib)
        return true;
    if (ia < ib)
        return false;
    fatal(5255061, ia);
}

void sortChains(EditStore& s) {
    for (AltKind& k : s.kinds) {
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 0; i + 1 < k.chain.size(); ++i) {
                if (!inOrder(*k.chain[i], *k.chain[i + 1])) {
                    std::swap(k.chain[i], k.chain[i + 1]);
                    swapped = true;
                }
            }
        }
    }
}

std::vector<uint8_t> beforeImage(AltEntry& e) {
    if (e.undo) {
        auto img = std::move(*e.undo);
        e.undo.reset();
        return img;
    }
    auto rec = databaseRecord(e.view.kind, e.view.id, e.rec.data());
    if (rec)
        return std::move(*rec);
    // An attribute the design did not hold was empty before: its undo empties it again.
    std::vector<uint8_t> img = e.rec;
    if (e.view.kind == DbKind::Attr) {
        setField(img.data(), AttrRec::text, 0);
        setField(img.data(), AttrRec::number, 0);
    }
    return img;
}

void installDeletions(EditStore& s) {
    for (int32_t kind = kMaxKind; kind >= 1; --kind) {
        std::vector<int16_t> conns{0};
        bool compDeleted = false;
        for (AltEntry* e : s.kinds[size_t(kind)].chain) {
            if (!e->deleted())
                continue;
            if (e->created()) {
                // Created and deleted in one edit, the object never exists: its number is
                // nobody's, and a lookup by number passes it by.
                e->undo.reset();
                e->detached = true;
                continue;
            }
            if (!live(*e))
                continue;
            std::vector<uint8_t> before = beforeImage(*e);
            if (kind == DbKind::Attr) {
                std::vector<uint8_t> cleared = before;
                setField(cleared.data(), AttrRec::text, 0);
                setField(cleared.data(), AttrRec::number, 0);
                AttrPut(cleared.data());
            } else if (kind == DbKind::Conn) {
                conns.push_back(e->view.id);
            } else {
                UnionDelete(kind, e->view.id);
                compDeleted = compDeleted || kind == DbKind::Comp;
            }
            e->rec = std::move(before);
        }
        if (compDeleted && compRenumberPending())
            CompRenumberFinish();
        if (conns.size() > 1) {
            conns[0] = int16_t(conns.size() - 1);
            ConnDeleteList(conns.data());
        }
    }
}

void followCreatedComponent(EditStore& s, int32_t oldId, int32_t newId) {
    for (AltEntry* c : s.kinds[size_t(DbKind::Conn)].chain) {
        if (!c->created() || c->deleted())
            continue;
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            if (getField(c->rec.data(), ConnRec::comp(end)) == oldId)
                setField(c->rec.data(), ConnRec::comp(end), newId);
        }
    }
}

void installChanges(EditStore& s) {
    for (int32_t kind = 1; kind <= kMaxKind; ++kind) {
        for (AltEntry* e : s.kinds[size_t(kind)].chain) {
            if (e->deleted() || !live(*e))
                continue;
            if (!e->created()) {
                std::vector<uint8_t> before = beforeImage(*e);
                UnionPut(kind, e->view.id, e->rec.data());
                e->rec = std::move(before);
                continue;
            }
            e->undo.reset();
            if (kind == DbKind::Attr) {
                AttrPut(e->rec.data());
                continue;
            }
            const int32_t id = UnionCreate(kind);
            if (id <= 0)
                continue;
            if (kind == DbKind::Comp && id != e->view.id)
                followCreatedComponent(s, e->view.id, id);
            e->view.id = int16_t(id);
            dropIndex(s.kinds[size_t(kind)]);
            UnionPut(kind, id, e->rec.data());
            // The image kept for a redo is the record as stored, with the unique id it was
            // given, so that a redo brings the object back under the same unique id.
            if (auto stored = databaseRecord(kind, id, e->rec.data()))
                e->rec = std::move(*stored);
        }
    }
}

// A component's extents take in the obstacles it owns, and those install after it (kinds rise
// from components to obstacles): a component brought back (the undo of its deletion) got the box
// of its pads alone. Every component the install created, and every owner of an obstacle it
// created, changed or deleted (the entries hold the record as stored, or the one before), is
// put again once everything is in place and the level is closed (reads see the design).
void refreshComponentExtents(EditStore& s) {
    std::vector<int32_t> comps;
    for (AltEntry* e : s.kinds[size_t(DbKind::Comp)].chain)
        if (e->created() && !e->deleted() && live(*e))
            comps.push_back(e->view.id);
    for (AltEntry* e : s.kinds[size_t(DbKind::Obs)].chain)
        if (live(*e) && !e->rec.empty() && getField(e->rec.data(), ObsRec::owner) < 0)
            comps.push_back(-getField(e->rec.data(), ObsRec::owner));
    std::sort(comps.begin(), comps.end());
    comps.erase(std::unique(comps.begin(), comps.end()), comps.end());
    uint8_t c[CompRec::size];
    for (const int32_t id : comps) {
        if (id < 1 || id > dbHeader().compCount)
            continue;
        CompGet(id, c);
        CompPut(id, c);
    }
}

// Components deleted directly while the level was open are renumbered when it closes.
void finishPendingDeletions() {
    if (compRenumberPending())
        CompRenumberFinish();
}

// Entries whose objects were deleted outside the store while the level was open have nothing to
// install, undo or redo: they keep no image and take no further part.
void orphanDetached(EditStore& s) {
    for (auto& e : s.linear) {
        if (e->detached) {
            e->orphaned = true;
            e->undo.reset();
        }
    }
}

// The undo of the last install goes aside while a new outermost level is open.
void setUndoAside(EditStore& s) {
    auto kept = std::make_unique<EditStore>();
    kept->linear = std::move(s.linear);
    kept->kinds = std::move(s.kinds);
    s.keptUndo = std::move(kept);
}

// The outermost level was abandoned: the undo set aside is the one-step undo again.
void restoreUndoAside(EditStore& s) {
    if (!s.keptUndo)
        return;
    s.linear = std::move(s.keptUndo->linear);
    s.kinds = std::move(s.keptUndo->kinds);
    s.keptUndo.reset();
    s.walkKind = 0;
    s.walkPos = 0;
}

// A new edit takes the place of the last one: its undo set aside goes, and so does an undo
// file that a finished large operation left.
void dropUndoAside(EditStore& s) {
    s.keptUndo.reset();
    undoFileOnInstall();
}

void install(EditStore& s) {
    dropUndoAside(s);
    sortChains(s);
    finishPendingDeletions();
    orphanDetached(s);
    installDeletions(s);
    installChanges(s);
    for (AltKind& k : s.kinds)
        k.undoCount = int32_t(k.chain.size());
    recomputeRanges(s);
    endOutermost(s);
    refreshComponentExtents(s);
}

// Whether installing the store would change nothing of the database: no creation, deletion or
// detached object, and every entry's record as the database held it when it was put.
bool changesNothing(const EditStore& s) {
    if (s.revert || s.linear.empty())
        return false;
    for (const auto& e : s.linear)
        if (e->orphaned || e->detached || e->created() || e->deleted() || (e->view.flags & kAltViewUndoLevel) ||
            !e->undo || *e->undo != e->rec)
            return false;
    return true;
}

void merge(EditStore& s) {
    const int32_t d = s.depth;
    for (auto& e : s.linear) {
        if (e->view.depth != d)
            continue;
        e->view.depth = d - 1;
        if (e->older && e->older->view.depth == d - 1)
            e->older = std::move(e->older->older);
    }
    s.depth = d - 1;
}

void discard(EditStore& s) {
    const int32_t d = s.depth;
    for (auto& e : s.linear) {
        if (e->view.depth != d || !e->older)
            continue;
        std::unique_ptr<AltEntry> old = std::move(e->older);
        if (old->view.id != e->view.id)
            fatal(5255043, e->view.id);
        const int32_t position = e->view.position;
        e->view = old->view;
        e->view.position = position;
        e->detached = old->detached;
        e->orphaned = old->orphaned;
        e->rec = std::move(old->rec);
        e->older = std::move(old->older);
    }
    // Entries of the level were restored above; what is left at this depth was created in it.
    std::vector<AltEntry*> dropped;
    for (auto& e : s.linear) {
        if (e->view.depth == d)
            dropped.push_back(e.get());
    }
    const auto isDropped = [&](const AltEntry* e) {
        return std::find(dropped.begin(), dropped.end(), e) != dropped.end();
    };
    for (AltKind& k : s.kinds) {
        std::erase_if(k.chain, isDropped);
        dropIndex(k);
    }
    for (AltEntry* e : dropped) {
        --s.kinds[size_t(e->view.kind)].count;
        --s.entries;
    }
    std::erase_if(s.linear, [&](const std::unique_ptr<AltEntry>& e) { return isDropped(e.get()); });
    for (size_t i = 0; i < s.linear.size(); ++i) {
        if (s.linear[i]->view.position != int32_t(i) + 1)
            fatal(5255018, s.linear[i]->view.position);
    }
    recomputeRanges(s);
    if (d == 1) {
        for (AltKind& k : s.kinds)
            k.undoCount = 0;
        endOutermost(s);
        finishPendingDeletions();
        restoreUndoAside(s);
        undoFileOnDiscard();
        return;
    }
    s.depth = d - 1;
}

} // namespace

bool altHeld(int32_t kind, int32_t id) {
    if (!dbActive())
        return false;
    return lookup(editStore(), kind, id) != nullptr;
}

const uint8_t* altHeldRecord(int32_t kind, int32_t id) {
    const AltEntry* e = lookup(editStore(5255011), kind, id);
    return e ? e->rec.data() : nullptr;
}

namespace {

// One renumbering of the ids of a kind, applied entry by entry.
struct Renumbering {
    int32_t kind;
    const int16_t* table;
    int32_t count, newCount;
    int32_t depth;
    // The table for the images of deleted objects (what an undo or redo creates again): a
    // footprint deleted with them is taken to the number a creation after the new count gives
    // it, not to 0, so that a part made or removed together with its own footprint comes back
    // on it (the parts of other footprints follow the table as every entry does).
    mutable std::vector<int16_t> recreation;

    const int16_t* tableForImages(const AltEntry& e) const {
        if (kind != DbKind::Sym || !e.deleted())
            return table;
        if (recreation.empty()) {
            recreation.assign(table, table + count + 1);
            int32_t next = newCount;
            for (int32_t id = 1; id <= count; ++id)
                if (table[id] < 1 || table[id] > newCount)
                    recreation[size_t(id)] = int16_t(std::min<int32_t>(++next, INT16_MAX));
        }
        return recreation.data();
    }

    // The entry and its older versions follow the table.
    void follow(AltEntry& e) const {
        // While a level is open, an entry that creates its object holds its number only as a
        // placeholder until the install gives the object its id: no renumbering moves it.
        const bool pendingCreation = depth > 0 && e.created() && !e.deleted();
        if (e.view.kind == kind && e.view.id >= 1 && e.view.id <= count && !pendingCreation) {
            e.view.id = table[e.view.id];
            if (e.view.id < 1 || e.view.id > newCount)
                e.detached = true;
        }
        if (refersTo(e.view.kind))
            renumberRecordRefs(kind, tableForImages(e), count, e.view.kind, e.rec.data());
        if (e.undo)
            renumberRecordRefs(kind, table, count, e.view.kind, e.undo->data());
        if (e.older)
            follow(*e.older);
    }
    bool refersTo(int32_t recKind) const { return recKind != DbKind::Node && recKind != DbKind::Extended; }
};

} // namespace

namespace {

void renumberAll(EditStore& s, int32_t kind, const int16_t* table, int32_t count, int32_t newCount) {
    const Renumbering r{kind, table, count, newCount, s.depth, {}};
    for (auto& e : s.linear)
        r.follow(*e);
    if (kind >= 0 && size_t(kind) < s.kinds.size())
        dropIndex(s.kinds[size_t(kind)]);
    if (s.depth > 0)
        recomputeRanges(s);
}

void renumberMoved(EditStore& s, int32_t kind, const int16_t* table, int32_t count, int32_t newCount,
                   std::span<const int32_t> moved) {
    if (s.linear.empty())
        return;
    if (kind < 1 || kind > kMaxKind) {
        renumberAll(s, kind, table, count, newCount);
        return;
    }
    const Renumbering r{kind, table, count, newCount, s.depth, {}};
    // Entries of kinds whose records may name objects of the kind: every one of them.
    bool ownKindWalked = false;
    for (int32_t other = 1; other <= kMaxKind; ++other) {
        if (!r.refersTo(other) || !recordMayRefer(other, kind))
            continue;
        for (AltEntry* e : s.kinds[size_t(other)].chain)
            r.follow(*e);
        ownKindWalked = ownKindWalked || other == kind;
    }
    if (ownKindWalked) {
        AltKind& k = s.kinds[size_t(kind)];
        dropIndex(k);
        if (s.depth > 0)
            recomputeRanges(s);
        return;
    }
    // Otherwise only the entries that carry a moved id change.
    AltKind& k = indexedKind(s, kind);
    std::vector<AltEntry*> touched;
    for (const int32_t id : moved) {
        const auto it = k.byId.find(id);
        if (it == k.byId.end())
            continue;
        for (AltEntry* e : it->second) {
            if (std::find(touched.begin(), touched.end(), e) == touched.end())
                touched.push_back(e);
        }
    }
    for (AltEntry* e : touched) {
        unindexEntry(k, e, idsOf(*e));
        r.follow(*e);
        indexEntry(k, e);
        if (live(*e)) {
            k.lo = std::min<int32_t>(k.lo, e->view.id);
            k.hi = std::max<int32_t>(k.hi, e->view.id);
        }
    }
}

} // namespace

void altRenumber(int32_t kind, const int16_t* table, int32_t count, int32_t newCount) {
    EditStore& s = editStore();
    renumberAll(s, kind, table, count, newCount);
    if (s.keptUndo)
        renumberAll(*s.keptUndo, kind, table, count, newCount);
}

void altRenumberMoved(int32_t kind, const int16_t* table, int32_t count, int32_t newCount,
                      std::span<const int32_t> moved) {
    EditStore& s = editStore();
    renumberMoved(s, kind, table, count, newCount, moved);
    if (s.keptUndo)
        renumberMoved(*s.keptUndo, kind, table, count, newCount, moved);
}

namespace {

// The last install was a passing one: it is taken back, and nothing of it is kept. A large
// operation, whose undo is the undo file, is taken back from the file, which puts another
// database in the place of the active one; without a design to bring back it stays as it is.
EditStore& takeBackPassingInstall(EditStore& s) {
    if (undoFileTakeBack()) {
        EditStore& now = editStore(5255002);
        now.revert = false;
        return now;
    }
    if (AltUndo(0) == 1)
        AltPop(1);
    return s;
}

} // namespace

namespace {
// Writes into the edit store (the working set that holds the selection) since the process started.
uint32_t altChanges = 0;
} // namespace

BOARDDB_API uint32_t AltChangeCount(void) {
    return altChanges;
}

BOARDDB_API int32_t AltPush(void) {
    EditStore* s = &editStore(5255002);
    ++altChanges;
    if (s->depth < 0 || s->depth > kMaxDepth)
        fatal(5255000, s->depth);
    undoFileOnPush();
    if (s->depth > 0)
        return ++s->depth;
    if (s->revert) {
        s = &takeBackPassingInstall(*s);
        if (s->depth != 0 || s->revert)
            fatal(5255757, s->depth);
    } else {
        setUndoAside(*s);
    }
    clearAll(*s);
    s->depth = 1;
    return 1;
}

BOARDDB_API int32_t AltPop(int32_t flag) {
    EditStore& s = editStore(5255003);
    ++altChanges;
    if (s.depth <= 0)
        fatal(5255040, s.depth);
    // An outermost level that changes nothing (a pick: records held as the database has them)
    // is closed as abandoned, so that it does not take the place of the last edit's undo.
    if (!flag || (s.depth == 1 && changesNothing(s)))
        discard(s);
    else if (s.depth >= 2)
        merge(s);
    else
        install(s);
    return 0;
}

BOARDDB_API void AltPopNoWithUndo(void) {
    EditStore& s = editStore(5255004);
    ++altChanges;
    dropUndoAside(s);
    sortChains(s);
    orphanDetached(s);
    for (auto& e : s.linear) {
        e->undo.reset();
        pushOlder(*e);
    }
    for (AltKind& k : s.kinds) {
        k.undoCount = k.count;
        k.count = 0;
    }
    s.depth = 0;
    s.entries = 0;
}

BOARDDB_API int32_t AltPut(int32_t kind, int32_t id, int32_t tag, const void* record) {
    EditStore& s = editStore(5255005);
    ++altChanges;
    if (s.depth <= 0)
        fatal(5255048, s.depth);
    checkKind(kind);
    const uint8_t* r = bytes(record);
    AltEntry* e = kind == DbKind::Attr ? lookupAttr(s, r) : lookup(s, kind, id);
    if (e) {
        if (e->view.tag != tag) {
            expect(5255058);
            e->view.tag = int16_t(tag);
        }
        if (e->view.depth != s.depth) {
            pushOlder(*e);
            e->view.depth = s.depth;
        }
        e->rec = copyOf(kind, record);
        return e->view.position;
    }
    auto entry = std::make_unique<AltEntry>();
    entry->view =
        AltView{int32_t(s.linear.size()) + 1, s.depth, int16_t(kind), int16_t(id), 0, 0, int16_t(tag), 0};
    entry->rec = copyOf(kind, record);
    entry->undo = databaseRecord(kind, id, r);
    AltKind& k = s.kinds[size_t(kind)];
    k.chain.push_back(entry.get());
    if (k.indexed)
        indexEntry(k, entry.get());
    ++k.count;
    k.lo = std::min<int32_t>(k.lo, int16_t(id));
    k.hi = std::max<int32_t>(k.hi, int16_t(id));
    s.linear.push_back(std::move(entry));
    s.entries = int32_t(s.linear.size());
    return s.entries;
}

BOARDDB_API int32_t AltPutNode(int32_t id, int32_t key2, const void* record) {
    EditStore& s = editStore(5255006);
    if (s.depth <= 0)
        fatal(5255648, s.depth);
    if (AltEntry* e = lookup(s, DbKind::Node, id, key2)) {
        ++altChanges;
        if (e->view.depth != s.depth) {
            pushOlder(*e);
            e->view.depth = s.depth;
        }
        e->rec = copyOf(DbKind::Node, record);
        return e->view.position;
    }
    const int32_t position = AltPut(DbKind::Node, id, 0, record);
    s.linear.back()->view.key2 = int16_t(key2);
    return position;
}

BOARDDB_API int32_t AltLoad(int32_t position, AltView* view, void* buffer) {
    EditStore& s = editStore(5255007);
    const AltEntry& e = atPosition(s, position, 5255031, 5255032);
    *view = e.view;
    std::memcpy(buffer, e.rec.data(), e.rec.size());
    return 0;
}

BOARDDB_API int32_t AltLoadShadow(int32_t position, AltView* view, void* buffer) {
    EditStore& s = editStore(5255008);
    const AltEntry& e = atPosition(s, position, 5255031, 5255032);
    *view = e.view;
    if (e.older) {
        std::memcpy(buffer, e.older->rec.data(), e.older->rec.size());
        return 1;
    }
    if (e.created()) {
        view->kind = 0;
        return 0;
    }
    if (auto rec = databaseRecord(e.view.kind, e.view.id, e.rec.data()))
        std::memcpy(buffer, rec->data(), rec->size());
    return 1;
}

BOARDDB_API void AltStore(AltView* view, const void* record) {
    EditStore& s = editStore(5255009);
    ++altChanges;
    AltEntry& e = atPosition(s, view->position, 5255070, 5255070);
    if (e.view.kind != view->kind)
        fatal(5255071, view->kind);
    if (e.view.id != view->id)
        fatal(5255072, view->id);
    if (e.view.position != view->position)
        fatal(5255073, view->position);
    if (view->flags & kAltViewNoTagCheck) {
        view->flags &= ~kAltViewNoTagCheck;
    } else if (view->tag != e.view.tag) {
        expect(5255074);
    }
    if (e.view.depth != s.depth)
        pushOlder(e);
    e.rec = copyOf(e.view.kind, record);
    e.view = *view;
    e.view.depth = s.depth;
}

BOARDDB_API int32_t GetAltView(int32_t position, AltView* view) {
    EditStore& s = editStore(5255010);
    *view = atPosition(s, position, 5255031, 5255032).view;
    return position;
}

BOARDDB_API int32_t AltGet(int32_t kind, int32_t id, void* buffer) {
    EditStore& s = editStore(5255011);
    if (const AltEntry* e = lookup(s, kind, id)) {
        std::memcpy(buffer, e->rec.data(), e->rec.size());
        return 1;
    }
    UnionGet(kind, id, buffer);
    return 0;
}

BOARDDB_API int32_t AltGetShadow(int32_t kind, int32_t id, void* buffer) {
    EditStore& s = editStore(5255012);
    const AltEntry* e = lookup(s, kind, id);
    if (e && e->older) {
        std::memcpy(buffer, e->older->rec.data(), e->older->rec.size());
        return 1;
    }
    UnionGet(kind, id, buffer);
    return 0;
}

BOARDDB_API int32_t AltGetNode(int32_t id, int32_t key2, void* buffer) {
    EditStore& s = editStore(5255013);
    if (const AltEntry* e = lookup(s, DbKind::Node, id, key2)) {
        std::memcpy(buffer, e->rec.data(), e->rec.size());
        return 1;
    }
    std::memset(buffer, 0, NodeRec::size);
    return 0;
}

BOARDDB_API int32_t AltGetNodeShadow(int32_t id, int32_t key2, void* buffer) {
    EditStore& s = editStore(5255014);
    const AltEntry* e = lookup(s, DbKind::Node, id, key2);
    if (e && e->older) {
        std::memcpy(buffer, e->older->rec.data(), e->older->rec.size());
        return 1;
    }
    std::memset(buffer, 0, NodeRec::size);
    return 0;
}

BOARDDB_API int32_t AltGetAttr(int32_t key, int32_t majorKind, int32_t majorId, int32_t minorId,
                               void* buffer) {
    EditStore& s = editStore(5255015);
    uint8_t keys[AttrRec::size] = {};
    setField(keys, AttrRec::key, uint8_t(key));
    setField(keys, AttrRec::majorKind, uint8_t(majorKind));
    setField(keys, AttrRec::majorId, int16_t(majorId));
    setField(keys, AttrRec::minorId, int16_t(minorId));
    if (const AltEntry* e = lookupAttr(s, keys)) {
        std::memcpy(buffer, e->rec.data(), e->rec.size());
        return 1;
    }
    AttrGet(key, majorKind, majorId, minorId, buffer);
    return 0;
}

namespace {

// A record of the edit store or else of the database, in place (kinds Comp and Conn).
void* recordPtr(DbBlock& db, RecordsState& state, int32_t kind, int32_t id) {
    if (AltEntry* e = lookup(state.alt, kind, id))
        return e->rec.data();
    if (kind == DbKind::Comp)
        return CompGetPtr(id);
    if (id < 1 || id > db.header.connCount)
        fatal(5239083, id);
    return state.conns[size_t(id)].block;
}

// The active database and its record state, looked up once for a run of reads.
RecordsState& ptrState(DbBlock& db, int32_t kind) {
    RecordsState* state = recordsStateOf(db);
    if (!state) [[unlikely]]
        fatal(5255016, 0);
    if (kind != DbKind::Comp && kind != DbKind::Conn)
        fatal(5255666, kind);
    return *state;
}

} // namespace

BOARDDB_API void* AltGetPtr(int32_t kind, int32_t id) {
    DbBlock& db = requireActiveDb(5255016);
    return recordPtr(db, ptrState(db, kind), kind, id);
}

BOARDDB_API void AltGetPtrs(int32_t kind, const int16_t* ids, int32_t count, const void** out) {
    DbBlock& db = requireActiveDb(5255016);
    RecordsState& state = ptrState(db, kind);
    if (kind != DbKind::Conn) {
        for (int32_t k = 0; k < count; ++k)
            out[k] = recordPtr(db, state, kind, ids[k]);
        return;
    }
    // Most ids lie outside the edit store's range of connections: the database's record is read
    // at once.
    const AltKind& range = state.alt.kinds[size_t(kind)];
    const int32_t lo = state.alt.depth > 0 ? range.lo : 1, hi = state.alt.depth > 0 ? range.hi : 0;
    const int32_t last = db.header.connCount;
    const ConnSlot* slots = state.conns.data();
    for (int32_t k = 0; k < count; ++k) {
        const int32_t id = ids[k];
        if (id >= lo && id <= hi) {
            out[k] = recordPtr(db, state, kind, id);
            continue;
        }
        if (id < 1 || id > last)
            fatal(5239083, id);
        out[k] = slots[size_t(id)].block;
    }
}

BOARDDB_API int32_t AltFind(int32_t kind, int32_t id) {
    EditStore& s = editStore(5255017);
    checkKind(kind);
    const AltEntry* e = lookup(s, kind, id);
    return e ? e->view.position : 0;
}

BOARDDB_API int32_t AltGetFirst(int32_t kind) {
    EditStore& s = editStore(5255019);
    checkKind(kind);
    if (s.depth <= 0 || s.kinds[size_t(kind)].chain.empty())
        return 0;
    return s.kinds[size_t(kind)].chain.front()->view.id;
}

BOARDDB_API int32_t AltGetLast(int32_t kind) {
    EditStore& s = editStore(5255020);
    checkKind(kind);
    for (const AltEntry* e : s.kinds[size_t(kind)].chain) {
        if (e->deleted())
            continue;
        if (kind == DbKind::Obs &&
            ((getField(e->rec.data(), ObsRec::flags) & ObsFlagNotCopied) || e->view.id > dbHeader().obsCount))
            continue;
        return e->view.id;
    }
    return 0;
}

BOARDDB_API int32_t AltGetDepth(void) {
    return editStore(5255021).depth;
}

BOARDDB_API int32_t AltGetMax(void) {
    return editStore(5255022).entries;
}

BOARDDB_API void AltSetFlag(int32_t flags) {
    ++altChanges;
    for (auto& e : editStore(5255023).linear)
        e->view.flags = uint16_t(e->view.flags | flags);
}

BOARDDB_API void AltSetRevert(void) {
    editStore(5255024).revert = true;
}
BOARDDB_API void AltClearRevert(void) {
    editStore(5255025).revert = false;
}
BOARDDB_API int32_t AltGetRevert(void) {
    return editStore(5255026).revert ? 1 : 0;
}

BOARDDB_API int32_t AltUndo(int32_t gridFlag) {
    EditStore& s = editStore(5255027);
    ++altChanges;
    if (s.depth > 0)
        fatal(28692, s.depth);
    if (undoFromFile()) {
        undoFromFileSwap(gridFlag);
        return 0;
    }
    s.depth = 1;
    s.entries = 0;
    for (AltKind& k : s.kinds) {
        k.count = k.undoCount;
        s.entries += k.count;
    }
    for (auto& e : s.linear) {
        if (e->orphaned)
            continue;
        e->view.flags |= kAltViewUndoLevel;
        if (!(e->created() && e->deleted())) {
            if (e->created()) {
                e->view.flags =
                    uint16_t((e->view.flags & ~(kAltViewNew | kAltViewCreatedToo)) | kAltViewDelete);
            } else if (e->deleted()) {
                // The object the install deleted comes back as a new one; the number it was
                // parked under is only a placeholder until the install creates it.
                e->view.flags = uint16_t((e->view.flags & ~kAltViewDelete) | kAltViewNew);
                e->detached = false;
            }
        }
        if (e->undo)
            fatal(5255349, e->view.id);
        if (live(*e))
            e->undo = databaseRecord(e->view.kind, e->view.id, e->rec.data());
    }
    recomputeRanges(s);
    s.revert = false;
    return 1;
}

BOARDDB_API int32_t AltWalkKind(int32_t kind, void** output, int32_t first) {
    EditStore& s = editStore(5255028);
    checkKind(kind);
    const auto& chain = s.kinds[size_t(kind)].chain;
    if (s.depth <= 0 || chain.empty())
        return 0;
    if (first) {
        s.walkKind = kind;
        s.walkPos = 0;
    } else if (s.walkKind != kind) {
        return 0;
    }
    if (s.walkPos >= chain.size())
        return 0;
    *output = chain[s.walkPos++]->rec.data();
    return 1;
}

void AltApplyTransform(const AltTransform& transform, int32_t kind, int32_t dx, int32_t dy, double factor) {
    if (!dbActive())
        fatal(5255046, kind);
    if (!transform)
        fatal(5255047, kind);
    checkKind(kind);
    if (dx == 0 && dy == 0 && factor == 1.0)
        return;
    EditStore& s = editStore();
    if (s.depth > 0) {
        expect(28696);
        return;
    }
    for (AltEntry* e : s.kinds[size_t(kind)].chain)
        transform(kind, e->rec.data());
}

} // namespace boarddb::rec
