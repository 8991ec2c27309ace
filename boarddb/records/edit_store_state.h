// The layered edit store's entries and tables, held per database.
#pragma once

#include "boarddb/edit_store.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace boarddb::rec {

// Entry flags of the store's own making besides those callers set.
constexpr uint16_t kAltCreated = 0x1;
constexpr uint16_t kAltDeleted = 0x2;
constexpr uint16_t kAltCreatedToo = 0x10;
constexpr uint16_t kAltSkipTag = 0x100;
constexpr uint16_t kAltUndoLevel = 0x800;
// The object the entry stood for was deleted from the database directly; its number now
// belongs to no object of this entry, so lookups by number pass it by.
constexpr uint16_t kAltDetached = 0x4000;

struct AltEntry {
    AltView view{};
    std::vector<uint8_t> rec;
    std::optional<std::vector<uint8_t>> undo;
    std::unique_ptr<AltEntry> older;

    bool created() const { return view.flags & (kAltCreated | kAltCreatedToo); }
    bool deleted() const { return view.flags & kAltDeleted; }
};

struct AltKind {
    int32_t count = 0;
    int32_t undoCount = 0;
    std::vector<AltEntry*> chain; // in insertion order, sorted before an install
    int32_t lo = 32767, hi = 0;   // id range held
};

struct EditStore {
    int32_t depth = 0;
    int32_t entries = 0;
    bool revert = false;
    std::vector<std::unique_ptr<AltEntry>> linear; // position n is linear[n - 1]
    std::array<AltKind, 34> kinds;
    // Walking state of AltWalkKind.
    int32_t walkKind = 0;
    size_t walkPos = 0;
};

} // namespace boarddb::rec
