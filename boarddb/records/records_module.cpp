/*
 * Owns the record state of a design and connects it to the frame. Static registrars hand over an
 * init and a close step, extents passes, repair steps and unique-id access, which work on the
 * state kept in the module's slot of DbBlock::moduleState. The Arena supplies zeroed memory for
 * records. Other modules attach their own state to a block through registerSideState, which gives
 * each a slot and a pair of steps. initRecords has to run before anything that reads the state,
 * and closeRecords empties the slot again.
 */
#include "records_module.h"

#include "attributes_internal.h"
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/nets.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/pin_map.h"
#include "boarddb/texts.h"
#include "colour_rules_internal.h"
#include "components_internal.h"
#include "connections_internal.h"
#include "db_context.h"
#include "edit_store_internal.h"
#include "extended_records_internal.h"
#include "footprints_internal.h"
#include "frame/record_modules.h"
#include "layers_internal.h"
#include "nets_internal.h"
#include "obstacles_internal.h"
#include "packages_internal.h"
#include "pad_geometry.h"
#include "padstacks_internal.h"
#include "record_tables.h"
#include "records_internal.h"
#include "small_stores_internal.h"
#include "texts_internal.h"

// Under AddressSanitizer the arena keeps a block's padding and a gap after it poisoned, so that a
// record written past its end is found as it was when each record had a heap block of its own.
#if defined(__SANITIZE_ADDRESS__)
#define TSN_ARENA_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TSN_ARENA_POISONS 1
#endif
#endif
#ifdef TSN_ARENA_POISONS
#include <sanitizer/asan_interface.h>
#endif
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace boarddb::rec {

namespace {

#ifdef TSN_ARENA_POISONS
constexpr size_t kRedZone = 16;
void poison(const uint8_t* p, size_t n) {
    __asan_poison_memory_region(p, n);
}
void unpoison(const uint8_t* p, size_t n) {
    __asan_unpoison_memory_region(p, n);
}
#else
// With no gap and empty functions, alloc needs no conditional code of its own.
constexpr size_t kRedZone = 0;
void poison(const uint8_t*, size_t) {}
void unpoison(const uint8_t*, size_t) {}
#endif

} // namespace

// Cuts zeroed blocks from the current chunk. Single blocks are not given back: blocks_ owns the
// memory, and its growth moves only the owning pointers, so addresses already handed out stay
// valid.
uint8_t* Arena::alloc(size_t n) {
    // Even a request for 0 bytes takes space, so that it gets an address of its own.
    n = std::max<size_t>(n, 1);
    // Rounds up to a multiple of kAlign, which must be a power of two for the mask to work. With
    // an alignment of 16, say, and no red zone, 20 bytes take (20 + 15) & ~15 = 32.
    const size_t bytes = (n + kRedZone + kAlign - 1) & ~(kAlign - 1);
    // Large blocks get their own memory and leave next_ and left_ alone, so the current chunk
    // stays in use. This also bounds the waste: a chunk is given up only when a block of at most a
    // quarter chunk no longer fits.
    if (bytes > kChunkBytes / 4) {
        // make_unique value-initialises: the block comes zero-filled.
        blocks_.push_back(std::make_unique<uint8_t[]>(n));
        return blocks_.back().get();
    }
    if (bytes > left_) {
        // Each block is cleared as it is handed out, so a chunk's unused end is never written.
        blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kChunkBytes));
        next_ = blocks_.back().get();
        left_ = kChunkBytes;
        poison(next_, kChunkBytes);
    }
    uint8_t* block = next_;
    // Opens only the n bytes asked for, so padding and red zone stay poisoned. It must come before
    // the memset, which writes to the block.
    unpoison(block, n);
    std::memset(block, 0, n);
    next_ += bytes;
    left_ -= bytes;
    return block;
}

void missingPage(int32_t id) {
    fatal(5220535, id);
}

