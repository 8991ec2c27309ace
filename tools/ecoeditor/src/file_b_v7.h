#pragma once
// Netlists and designs of the version-7 record format hold narrower footprints, nets,
// connections, obstacles and attributes. File B's reader widens them to the current layouts as
// it stores them, so the rest of the job sees only current records.

#include "file_b_store.h"

#include <cstdint>
#include <string>

namespace ecoeditor {

// Whether B's design header announces the version-7 record format (a major version below 7,
// or 7.0).
bool fileBIsV7(const DbRec& b);

// The factor between a version-7 width and base units: B's header byte 76 when it is positive,
// else 1000 for a metric B and 60 for an English one.
int32_t v7WidthMultiplier(const DbRec& b);

// Widens a version-7 record of the kind in place (kinds whose layout did not change are left
// as they are). Empty when it succeeded; else the reason it cannot be widened (a count the
// current layout cannot hold).
std::string widenV7Record(int32_t kind, Record& rec, int32_t multiplier);

// While it lives, the working design reads record files in B's format: DbRead takes the record
// lengths from the active design's version fields. The destructor puts A's fields back.
class RecordVersionOverride {
public:
    RecordVersionOverride() = default;
    RecordVersionOverride(const RecordVersionOverride&) = delete;
    RecordVersionOverride& operator=(const RecordVersionOverride&) = delete;
    ~RecordVersionOverride() { restore(); }

    void take(const DbRec& b);
    void restore();

private:
    bool active_ = false;
    int16_t major_ = 0, minor_ = 0;
};

} // namespace ecoeditor
