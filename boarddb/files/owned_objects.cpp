/*
 * Compares, lists, deletes and copies obstacles and texts according to the object that owns them.
 * Copying is the main path: copyObjectToOwner rewrites the owner in a private copy, and
 * findSameObject then walks that owner's list from ownedIds and compares with sameObstacle or
 * sameText. A new record is created only when nothing matches, so repeating a copy adds no
 * duplicate. Functions that take a kind expect obstacles or texts, and treat whatever is not an
 * obstacle as a text.
 */
#include "files/owned_objects.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/memory.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/union_access.h"
#include "files/files_internal.h"
#include "records/records_internal.h"

#include <cstring>
#include <vector>

namespace boarddb::files {
namespace {

// Flag bits outside the mask do not make two obstacles different: 0x87 and 0x86 both give 0x86
// under it and so compare equal.
constexpr int16_t kObsSameFlags = 0xF86;
constexpr uint8_t kTextSameFlags = 0x41;
constexpr uint8_t kTextTypeNoString = 2;

template <class T> bool sameAt(const uint8_t* a, const uint8_t* b, RecField<T> f) {
    return getField(a, f) == getField(b, f);
}

RecField<int16_t> ownerField(int32_t kind) {
    return kind == DbKind::Obs ? ObsRec::owner : TextRec::owner;
}

} // namespace

// Erasing is not part of this test, so deleteOwnedObjects checks for it separately.
bool kindUsable(int32_t kind) {
    const rec::KindAccess access = rec::kindAccess(kind);
    return access.get && access.put && access.create;
}

bool sameObstacle(const uint8_t* a, const uint8_t* b) {
    if (!sameAt(a, b, ObsRec::owner) || !sameAt(a, b, ObsRec::width) || !sameAt(a, b, ObsRec::hatchSpacing) ||
        !sameAt(a, b, ObsRec::layer) || !sameAt(a, b, ObsRec::obsKind) || !sameAt(a, b, ObsRec::fillStyle) ||
        !sameAt(a, b, ObsRec::setting35) || !sameAt(a, b, ObsRec::net) || !sameAt(a, b, ObsRec::connFlags) ||
        !sameAt(a, b, ObsRec::setting44) || !sameAt(a, b, ObsRec::clearance) ||
        !sameAt(a, b, ObsRec::cornerCount))
        return false;
    if ((getField(a, ObsRec::flags) & kObsSameFlags) != (getField(b, ObsRec::flags) & kObsSameFlags))
        return false;
    // The corner counts were found equal above, so one bound serves both records.
    for (int32_t i = 0, n = getField(a, ObsRec::cornerCount); i < n; ++i) {
        const uint8_t* ca = element(a, ObsRec::corners, i);
        const uint8_t* cb = element(b, ObsRec::corners, i);
        // Position and width, then the flags and what follows them; not the via and layer bytes.
        if (std::memcmp(ca, cb, ObsCorner::via.offset) != 0 ||
            std::memcmp(ca + ObsCorner::flags.offset, cb + ObsCorner::flags.offset,
                        ObsCorner::size - ObsCorner::flags.offset) != 0)
            return false;
    }
    return true;
}

bool sameText(const uint8_t* a, const uint8_t* b) {
    if (!sameAt(a, b, TextRec::owner) || !sameAt(a, b, TextRec::strokeWidth) ||
        !sameAt(a, b, TextRec::height) || !sameAt(a, b, TextRec::radius) ||
        !sameAt(a, b, TextRec::rotation) || !sameAt(a, b, TextRec::charWidth) ||
        !sameAt(a, b, TextRec::charRotation) || !sameAt(a, b, TextRec::layer))
        return false;
    if ((getField(a, TextRec::flags) & kTextSameFlags) != (getField(b, TextRec::flags) & kTextSameFlags))
        return false;
    // One text of this type is enough to skip the string, so it matches any text whose other
    // compared fields agree.
    if (getField(a, TextRec::textType) == kTextTypeNoString ||
        getField(b, TextRec::textType) == kTextTypeNoString)
        return true;
    // The comparison stops at the terminator, so leftover bytes behind a shorter string do not
    // count, and the field size bounds it when there is no terminator.
    return strncmp(reinterpret_cast<const char*>(bytesAt(a, TextRec::text)),
                   reinterpret_cast<const char*>(bytesAt(b, TextRec::text)), TextRec::text.size) == 0;
}

std::vector<int32_t> ownedIds(int32_t kind, int32_t owner) {
    const bool obs = kind == DbKind::Obs;
    // The sign of the owner picks the list: 0 starts the board's, 12 starts that of footprint 12,
    // and -5 starts that of component 5, whose id is passed as 5.
    int32_t id = owner == 0  ? (obs ? ObsBoardFirst() : TextBoardFirst())
                 : owner > 0 ? (obs ? ObsSymFirst(owner) : TextSymFirst(owner))
                             : (obs ? ObsCompFirst(-owner) : TextCompFirst(-owner));
    std::vector<int32_t> ids;
    // An owner cannot have more objects than the kind has in total, so the count ends the walk
    // even if the links form a loop.
    for (; id > 0 && int32_t(ids.size()) < rec::kindCount(kind); id = obs ? ObsNext(id) : TextNext(id))
        ids.push_back(id);
    return ids;
}

int32_t findSameObject(int32_t kind, const uint8_t* record) {
    if (!kindUsable(kind))
        return 0;
    const auto same = kind == DbKind::Obs ? sameObstacle : sameText;
    const RecField<int16_t> owner = ownerField(kind);
    // Only objects of the same owner can be the same: its list holds them (a pass over every
    // object made copying a footprint's graphics to each of its components quadratic).
    std::vector<uint8_t> other(static_cast<size_t>(UnionBufferSize));
    int32_t found = 0;
    for (int32_t id : ownedIds(kind, getField(record, owner))) {
        // The list need not be in id order, and the lowest match is wanted. For a list 9, 4, 6 of
        // identical objects, 9 is found, 4 replaces it, 6 is skipped without being read, and 4 is
        // returned.
        if (found != 0 && id > found)
            continue;
        UnionGet(kind, id, other.data());
        if (getField(other.data(), owner) == getField(record, owner) && same(other.data(), record))
            found = id;
    }
    return found;
}

void deleteOwnedObjects(int32_t owner) {
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    for (int32_t kind : {DbKind::Obs, DbKind::Text}) {
        if (!kindUsable(kind) || !rec::kindAccess(kind).erase)
            continue;
        // The walk goes over all ids instead of the owner's list, so deleting cannot disturb a
        // list being followed. Going downwards keeps the ids still to be visited below the one
        // just deleted.
        for (int32_t id = rec::kindCount(kind); id >= 1; --id) {
            UnionGet(kind, id, r.data());
            if (getField(r.data(), ownerField(kind)) == owner)
                UnionDelete(kind, id);
        }
    }
}

void copyObjectToOwner(int32_t kind, const uint8_t* record, int32_t owner) {
    std::vector<uint8_t> copy(record, record + DbSizeOf(kind, record));
    // The record is copied at its own size and then widened to the full union buffer size, which
    // leaves the caller's record unchanged.
    copy.resize(size_t(UnionBufferSize));
    // The new owner must be in place before the search, because findSameObject takes the list to
    // look through from the record itself.
    setField(copy.data(), ownerField(kind), int16_t(owner));
    if (findSameObject(kind, copy.data()) != 0)
        return;
    if (kind == DbKind::Obs) {
        // The copy must not carry the name and unique id of its source. Neither field takes part
        // in the comparison above, so clearing them here does not affect the search for
        // duplicates.
        setField(copy.data(), ObsRec::name, -1);
        setField(copy.data(), ObsRec::uid, 0);
    } else {
        setField(copy.data(), TextRec::name, -1);
        setField(copy.data(), TextRec::uid, 0);
    }
    UnionPut(kind, UnionCreate(kind), copy.data());
}

void copyFootprintTextsToComponents() {
    if (!kindUsable(DbKind::Text))
        return;
    // The count is taken before any copy is made. The copies belong to components and have
    // negative owners, so the scan has no need to reach them.
    const int32_t texts = rec::kindCount(DbKind::Text);
    uint8_t text[TextRec::size];
    for (int32_t c = 1, n = activeHeader().compCount; c <= n; ++c) {
        uint8_t comp[CompRec::size];
        CompGet(c, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        // Owner 0 means the board, so without this test a component with no footprint would
        // receive copies of the board's texts.
        if (fp == 0)
            continue;
        for (int32_t t = 1; t <= texts; ++t) {
            UnionGet(DbKind::Text, t, text);
            // For component 5 with footprint 12, a text owned by 12 is copied with owner -5.
            if (getField(text, TextRec::owner) == fp)
                copyObjectToOwner(DbKind::Text, text, -c);
        }
    }
}

} // namespace boarddb::files