namespace {

// Declared ahead because the initialiser of g_slot needs both functions, whose bodies in turn use
// g_slot.
void initRecords(DbBlock& db);
void closeRecords(DbBlock& db);

const int g_slot = registerRecordModule(RecordModule{"records", 20, initRecords, closeRecords});

// Family initialisation in the order the design header's counts are taken.
void initRecords(DbBlock& db) {
    // Initialising a block again replaces its state; on the first run this deletes null, which
    // does nothing. The slot holds an untyped pointer, so the cast is needed for the destructor to
    // run.
    delete static_cast<RecordsState*>(db.moduleState.at(size_t(g_slot)));
    // Stored before the family functions run, since they take no block and get no state passed to
    // them.
    db.moduleState.at(size_t(g_slot)) = new RecordsState;
    attrInit();
    compInit();
    connInit();
    levInit();
    netInit();
    packInit();
    symInit();
    thruInit();
    extInit();
    // Texts and obstacles size their owner lists by the footprint and component tables.
    textInit();
    obsInit();
    colourInit();
    errorInit();
    apertureInit();
    noteInit();
    pinMapInit();
    reportInit();
    strategyInit();
}

void closeRecords(DbBlock& db) {
    delete static_cast<RecordsState*>(db.moduleState.at(size_t(g_slot)));
    // Emptied so that a later initRecords does not delete the same state twice.
    db.moduleState.at(size_t(g_slot)) = nullptr;
}

int32_t editDepthOf(DbBlock& db) {
    RecordsState* s = recordsStateOf(db);
    return s ? s->alt.depth : 0;
}

// The order is left, bottom, right, top, and the rectangle only grows: {0, 0, 10, 10} with a box
// from (-5, 2) to (8, 12) becomes {-5, 0, 10, 12}.
void widenRect(int32_t rect[4], const Box& b) {
    rect[0] = std::min(rect[0], b.left);
    rect[1] = std::min(rect[1], b.bottom);
    rect[2] = std::max(rect[2], b.right);
    rect[3] = std::max(rect[3], b.top);
}

void widenDesign(const Box& b) {
    widenExtents(b.left, b.bottom);
    widenExtents(b.right, b.top);
}


// Passes over components that the edit holds; editComponentExtents takes those in. When the pass
// asks for it, the stackup component is left out too and its id noted in the pass. obstacleExtents
// and textExtents read that id, so this step has to run before them.
void componentExtents(DbBlock&, ExtentsPass& pass) {
    RecordsState& s = activeState(5200112);
    for (int32_t id = 1, n = CompTable::count(); id <= n; ++id) {
        if (altHeld(DbKind::Comp, id))
            continue;
        if (pass.stackupFlag && std::strcmp(CompTable::nameOf(s, id), SymStackupName) == 0) {
            pass.skippedComponent = id;
            continue;
        }
        widenDesign(getBox(CompTable::record(s, id), CompRec::extents));
    }
}

void connectionExtents(DbBlock&, ExtentsPass&) {
    RecordsState& s = activeState(5200112);
    for (int32_t id = 1, n = dbHeader().connCount; id <= n; ++id) {
        // A slot can be without a block, and a connection without corners has no box to add.
        const uint8_t* c = s.conns[size_t(id)].block;
        if (c && getField(c, ConnRec::cornerCount) >= 1)
            widenDesign(connBox(c));
    }
}

// A component the edit holds counts where the edit puts its pads too: a caller may have moved
// it without bringing its extents up to date.
void editComponentExtents(DbBlock&, int32_t rect[4]) {
    const bool editing = AltGetDepth() > 0;
    for (int32_t id = 1, n = CompTable::count(); id <= n; ++id) {
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, id, c);
        widenRect(rect, getBox(c, CompRec::extents));
        Box pads = kEmptyBox;
        // The pads are worked out only for components the edit holds, and the box counts only when
        // compPadExtents reports success.
        if (editing && AltFind(DbKind::Comp, id) != 0 && compPadExtents(c, pads))
            widenRect(rect, pads);
    }
}

// Visits only the connections in the edit store; the stored ones are the business of
// connectionExtents. Entries marked deleted add nothing.
void editConnectionExtents(DbBlock& db, int32_t rect[4]) {
    RecordsState* s = recordsStateOf(db);
    if (!s || s->alt.depth <= 0)
        return;
    for (const AltEntry* e : s->alt.kinds[size_t(DbKind::Conn)].chain) {
        if (!e->deleted() && getField(e->rec.data(), ConnRec::cornerCount) >= 1)
            widenRect(rect, connBox(e->rec.data()));
    }
}

