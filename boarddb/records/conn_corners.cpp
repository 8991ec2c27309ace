// Corner insertion, deletion and reversal, route comparison, arc cleaning and end stubs on
// connection records held in a caller's buffer.
#include "boarddb/conn_edit.h"

#include "boarddb/geometry.h"
#include "boarddb/padstacks.h"
#include "conn_access.h"
#include "conn_edit_internal.h"
#include "db_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace boarddb::rec {
namespace {

// Radii of an arc's start and end that differ by more than this are no arc.
constexpr int32_t kArcRadiusSlack = 4;

// Run before every call of insertCopies, which checks nothing itself. An empty record has no
// corner to copy, so every p fails there.
void checkInsertion(const void* r, int32_t p, int32_t k) {
    const int32_t n = connCorners(r);
    // Corner p is copied, so it must exist.
    if (p < 0 || p >= n)
        fatal(5240020, p);
    // Comparing k with what is left keeps a huge k from overflowing a sum: with 990 corners k may
    // be 1 to 9, with 999 nothing passes.
    if (k < 1 || k > kConnInsertLimit - n)
        fatal(5240022, k);
}

// Corner p stays put and its copies follow, so the k new segments have no length, and the last
// copy carries the old segment on to the next corner. With 4 corners, p = 1 and k = 2, corners 2
// and 3 move to 4 and 5 and the copies fill 2 and 3. The buffer must have space for n + k corners.
void insertCopies(void* r, int32_t p, int32_t k, bool keepFlags) {
    const int32_t n = connCorners(r);
    std::memmove(connCornerAt(r, p + 1 + k), connCornerAt(r, p + 1),
                 size_t(ConnCorner::size) * size_t(n - p - 1));
    // Cleared before copying, so corner p loses its flags together with its copies.
    if (!keepFlags)
        cornerSet(r, p, ConnCorner::flags, uint16_t(0));
    for (int32_t j = 1; j <= k; ++j)
        std::memcpy(connCornerAt(r, p + j), connCornerAt(r, p), ConnCorner::size);
    setConnCorners(r, n + k);
}

} // namespace

// Layers count from 1, so layer 0 of an unrouted segment gives false.
bool thruHasPadOn(int32_t thru, int32_t layer) {
    if (thru < 1 || thru > dbHeader().padstackCount || layer < 1 || layer > dbHeader().layerCount)
        return false;
    return ThruIsDefined(thru, layer) != 0;
}

bool thruIsTestPoint(int32_t thru) {
    if (thru < 1 || thru > dbHeader().padstackCount)
        return false;
    return getField(ThruGetPtr(thru), ThruRec::flags) & ThruFlagTestPoint;
}

bool connHasRoom(const void* r, int32_t k) {
    return connCorners(r) + k <= kConnInsertLimit;
}

// Testing the room first turns a full record into a plain false; a bad p or a k below 1 still ends
// in fatal.
bool connInsertCopies(void* r, int32_t p, int32_t k, bool keepFlags) {
    if (!connHasRoom(r, k))
        return false;
    checkInsertion(r, p, k);
    insertCopies(r, p, k, keepFlags);
    return true;
}

// A route A (layer 2), B becomes A (layer 0), A (layer 2), B. The stub has no length until the
// caller moves corner 0, as the end repair does.
void stubFirstEnd(void* r, StubVia via, bool keepFlags) {
    if (connCorners(r) < 1)
        return;
    // The via is cleared only when a copy was inserted, since that copy at corner 1 still holds
    // it.
    if (connInsertCopies(r, 0, 1, keepFlags) && via == StubVia::Clear)
        cornerSet(r, 0, ConnCorner::via, uint8_t(0));
    cornerSet(r, 0, ConnCorner::layer, uint8_t(0));
}

// The old last corner becomes the inner end of the stub, so the segment arriving there keeps its
// layer and width.
void stubLastEnd(void* r, StubVia via, bool keepFlags) {
    const int32_t n = connCorners(r);
    if (n < 2)
        return;
    if (connInsertCopies(r, n - 1, 1, keepFlags)) {
        // The copy keeps the route's via; the end corner is the stub's far end.
        cornerSet(r, n - 1, ConnCorner::layer, uint8_t(0));
        cornerSet(r, n, ConnCorner::layer, uint8_t(0));
        if (via == StubVia::Clear)
            cornerSet(r, n, ConnCorner::via, uint8_t(0));
        return;
    }
    // Without room the whole last segment is unrouted, and the end via stays even for Clear.
    cornerSet(r, n - 2, ConnCorner::layer, uint8_t(0));
}

BOARDDB_API int32_t ConnCrnAdd(void* record, int32_t position, int32_t count) {
    checkInsertion(record, position, count);
    insertCopies(record, position, count, false);
    return connCorners(record);
}

BOARDDB_API void* ConnCrnAddSaveFlags(void* record, int32_t position, int32_t count) {
    checkInsertion(record, position, count);
    insertCopies(record, position, count, true);
    return record;
}

