// Per-database state of the record modules: the tables behind each family's ids, the attribute
// store, the extended records and the edit store. One RecordsState belongs to each open
// database; it is made when the database is initialised and dropped when the database closes,
// which frees every record of it at once.
#pragma once

#include "boarddb/app_rec.h"
#include "boarddb/attr_rec.h"
#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/ps_rec.h"
#include "boarddb/sf_rec.h"
#include "boarddb/sym_rec.h"
#include "edit_store_state.h"
#include "owner_lists.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace boarddb::rec {

// Zero-filled blocks that live as long as the database. Nothing is freed on its own, so a
// pointer handed out into a replaced block still points at memory the database owns. Small
// blocks are cut from shared chunks (a load makes tens of thousands of them, one per record);
// a block larger than a quarter chunk gets memory of its own.
class Arena {
public:
    Arena() = default;
    // A copy of a state starts with an empty arena: the copier allocates what it copies.
    Arena(const Arena&) {}
    Arena& operator=(const Arena&) = delete;
    uint8_t* alloc(size_t n);

private:
    static constexpr size_t kChunkBytes = 64 * 1024;
    static constexpr size_t kAlign = 16;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    uint8_t* next_ = nullptr; // the free rest of the newest chunk
    size_t left_ = 0;
};

[[noreturn]] void missingPage(int32_t id);

// Fixed-size slots in pages that never move, so that a pointer into a slot stays valid while
// the table grows. Slot id lives in page id / PerPage.
template <class Slot, int PerPage> class PagedSlots {
public:
    PagedSlots() = default;
    PagedSlots(const PagedSlots& other) {
        for (const auto& page : other.pages_)
            pages_.push_back(std::make_unique<std::array<Slot, PerPage>>(*page));
    }
    PagedSlots& operator=(const PagedSlots&) = delete;
    // The slot of an id whose page exists (callers check the id against the count first).
    Slot& slot(int32_t id) {
        const size_t page = size_t(id) / PerPage;
        if (page >= pages_.size())
            missingPage(id);
        return (*pages_[page])[size_t(id % PerPage)];
    }
    bool hasPage(int32_t id) const { return size_t(id) / PerPage < pages_.size(); }
    // Makes sure the page of the id exists; false when the page limit is reached.
    bool ensure(int32_t id, size_t maxPages) {
        const size_t page = size_t(id) / PerPage;
        while (pages_.size() <= page) {
            if (pages_.size() >= maxPages)
                return false;
            pages_.push_back(std::make_unique<std::array<Slot, PerPage>>());
        }
        return true;
    }
    size_t pageCount() const { return pages_.size(); }

private:
    std::vector<std::unique_ptr<std::array<Slot, PerPage>>> pages_;
};

using CompSlot = std::array<uint8_t, CompRec::size>;
using NetSlot = std::array<uint8_t, NetRec::size>;
using LevSlot = std::array<uint8_t, LevRec::size>;

struct ConnSlot {
    uint8_t* block = nullptr; // the record, null until first stored
    int16_t corners = 0;      // corner count the block was made for
    int16_t link = 0;         // next connection of the same net
    int16_t back = 0;         // the connection before it in its net's list (0 at the head)
};

// A record kept as the first bytes of its header and an array of elements (pads, pins) on the
// arena; null until the first put with elements.
template <int32_t HeadSize> struct HeadSlot {
    std::array<uint8_t, HeadSize> head{};
    uint8_t* elements = nullptr;
};
using SymSlot = HeadSlot<SymRec::storedHeadSize>;
using PackSlot = HeadSlot<PackRec::storedHeadSize>;

struct ThruSlot {
    uint8_t* record = nullptr; // the padstack record on the arena
    uint8_t firstLayer = 0;    // lowest routing or plane layer with copper, 0 for none
    uint8_t lastLayer = 0;     // highest such layer
};

struct AttrNode {
    int32_t nextInBucket = -1;
    int32_t nextCreated = -1;
    std::array<uint8_t, AttrRec::size> rec{};
};

struct ExtEntry {
    int32_t key = 0;
    bool live = false;
    std::vector<uint8_t> data;
};

// A text or an obstacle: its record on the arena (null until the first put), the corner count
// that record was made for, and its link in its owner's chain.
struct OwnedSlot {
    uint8_t* record = nullptr;
    int16_t corners = 0;
    int16_t next = OwnerLists::kUnlinked;
};

