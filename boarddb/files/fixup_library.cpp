// DbFixupLibrary: the opposite of the load fix-ups, for a design that is to be saved as a
// footprint library. Components' private footprints fold back into their sources unless they
// differ, the components' own graphics move to the footprints, and the board content goes.
#include "boarddb/db_copy.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/union_access.h"
#include "files/files_internal.h"
#include "files/owned_objects.h"
#include "records/records_internal.h"

#include <cstring>
#include <string>
#include <vector>

namespace boarddb::files {
namespace {

constexpr int32_t kFirstFreeSuffix = 2;
constexpr int32_t kLastFreeSuffix = 999;
constexpr size_t kLongestName = 255;

std::vector<uint8_t> footprintRecord(int32_t id) {
    std::vector<uint8_t> r(static_cast<size_t>(SymRec::bufferSize), 0);
    SymGet(id, r.data());
    return r;
}

// Gives 0 when no component uses the footprint; the callers test for that before they touch any
// objects.
int32_t firstUser(int32_t fp) {
    return CompSymNext(0, fp);
}

// The owner is negative for a component's object, positive for a footprint's and 0 for a
// standalone one: component 7 owns what holds -7, footprint 3 what holds 3.
RecField<int16_t> ownerField(int32_t kind) {
    return kind == DbKind::Obs ? ObsRec::owner : TextRec::owner;
}

// Whether every obstacle and text of the component has an identical one on the footprint.
bool componentAddsNothing(int32_t comp, int32_t fp) {
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    for (int32_t kind : {DbKind::Obs, DbKind::Text}) {
        if (!kindUsable(kind))
            continue;
        for (int32_t id = 1, n = rec::kindCount(kind); id <= n; ++id) {
            UnionGet(kind, id, r.data());
            if (getField(r.data(), ownerField(kind)) != -comp)
                continue;
            // Only the local copy changes owner, so that the search compares the object as if the
            // footprint already had it; nothing is stored here.
            setField(r.data(), ownerField(kind), int16_t(fp));
            if (findSameObject(kind, r.data()) == 0)
                return false;
        }
    }
    return true;
}

// The component's obstacles and texts become the footprint's, unless the footprint has an
// identical one (then the component's goes).
void moveObjectsToFootprint(int32_t comp, int32_t fp) {
    // comp must not be 0: -comp would then match the standalone objects, whose owner is 0, and
    // hand them all to the footprint.
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    for (int32_t kind : {DbKind::Obs, DbKind::Text}) {
        if (!kindUsable(kind))
            continue;
        // Runs downwards because ids are dense: a delete can only renumber objects that this loop
        // has already handled.
        for (int32_t id = rec::kindCount(kind); id >= 1; --id) {
            UnionGet(kind, id, r.data());
            if (getField(r.data(), ownerField(kind)) != -comp)
                continue;
            setField(r.data(), ownerField(kind), int16_t(fp));
            if (findSameObject(kind, r.data()) != 0)
                UnionDelete(kind, id);
            else
                UnionPut(kind, id, r.data());
        }
    }
}

// Compares the stored heads and the pads byte for byte. The counts are compared first, so the pad
// loop stays within both records.
bool samePads(const uint8_t* a, const uint8_t* b) {
    const int32_t n = getField(a, SymRec::padCount);
    if (n != getField(b, SymRec::padCount))
        return false;
    uint8_t ha[SymRec::storedHeadSize], hb[SymRec::storedHeadSize];
    std::memcpy(ha, a, sizeof ha);
    std::memcpy(hb, b, sizeof hb);
    // The unique ids are cleared in local copies of the heads, so they never count as a
    // difference.
    setField(ha, SymRec::uid, 0);
    setField(hb, SymRec::uid, 0);
    if (std::memcmp(ha, hb, sizeof ha) != 0)
        return false;
    // Each pad is compared only up to kept16; the bytes from there on do not count.
    for (int32_t i = 0; i < n; ++i)
        if (std::memcmp(element(a, SymRec::pads, i), element(b, SymRec::pads, i), SymPad::kept16.offset) != 0)
            return false;
    return true;
}

// Settles each copy one of two ways. One that adds nothing keeps its link to the source in the
// store, which marks it for deletion in DbFixupLibrary; one that differs is stored under a name of
// its own with the link cleared, and so stays.
void foldCopies() {
    for (int32_t id = activeHeader().footprintCount; id >= 1; --id) {
        std::vector<uint8_t> copy = footprintRecord(id);
        const int32_t source = getField(copy.data(), SymRec::original);
        if (source == 0)
            continue;
        const std::vector<uint8_t> original = footprintRecord(source);
        // Name and link are levelled in memory first, since a copy differs from its source in
        // these by nature and samePads would otherwise report a difference.
        setField(copy.data(), SymRec::name, getField(original.data(), SymRec::name));
        setField(copy.data(), SymRec::original, 0);
        const int32_t user = firstUser(id);
        if (samePads(copy.data(), original.data()) && (user == 0 || componentAddsNothing(user, source)))
            continue;
        const std::string base = NameStr(NameId(getField(original.data(), SymRec::name)));
        for (int32_t k = kFirstFreeSuffix; k <= kLastFreeSuffix; ++k) {
            const std::string candidate = base + "_" + std::to_string(k);
            // Later suffixes are never shorter, so the search can end here. A base of 253
            // characters still takes _2 (255 in all) but not _10 (256).
            if (candidate.size() > kLongestName)
                break;
            if (SymFind(candidate.c_str()) != 0)
                continue;
            setField(copy.data(), SymRec::name, int32_t(NameCreate(candidate.c_str())));
            SymPut(id, copy.data());
            // The component's graphics go to the footprint just split off, not to the source,
            // which other components may share.
            if (user != 0)
                moveObjectsToFootprint(user, id);
            break;
        }
    }
}

// Each footprint without a source takes the graphics of one component: its own first user or,
// failing that, the first user of one of its copies. This needs the links that foldCopies left in
// place.
void gatherComponentGraphics() {
    for (int32_t id = activeHeader().footprintCount; id >= 1; --id) {
        const std::vector<uint8_t> fp = footprintRecord(id);
        if (getField(fp.data(), SymRec::original) != 0)
            continue;
        int32_t user = firstUser(id);
        uint8_t head[SymRec::storedHeadSize];
        for (int32_t copy = 1, n = activeHeader().footprintCount; user == 0 && copy <= n; ++copy) {
            SymGetHeader(copy, head);
            if (getField(head, SymRec::original) == id)
                user = firstUser(copy);
        }
        if (user != 0)
            moveObjectsToFootprint(user, id);
    }
}

} // namespace
} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

// The order matters: both passes look up components and copies, so these can be deleted only
// afterwards.
void DbFixupLibrary(void) {
    foldCopies();
    gatherComponentGraphics();
    // Footprints still linked to a source go, as do free-via and test-point footprints even
    // without a link. Counting down keeps the ids still to be visited valid after a delete.
    for (int32_t id = activeHeader().footprintCount; id >= 1; --id) {
        const std::vector<uint8_t> fp = footprintRecord(id);
        if (getField(fp.data(), SymRec::original) != 0 ||
            (getField(fp.data(), SymRec::flags) & kSymKindFlags))
            SymDelete(id);
    }
    for (int32_t id = activeHeader().compCount; id >= 1; --id)
        CompDelete(id);
    for (int32_t id = activeHeader().netCount; id >= 1; --id)
        NetDelete(id);
}
