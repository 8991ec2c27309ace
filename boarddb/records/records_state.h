// Per-database state of the record modules: the tables behind each family's ids, the attribute
// store, the extended records and the edit store. One RecordsState belongs to each open
// database; it is made when the database is initialised and dropped when the database closes,
// which frees every record of it at once.
#pragma once

#include "edit_store_state.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace boarddb::rec {

// Zero-filled blocks that live as long as the database. Nothing is freed on its own, so a
// pointer handed out into a replaced block still points at memory the database owns.
class Arena {
public:
    uint8_t* alloc(size_t n);

private:
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

[[noreturn]] void missingPage(int32_t id);

// Fixed-size record slots in pages, so that pointers into a page stay put while the table grows.
template <int RecSize, int PerPage> class SlotPages {
public:
    // The slot of an id whose page exists (callers check the id against the count first).
    uint8_t* slot(int32_t id) {
        const size_t page = size_t(id) / PerPage;
        if (page >= pages_.size())
            missingPage(id);
        return pages_[page] + size_t(id % PerPage) * RecSize;
    }
    bool hasPage(int32_t id) const { return size_t(id) / PerPage < pages_.size(); }
    // Makes sure the page of the id exists; returns false when the page limit is reached.
    bool ensure(Arena& arena, int32_t id, size_t maxPages) {
        const size_t page = size_t(id) / PerPage;
        while (pages_.size() <= page) {
            if (pages_.size() >= maxPages)
                return false;
            pages_.push_back(arena.alloc(size_t(RecSize) * PerPage));
        }
        return true;
    }
    size_t pageCount() const { return pages_.size(); }

private:
    std::vector<uint8_t*> pages_;
};

struct ConnSlot {
    uint8_t* block = nullptr; // record bytes (36 + 20n), null until first stored
    int16_t corners = 0;      // corner count the block was made for
    int16_t link = 0;         // next connection of the same net
};

struct SymSlot {
    std::array<uint8_t, 32> head{};
    uint8_t* pads = nullptr;
};

struct PackSlot {
    std::array<uint8_t, 12> head{};
    uint8_t* pins = nullptr;
};

struct AttrNode {
    int32_t nextInBucket = -1;
    int32_t nextCreated = -1;
    std::array<uint8_t, 52> rec{};
};

struct ExtEntry {
    int32_t key = 0;
    bool live = false;
    std::vector<uint8_t> data;
};

struct RecordsState {
    Arena arena;

    SlotPages<60, 256> comps;
    SlotPages<44, 2978> nets;

    std::vector<ConnSlot> conns; // index = id
    std::vector<std::vector<uint8_t*>> connFree = std::vector<std::vector<uint8_t*>>(1001);
    std::vector<int16_t> netFirst; // index = net id

    std::vector<SymSlot> syms;   // index = id
    std::vector<PackSlot> packs; // index = id
    std::vector<uint8_t*> thrus; // index = id, 756-byte records
    std::array<uint8_t, 1001> thruFirst{};
    std::array<uint8_t, 1001> thruLast{};
    int32_t thruRefLayer = 0;

    std::array<std::array<uint8_t, 52>, 31> levs{};

    std::vector<AttrNode> attrs;
    std::array<int32_t, 2049> attrBucket = [] {
        std::array<int32_t, 2049> a{};
        a.fill(-1);
        return a;
    }();
    int32_t attrNewest = -1;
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
};

} // namespace boarddb::rec