struct OwnedStore {
    std::vector<OwnedSlot> slots; // index = id, capacity + 1 entries
    OwnerLists owners;
    // The ids linked under each name key since the index was built on the first search by name,
    // so that naming each new object does not read them all. Names change only through a put,
    // which links the object again; an entry left by a rename or a move is dropped when found.
    std::unordered_map<int32_t, std::vector<int32_t>> idsByName;
    bool namesIndexed = false;
};

// A store of fixed-size records by id 1..count (count in the design header) with a capacity
// that grows in steps; each record is allocated on its first write (null before).
struct GrowingStore {
    int32_t capacity = 0;
    std::vector<uint8_t*> records = std::vector<uint8_t*>(1); // index = id, capacity + 1 entries

    // A new id count + 1 without a record, the capacity grown by `step` when full; 0 when the
    // store would hold more than `max`.
    int32_t create(int16_t& count, int32_t max, int32_t step) {
        const int32_t n = count;
        if (n >= max)
            return 0;
        if (n >= capacity) {
            if (capacity + step > max)
                return 0;
            capacity += step;
            records.resize(size_t(capacity) + 1, nullptr);
        }
        count = int16_t(n + 1);
        records[size_t(n + 1)] = nullptr;
        return n + 1;
    }
};

struct PinMapNode {
    int32_t next = -1;
    std::array<uint8_t, PinMapRec::size> rec{};
};

struct RecordsState {
    Arena arena;

    PagedSlots<CompSlot, 256> comps;
    PagedSlots<NetSlot, 2978> nets;

    std::vector<ConnSlot> conns; // index = id
    std::vector<std::vector<uint8_t*>> connFree = std::vector<std::vector<uint8_t*>>(1001);
    std::vector<int16_t> netFirst; // index = net id
    // Maps every id to itself between deletions; a deletion sets the two entries it swaps,
    // hands the table on and sets them back, so that it costs no pass over all ids.
    std::vector<int16_t> connIdentity;

    std::vector<SymSlot> syms;   // index = id
    std::vector<PackSlot> packs; // index = id
    std::vector<ThruSlot> thrus; // index = id
    int32_t thruRefLayer = 0;

    std::array<LevSlot, LevRec::maxLayers + 1> levs{};

    std::vector<AttrNode> attrs;
    std::array<int32_t, 2049> attrBucket = [] {
        std::array<int32_t, 2049> a{};
        a.fill(-1);
        return a;
    }();
    int32_t attrNewest = -1;
    // The record kinds that own an attribute (as major or minor kind): a renumbering of a kind
    // that owns none, such as every deletion of a connection, passes the attributes by.
    std::bitset<256> attrOwnerKinds;
    struct {
        int32_t node = -1;
        uint8_t key = 0, majorKind = 0;
        int16_t majorId = 0, minorId = 0;
    } attrSearch;

    std::map<uint16_t, std::vector<ExtEntry>> ext;

    EditStore alt;
    bool symRenumbering = false;
    // Component deletions made inside an open edit level wait here for their renumbering:
    // map indexed by the ids as they were when the first of them was made.
    bool compPending = false;
    std::vector<int32_t> compPendingMap;
    // Via sizes by via padstack (largest pad extent times two over the copper layers).
    std::vector<int32_t> viaSizes;

    OwnedStore texts;
    OwnedStore obstacles;

    // Apertures: capacity + 1 records; capacity -1 once closed.
    int32_t apertureCapacity = 0;
    std::vector<std::array<uint8_t, AppRec::size>> apertures;
    // Notes in the order they were created; the read cursor of NoteGet.
    std::vector<std::string> notes;
    int32_t noteCursor = 0;
    // Pin map: buckets by (unique id + pin name id) & 0x7FF, each a chain newest first.
    std::array<int32_t, 2049> pinMapBuckets = [] {
        std::array<int32_t, 2049> a{};
        a.fill(-1);
        return a;
    }();
    std::vector<PinMapNode> pinMap;
    // Colour rules: capacity + 1 records.
    int32_t colourCapacity = 0;
    std::vector<std::array<uint8_t, ColorRec::size>> colours;
    GrowingStore errors;  // DRC markers (ErrorRec)
    GrowingStore reports; // reports (ReportRec)
    // The nine routing strategies and the placement strategy.
    std::array<std::array<uint8_t, SfRec::size>, 9> strategies{};
    std::array<uint8_t, PsRec::size> placement{};
};

} // namespace boarddb::rec
