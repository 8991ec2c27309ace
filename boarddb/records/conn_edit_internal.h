// What the record modules share of connection editing beyond the exports: corner insertion
// that gives way near the corner limit, end stubs, route turning and the 45-degree rule.
#pragma once

#include <cstdint>

namespace boarddb::rec {

// The most corners an insertion may leave in a record.
inline constexpr int32_t kConnInsertLimit = 999;

// Whether `count` corners can still be inserted.
bool connHasRoom(const void* record, int32_t count);
// Inserts count copies of corner p after it (flags kept or cleared as ConnCrnAddSaveFlags or
// ConnCrnAdd); false, leaving the record alone, when the record has no room for them.
bool connInsertCopies(void* record, int32_t p, int32_t count, bool keepFlags);

// How an end stub treats the corner that stays at the pad.
enum class StubVia {
    Keep, // the end corner keeps its via (end checks, repair)
    Clear // the end corner loses its via (block revert, opened ends)
};
// Makes the first (last) segment an unrouted stub: a copy of the end corner is inserted and
// the stretch from the end to it becomes unrouted. With no room for a corner, the end
// segment is unrouted in place.
void stubFirstEnd(void* record, StubVia via, bool keepFlags);
void stubLastEnd(void* record, StubVia via, bool keepFlags);

// Whether padstack `thru` has a pad on the layer; false for an id or layer out of range.
bool thruHasPadOn(int32_t thru, int32_t layer);
// Whether padstack `thru` is a test-point padstack; false for an id out of range.
bool thruIsTestPoint(int32_t thru);

// Turns corners 0..last about (cx, cy) by the angle (arc minutes), evening out arc radii first.
void rotateRoute(void* record, int32_t cx, int32_t cy, int32_t angle, int32_t last);
// Keeps a diagonal first segment at 45 degrees while the end moves by (dx, dy); true when
// the record was changed so.
bool ConnKeep45(void* record, int32_t dx, int32_t dy);

} // namespace boarddb::rec