// The components of each footprint, in the order of their ids, gathered once for a pass over
// the obstacles or texts.
class ComponentsByFootprint {
public:
    // Chains the lists through two arrays: first_ gives a footprint's first component, next_ the
    // one after a component, and 0 ends a list because ids start at 1. With components 2 and 5 on
    // footprint 3, first_[3] is 2, next_[2] is 5 and next_[5] is 0.
    ComponentsByFootprint(RecordsState& s, int32_t skippedComponent) {
        const int32_t n = CompTable::count();
        next_.assign(size_t(n) + 1, 0);
        // Each footprint's list is built from the last component back, so it runs in id order.
        for (int32_t c = n; c >= 1; --c) {
            const int32_t fp = getField(CompTable::record(s, c), CompRec::footprint);
            if (c == skippedComponent || fp <= 0)
                continue;
            // Grows only to the highest footprint in use, which is why each() checks the range
            // before reading.
            if (size_t(fp) >= first_.size())
                first_.resize(size_t(fp) + 1, 0);
            next_[size_t(c)] = first_[size_t(fp)];
            first_[size_t(fp)] = c;
        }
    }
    template <class Each> void each(int32_t footprint, Each visit) const {
        if (footprint <= 0 || size_t(footprint) >= first_.size())
            return;
        for (int32_t c = first_[size_t(footprint)]; c != 0; c = next_[size_t(c)])
            visit(c);
    }

private:
    std::vector<int32_t> first_, next_;
};

// Obstacles and texts owned by footprints count once for every component of the footprint,
// owned ones as their component places them.
template <class Each>
void eachPlacement(const ComponentsByFootprint& byFootprint, int32_t owner, int32_t skippedComponent, Each each) {
    // The callback gets the placing component, or 0 for an item without an owner, which counts
    // where it lies. Owner -4 leads to component 4 alone, owner 4 to every component of footprint
    // 4.
    if (owner == 0) {
        each(0);
    } else if (owner < 0) {
        // An owner above the component count names no record, so the item is passed over.
        if (-owner <= CompTable::count() && -owner != skippedComponent)
            each(-owner);
    } else {
        // The skipped component needs no test here, since ComponentsByFootprint left it out when
        // it was built.
        byFootprint.each(owner, each);
    }
}