// The segment before p is stretched over the gap and takes the narrowest width involved: deleting
// corners 1 and 2 of four with widths 10, 6 and 8 leaves segment 0 at 6. Its layer does not
// change.
BOARDDB_API void ConnCrnDelete(void* record, int32_t p, int32_t k) {
    const int32_t n = connCorners(record);
    if (p < 0 || p > n - 1)
        fatal(5240025, p);
    if (k < 0 || k > n - p)
        fatal(5240027, k);
    if (k == 0)
        return;
    if (p >= 1) {
        // The last corner carries no segment, so its width does not count.
        int32_t w = cornerWidth(record, p - 1);
        for (int32_t i = p; i < p + k && i < n - 1; ++i)
            w = std::min(w, cornerWidth(record, i));
        cornerSet(record, p - 1, ConnCorner::width, w);
    }
    removeCorners(record, p, k);
}

// Via and flags travel with their corner, but width and layer belong to the segment after it and
// so shift by one. A (layer 1), B (layer 2), C becomes C (layer 2), B (layer 1), A (layer 0).
// ConnOneRepair reverses twice to treat the to end as corner 0.
BOARDDB_API void ConnReverse(void* record) {
    uint8_t* r = static_cast<uint8_t*>(record);
    const int32_t n = connCorners(r);
    if (n >= 1) {
        std::vector<uint8_t> old(r + ConnRec::headerSize, r + connBytes(r));
        const auto oldCorner = [&](int32_t i) { return old.data() + size_t(ConnCorner::size) * size_t(i); };
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* c = connCornerAt(r, i);
            std::memcpy(c, oldCorner(n - 1 - i), ConnCorner::size);
            const bool last = i == n - 1;
            setField(c, ConnCorner::width, last ? 0 : getField(oldCorner(n - 2 - i), ConnCorner::width));
            setField(c, ConnCorner::layer,
                     last ? uint8_t(0) : getField(oldCorner(n - 2 - i), ConnCorner::layer));
        }
    }
    const int16_t fromComp = getField(r, ConnRec::fromComp), fromPin = getField(r, ConnRec::fromPin);
    setField(r, ConnRec::fromComp, getField(r, ConnRec::toComp));
    setField(r, ConnRec::fromPin, getField(r, ConnRec::toPin));
    setField(r, ConnRec::toComp, fromComp);
    setField(r, ConnRec::toPin, fromPin);
}

// An equality test, not an ordering: 1 for the same points and segment layers, else 0. Widths,
// vias, flags and end pins are ignored, and a reversed route generally counts as different.
BOARDDB_API int32_t ConnCmp(const void* a, const void* b) {
    const int32_t n = connCorners(a);
    if (n != connCorners(b))
        return 0;
    for (int32_t i = 0; i < n; ++i) {
        if (cornerX(a, i) != cornerX(b, i) || cornerY(a, i) != cornerY(b, i))
            return 0;
        if (i < n - 1 && cornerLayer(a, i) != cornerLayer(b, i))
            return 0;
    }
    return 1;
}

BOARDDB_API void ConnArcClean(void* record) {
    // Of a run of arc centres only the last one stays.
    for (int32_t i = 1; i < connCorners(record);) {
        if (cornerIsArcCentre(record, i) && cornerIsArcCentre(record, i - 1)) {
            ConnCrnDelete(record, i - 1, 1);
            // Steps back because the deletion moved the later corners down by one.
            i = std::max(1, i - 1);
            continue;
        }
        ++i;
    }
    for (int32_t i = 0; i + 2 < connCorners(record); ++i) {
        const int32_t c = i + 1;
        if (!cornerIsArcCentre(record, c))
            continue;
        const int32_t cx = cornerX(record, c), cy = cornerY(record, c);
        const int32_t toStart = DistPointPoint(cx, cy, cornerX(record, i), cornerY(record, i));
        const int32_t toEnd = DistPointPoint(cx, cy, cornerX(record, i + 2), cornerY(record, i + 2));
        // Radii of 100 and 104 keep the centre, 100 and 105 delete it. The index may still advance
        // after a deletion: the corner sliding into c is no centre, as the first pass left no two
        // in a row.
        if (std::abs(toStart - toEnd) > kArcRadiusSlack)
            ConnCrnDelete(record, c, 1);
        else
            cornerSet(record, c, ConnCorner::via, uint8_t(0));
    }
}

BOARDDB_API void ConnOpenEnds(void* record) {
    if (connCorners(record) >= 1 && cornerLayer(record, 0) != 0)
        stubFirstEnd(record, StubVia::Clear, false);
    // Counted again because the first stub may have added a corner. A routed two-corner route ends
    // up with four, only its middle segment still routed.
    const int32_t n = connCorners(record);
    if (n >= 2 && cornerLayer(record, n - 2) != 0)
        stubLastEnd(record, StubVia::Clear, false);
    setField(record, ConnRec::flags, uint16_t(getField(record, ConnRec::flags) | 0x101));
}

} // namespace boarddb::rec
