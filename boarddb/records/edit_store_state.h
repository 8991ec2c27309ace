// The layered edit store's entries and tables, held per database.
#pragma once

#include "boarddb/edit_store.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace boarddb::rec {

// One entry of the store: the caller's view with its flags (kAltView* and the callers' own
// bits), the record, the image kept for undo and the older versions of nested levels. What the
// store knows of the entry beyond that is kept apart from the view, so that no flag a caller
// sets can change it.
struct AltEntry {
    AltView view{};
    std::vector<uint8_t> rec;
    std::optional<std::vector<uint8_t>> undo;
    std::unique_ptr<AltEntry> older;
    // The entry's object was deleted and its number follows it no more: lookups by number pass
    // the entry by. An object deleted by the store's own install comes back as a new one when
    // the edit is undone.
    bool detached = false;
    // The object was deleted outside the store while the level was open: the entry has nothing
    // to install, undo or redo, and takes no part in them.
    bool orphaned = false;

    bool created() const { return view.flags & (kAltViewNew | kAltViewCreatedToo); }
    bool deleted() const { return view.flags & kAltViewDelete; }
};

struct AltKind {
    int32_t count = 0;
    int32_t undoCount = 0;
    std::vector<AltEntry*> chain; // in insertion order, sorted before an install
    int32_t lo = 32767, hi = 0;   // id range held (never narrower than the live entries' ids)
    // The chain's entries by every id they or their older versions carry, so that deleting one
    // object renumbers only the entries of the two ids it moves. Built when first needed; kept
    // up to date by new entries and by those renumberings, dropped by everything else that
    // changes ids or removes entries.
    std::unordered_map<int32_t, std::vector<AltEntry*>> byId;
    bool indexed = false;
};

struct EditStore {
    EditStore() = default;
    // A deep copy: entries, their older versions, and the kinds' chains pointing at the copies.
    EditStore(const EditStore& other);
    EditStore& operator=(const EditStore&) = delete;

    int32_t depth = 0;
    int32_t entries = 0;
    bool revert = false;
    std::vector<std::unique_ptr<AltEntry>> linear; // position n is linear[n - 1]
    std::array<AltKind, 34> kinds;
    // Walking state of AltWalkKind.
    int32_t walkKind = 0;
    size_t walkPos = 0;
    // While an outermost level is open: the one-step undo of the last install, set aside. A
    // discard of that level puts it back, so a trial that is abandoned costs the designer no
    // undo; an install (or an edit kept unapplied) drops it. It follows renumberings as the
    // entries in place do.
    std::unique_ptr<EditStore> keptUndo;
};

} // namespace boarddb::rec