// Changes the record in place, so callers pass a copy and keep the original for the next
// component.
void placeAtComponent(RecordsState& s, uint8_t* r, int32_t comp,
                      void (*rotate)(void*, int32_t, int32_t, int32_t)) {
    const uint8_t* c = CompTable::record(s, comp);
    rotate(r, getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
}

void obstacleExtents(DbBlock&, ExtentsPass& pass) {
    RecordsState& s = activeState(5200112);
    const ComponentsByFootprint byFootprint(s, pass.skippedComponent);
    // Made once for the whole pass. r keeps the obstacle as read and `placed` gets a fresh copy
    // per component, so no placement is applied on top of another.
    std::vector<uint8_t> r(ObsRec::bufferSize), placed(ObsRec::bufferSize);
    for (int32_t id = 1, n = dbHeader().obsCount; id <= n; ++id) {
        ObsGet(id, r.data());
        const int32_t corners = getField(r.data(), ObsRec::cornerCount);
        if (corners < 1)
            continue;
        if (pass.testSkipBits && (getField(r.data(), ObsRec::flags) & ObsFlagNotCopied))
            continue;
        // ObsGet filled the record's header and corners; a placement needs no more of it.
        const size_t used = size_t(ObsRec::sizeFor(std::min<int32_t>(corners, ObsRec::maxCorners + 1)));
        eachPlacement(byFootprint, getField(r.data(), ObsRec::owner), pass.skippedComponent, [&](int32_t comp) {
            if (comp == 0) {
                widenDesign(getBox(r.data(), ObsRec::extents));
                return;
            }
            std::memcpy(placed.data(), r.data(), used);
            placeAtComponent(s, placed.data(), comp, ObsRotate);
            widenDesign(getBox(placed.data(), ObsRec::extents));
        });
    }
}

void textExtents(DbBlock&, ExtentsPass& pass) {
    RecordsState& s = activeState(5200112);
    const ComponentsByFootprint byFootprint(s, pass.skippedComponent);
    for (int32_t id = 1, n = dbHeader().textCount; id <= n; ++id) {
        const uint8_t* t = textRecord(id);
        if (!t || (pass.testSkipBits && (getField(t, TextRec::flags) & TextFlagNoExtents)))
            continue;
        eachPlacement(byFootprint, getField(t, TextRec::owner), pass.skippedComponent, [&](int32_t comp) {
            uint8_t placed[TextRec::size];
            std::memcpy(placed, t, TextRec::size);
            // Component 0 has no position to read, so such a text keeps its own extents.
            if (comp != 0)
                placeAtComponent(s, placed, comp, TextRotate);
            widenDesign(getBox(placed, TextRec::extents));
        });
    }
}

void levJumperStep(DbBlock&) {
    LevJumperRepair();
}

void netRepairStep(DbBlock&) {
    NetRepair();
}

// Nets whose colour field is still 0 get the value the layout program treats as unset.
void netField8Step(DbBlock&) {
    RecordsState& s = activeState(5233201);
    for (int32_t id = 1, n = NetTable::count(); id <= n; ++id) {
        if (getField(NetTable::record(s, id), NetRec::colour) != 0)
            continue;
        // The change is made on a copy and stored through NetPut, unlike the unique-id setters
        // below, which write into the stored record.
        NetSlot copy = NetTable::slot(s, id);
        setField(copy.data(), NetRec::colour, 65535);
        NetPut(id, copy.data());
    }
}

// The unique ids of a family with dense ids, for the unique-id repair.
template <class Table, RecField<int32_t> Uid> struct UidOf {
    // The block argument is ignored: counts and records come from the active database.
    static int32_t count(DbBlock&) { return Table::count(); }
    static int32_t get(DbBlock&, int32_t id) {
        return getField(Table::record(activeState(5200506), id), Uid);
    }
    static void set(DbBlock&, int32_t id, int32_t uid) {
        setField(Table::record(activeState(5200506), id), Uid, uid);
    }
};

// The unique ids of texts and obstacles: a slot without a record has none (0).
struct ObsCounts {
    static int32_t count() { return dbHeader().obsCount; }
};
struct TextCounts {
    static int32_t count() { return dbHeader().textCount; }
};
template <OwnedStore RecordsState::*Store, class Counts> int32_t ownedCount(DbBlock&) {
    return Counts::count();
}
// Store and Uid are fixed at compile time, so each family gets a plain function that fits into
// UidAccess.
template <OwnedStore RecordsState::*Store, RecField<int32_t> Uid> int32_t ownedUid(DbBlock&, int32_t id) {
    const uint8_t* r = (activeState(5200506).*Store).slots[size_t(id)].record;
    return r ? getField(r, Uid) : 0;
}
template <OwnedStore RecordsState::*Store, RecField<int32_t> Uid>
void setOwnedUid(DbBlock&, int32_t id, int32_t uid) {
    if (uint8_t* r = (activeState(5200506).*Store).slots[size_t(id)].record)
        setField(r, Uid, uid);
}

// The value itself carries nothing; its initialiser is there to make the registrations during
// static initialisation. The registered functions run only when they are called later.
const bool g_registered = [] {
    registerEditDepth(editDepthOf);
    registerExtentsStep(ExtentsStep::Components, componentExtents);
    registerExtentsStep(ExtentsStep::Obstacles, obstacleExtents);
    registerExtentsStep(ExtentsStep::Texts, textExtents);
    registerExtentsStep(ExtentsStep::Connections, connectionExtents);
    registerEditExtentsStep(ExtentsStep::Components, editComponentExtents);
    registerEditExtentsStep(ExtentsStep::Connections, editConnectionExtents);
    // The lambdas fit functions without parameters to the signature of a step, which receives the
    // block.
    registerRepairStep(RepairStep::Comp1024, [](DbBlock&) { CompCreateOutlines(); });
    registerRepairStep(RepairStep::Comp512, [](DbBlock&) { CompCreateNames(); });
    registerRepairStep(RepairStep::Conn, [](DbBlock&) { ConnRepair(); });
    registerRepairStep(RepairStep::FreeViaSetup, [](DbBlock&) { FrViaSetupDatabase(); });
    registerRepairStep(RepairStep::LevJumper, levJumperStep);
    registerRepairStep(RepairStep::Net, netRepairStep);
    registerRepairStep(RepairStep::NetField8, netField8Step);
    using CompUids = UidOf<CompTable, CompRec::uid>;
    using NetUids = UidOf<NetTable, NetRec::uid>;
    registerUidAccess(UidKind::Components, UidAccess{CompUids::count, CompUids::get, CompUids::set});
    registerUidAccess(UidKind::Nets, UidAccess{NetUids::count, NetUids::get, NetUids::set});
    registerUidAccess(UidKind::Obstacles, UidAccess{ownedCount<&RecordsState::obstacles, ObsCounts>,
                                                    ownedUid<&RecordsState::obstacles, ObsRec::uid>,
                                                    setOwnedUid<&RecordsState::obstacles, ObsRec::uid>});
    registerUidAccess(UidKind::Texts, UidAccess{ownedCount<&RecordsState::texts, TextCounts>,
                                                ownedUid<&RecordsState::texts, TextRec::uid>,
                                                setOwnedUid<&RecordsState::texts, TextRec::uid>});
    // The record files save and load the pin map through this access.
    registerPinMapAccess(PinMapAccess{PinMapGet, PinMapPut});
    return true;
}();

} // namespace

