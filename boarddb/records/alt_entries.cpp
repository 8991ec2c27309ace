/*
 * Loads entries of the edit level by position, counted from 1, and writes them back whole: view
 * and record are changed in memory and then stored together. Flag changes take the same route, so
 * the record passes through unchanged. The walks read just the view of an entry first, and
 * altItems loads the record only when the kind fits.
 */
#include "alt_entries.h"

#include "boarddb/memory.h"

#include <algorithm>

namespace boarddb::rec {

AltItem altItem(int32_t position) {
    AltItem item;
    item.position = position;
    item.rec.resize(UnionBufferSize);
    AltLoad(position, &item.view, item.rec.data());
    return item;
}

std::vector<AltItem> altItems(int32_t kind) {
    std::vector<AltItem> out;
    for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
        AltView view;
        GetAltView(pos, &view);
        if (view.kind == kind)
            out.push_back(altItem(pos));
    }
    return out;
}

void altMark(int32_t position, uint16_t set, uint16_t clear) {
    // Reused: the load fills the entry's record, and the store takes back just that much.
    static std::vector<uint8_t> rec(UnionBufferSize);
    AltView view;
    AltLoad(position, &view, rec.data());
    // Clearing comes before setting, so a bit named in both masks ends up set.
    view.flags = uint16_t((view.flags & ~clear) | set);
    AltStore(&view, rec.data());
}

void altWrite(AltItem& item) {
    AltStore(&item.view, item.rec.data());
}

int32_t altPutMarked(int32_t kind, int32_t id, const void* record, uint16_t set, uint16_t clear) {
    const int32_t position = AltPut(kind, id, 0, record);
    altMark(position, set, clear);
    return position;
}

int32_t altHighestId(int32_t kind, bool withDeleted) {
    int32_t highest = 0;
    // At depth 0 the bound is 0, so the result is 0 without reading an entry.
    for (int32_t pos = 1, n = AltGetDepth() > 0 ? AltGetMax() : 0; pos <= n; ++pos) {
        AltView view;
        GetAltView(pos, &view);
        if (view.kind == kind && (withDeleted || !(view.flags & kAltViewDelete)))
            highest = std::max<int32_t>(highest, view.id);
    }
    return highest;
}

} // namespace boarddb::rec
