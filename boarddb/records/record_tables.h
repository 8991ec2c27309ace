// The families with dense ids as FamilyTable sees them: where each keeps its slots and its
// count. Components and nets keep whole records in paged slots; footprints and packages a kept
// header with an element array; padstacks a record on the arena with its layer range.
#pragma once

#include <algorithm>

#include "boarddb/comp_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "db_context.h"
#include "family_table.h"
#include "head_slots.h"
#include "records_state.h"

namespace boarddb::rec {

struct Comps {
    static constexpr int32_t kind = DbKind::Comp;
    using Slot = CompSlot;
    static constexpr RecField<int32_t> name = CompRec::name;
    static Slot& slot(RecordsState& s, int32_t id) { return s.comps.slot(id); }
    static uint8_t* bytes(Slot& sl) { return sl.data(); }
    static int32_t count() { return dbHeader().compCount; }
};
using CompTable = FamilyTable<Comps>;

struct Nets {
    static constexpr int32_t kind = DbKind::Net;
    using Slot = NetSlot;
    static constexpr RecField<int32_t> name = NetRec::name;
    static Slot& slot(RecordsState& s, int32_t id) { return s.nets.slot(id); }
    static uint8_t* bytes(Slot& sl) { return sl.data(); }
    static int32_t count() { return dbHeader().netCount; }
};
using NetTable = FamilyTable<Nets>;

struct Syms {
    static constexpr int32_t kind = DbKind::Sym;
    using Slot = SymSlot;
    static constexpr RecField<int32_t> name = SymRec::name;
    static Slot& slot(RecordsState& s, int32_t id) { return s.syms[size_t(id)]; }
    static uint8_t* bytes(Slot& sl) { return sl.head.data(); }
    static int32_t count() { return dbHeader().footprintCount; }
};
using SymTable = FamilyTable<Syms>;
inline constexpr HeadLayout kSymLayout{SymRec::padCount, SymRec::pads, SymRec::maxPads};

struct Packs {
    static constexpr int32_t kind = DbKind::Pack;
    using Slot = PackSlot;
    static constexpr RecField<int32_t> name = PackRec::name;
    static Slot& slot(RecordsState& s, int32_t id) { return s.packs[size_t(id)]; }
    static uint8_t* bytes(Slot& sl) { return sl.head.data(); }
    static int32_t count() { return dbHeader().packageCount; }
};
using PackTable = FamilyTable<Packs>;
inline constexpr HeadLayout kPackLayout{PackRec::pinCount, PackRec::pins, PackRec::maxPins};

struct Thrus {
    static constexpr int32_t kind = DbKind::Thru;
    using Slot = ThruSlot;
    static constexpr RecField<int32_t> name = ThruRec::name;
    static Slot& slot(RecordsState& s, int32_t id) { return s.thrus[size_t(id)]; }
    static uint8_t* bytes(Slot& sl) { return sl.record; }
    static int32_t count() { return dbHeader().padstackCount; }
};
using ThruTable = FamilyTable<Thrus>;

// Grows a table of slots indexed by id (slot 0 unused) by `step` when id is beyond it, at most
// to `maxCapacity`; an id beyond that is the out-of-memory error `code`. (The last step is cut
// short, so that every id up to the maximum fits whatever count the table was loaded with.)
template <class Slot>
void growSlots(std::vector<Slot>& slots, int32_t id, size_t step, size_t maxCapacity, int32_t code) {
    if (size_t(id) < slots.size())
        return;
    const size_t capacity = std::min(slots.size() - 1 + step, maxCapacity);
    if (size_t(id) > capacity)
        fatalRam(code);
    slots.resize(capacity + 1);
}

} // namespace boarddb::rec