// After g_slot, which is made first (the same file, earlier).
int detail::recordsSlotIndex = g_slot;

namespace {

// How to make, free and copy the state of one module, which is kept as an untyped pointer. The
// slot is -1 until registerSideState fills it in.
struct SideModule {
    int slot = -1;
    void* (*make)() = nullptr;
    void (*drop)(void*) = nullptr;
    void* (*clone)(const void*) = nullptr;
};
// Up to the frame's slot count; each registered once, from a static registrar.
std::vector<SideModule>& sideModules() {
    // Built on the first call, so registrars in other source files can add modules before the
    // statics of this one are initialised.
    static std::vector<SideModule> modules;
    return modules;
}

// The reference points into the vector, so it holds only until the next registration, which may
// move the entries.
const SideModule& sideModuleOf(int slot) {
    for (const SideModule& m : sideModules())
        if (m.slot == slot)
            return m;
    fatal(5220536, slot);
}

void initSide(DbBlock& db, int slot) {
    // An earlier state is freed by the module's own drop function, because only that knows the
    // type behind the pointer.
    const SideModule& m = sideModuleOf(slot);
    if (void* old = db.moduleState.at(size_t(slot)))
        m.drop(old);
    db.moduleState.at(size_t(slot)) = m.make();
}

void closeSide(DbBlock& db, int slot) {
    const SideModule& m = sideModuleOf(slot);
    if (void* old = db.moduleState.at(size_t(slot)))
        m.drop(old);
    db.moduleState.at(size_t(slot)) = nullptr;
}

// A module's init and close steps know their slot by the order of registration.
template <size_t I> void initSideAt(DbBlock& db) {
    // A step receives only the block, so the module is fixed by I, its place in sideModules(). The
    // slot is read at the call, after registerSideState has filled it in.
    initSide(db, sideModules().at(I).slot);
}
template <size_t I> void closeSideAt(DbBlock& db) {
    closeSide(db, sideModules().at(I).slot);
}
// Sets how many pairs of steps are built at compile time, and so how many side modules can
// register.
constexpr size_t kMaxSideModules = 8;
template <size_t... I> constexpr auto sideSteps(std::index_sequence<I...>) {
    using Step = void (*)(DbBlock&);
    return std::array<std::pair<Step, Step>, sizeof...(I)>{
        std::pair<Step, Step>{&initSideAt<I>, &closeSideAt<I>}...};
}

} // namespace

int registerSideState(const char* name, int order, void* (*make)(), void (*drop)(void*),
                      void* (*clone)(const void*)) {
    static constexpr auto steps = sideSteps(std::make_index_sequence<kMaxSideModules>{});
    // The size before the push is the new entry's index, which also picks its steps: the third
    // module gets index 2. A ninth would get index 8 and ends fatally.
    const size_t index = sideModules().size();
    if (index >= kMaxSideModules)
        fatal(5220537, int32_t(index));
    sideModules().push_back(SideModule{-1, make, drop, clone});
    const int slot = registerRecordModule(RecordModule{name, order, steps[index].first, steps[index].second});
    sideModules().back().slot = slot;
    return slot;
}

// A missing database and an empty slot, as before init or after close, end with the same code, so
// the result is never null.
void* activeSideState(int slot, int32_t noDbCode) {
    DbBlock& db = requireActiveDb(noDbCode);
    void* s = db.moduleState.at(size_t(slot));
    if (!s)
        fatal(noDbCode, 0);
    return s;
}

int recordsSlot() {
    return g_slot;
}

// Modules without a state in this block are left out, so the list can be shorter than the list of
// modules. The caller owns the copies; dropSideState frees one.
std::vector<std::pair<int, void*>> cloneSideStates(DbBlock& db) {
    std::vector<std::pair<int, void*>> copies;
    for (const SideModule& m : sideModules())
        if (const void* state = db.moduleState.at(size_t(m.slot)))
            copies.emplace_back(m.slot, m.clone(state));
    return copies;
}

// With a null state the slot is not even looked up; otherwise it must belong to a side module.
void dropSideState(int slot, void* state) {
    if (state)
        sideModuleOf(slot).drop(state);
}

} // namespace boarddb::rec
