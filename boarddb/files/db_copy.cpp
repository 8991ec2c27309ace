// Copying padstacks, footprints, obstacles and texts from one open database into another.
#include "boarddb/db_copy.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "files/files_internal.h"
#include "records/records_internal.h"

#include <cstring>
#include <string>
#include <vector>

namespace boarddb::files {
namespace {

constexpr uint8_t kObsKindNotCopied = 12;
constexpr uint8_t kTextFlagNotCopied = 0x40;

// Name ids count only within their own database, so the text is fetched there and carried across
// as a string.
std::string nameIn(uint8_t database, int32_t id) {
    const ActiveDatabaseScope scope(database);
    return NameStr(NameId(id));
}

// Scales by the conversion last set. DbCopyThru sets its own; DbCopySym, DbCopyObs and DbCopyText
// use the one in force, so a caller using them directly must first call SetDatabaseConversion.
void convert(uint8_t* r, RecField<int32_t> field) {
    setField(r, field, ScaleBase(getField(r, field)));
}

// Creates the record in the target once on layer 0, or once per target layer whose matching
// layer of the source is the record's own; the id of the last one, 0 when none.
int32_t createOnLayers(uint8_t source, uint8_t target, int32_t kind, uint8_t* r, RecField<uint8_t> layer) {
    // Read before the loop, which overwrites the layer field of the caller's record. If target
    // layers 2 and 3 both match source layer 2, a record on layer 2 is created twice and the id of
    // the one on layer 3 comes back.
    const int32_t own = getField(r, layer);
    const ActiveDatabaseScope scope(target);
    if (!kindUsable(kind))
        return 0;
    if (own == 0) {
        const int32_t id = UnionCreate(kind);
        UnionPut(kind, id, r);
        return id;
    }
    int32_t last = 0;
    for (int32_t l = 1, n = activeHeader().layerCount; l <= n; ++l) {
        // The lookup switches databases inside, and must leave the target active again for the
        // creation below.
        if (MapTargetLevToSourceLev(target, l, source) != own)
            continue;
        setField(r, layer, uint8_t(l));
        last = UnionCreate(kind);
        UnionPut(kind, last, r);
    }
    return last;
}

} // namespace
} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

// Returns the id in the target of a padstack with the given content, creating one only if needed.
// The name given may end up with a suffix, so callers must go by the id and not by the name.
int32_t DbCopyThru(uint8_t source, const void* padstack, uint8_t target, int32_t replace) {
    const ActiveDatabaseScope scope;
    const uint8_t* t = static_cast<const uint8_t*>(padstack);
    const std::string name = nameIn(source, getField(t, ThruRec::name));
    uint8_t w[ThruRec::size];
    std::memcpy(w, t, ThruRec::size);
    SetDatabaseConversion(source, target);
    SetActiveDatabase(target);
    for (int32_t l = 1, n = activeHeader().layerCount; l <= n; ++l) {
        uint8_t* pad = element(w, ThruRec::pads, l);
        // The pads are laid out anew in the target's layer order. A target layer without a
        // counterpart gets an empty pad, not the one that happened to have the same number in the
        // source.
        const int32_t s = MapTargetLevToSourceLev(target, l, source);
        if (s == 0) {
            std::memset(pad, 0, ThruPad::size);
            continue;
        }
        std::memcpy(pad, element(t, ThruRec::pads, s), ThruPad::size);
        for (int32_t e = 0; e < 4; ++e)
            convert(pad, ThruPad::extent(e));
        convert(pad, ThruPad::further);
    }
    setField(w, ThruRec::uid, 0);
    // Tries the name, then name_1, name_2 and so on. A free name gets a new padstack, and an equal
    // padstack under a taken name is reused. If VIA is taken by a different one, replace
    // overwrites it under its id, which changes it for everything that refers to it; without
    // replace, VIA_1 is tried next.
    for (int32_t k = 0;; ++k) {
        const std::string candidate = k == 0 ? name : name + "_" + std::to_string(k);
        const int32_t existing = ThruFind(candidate.c_str());
        if (existing == 0) {
            setField(w, ThruRec::name, int32_t(NameCreate(candidate.c_str())));
            const int32_t id = ThruCreate();
            ThruPut(id, w);
            return id;
        }
        if (ThruCompare(existing, w))
            return existing;
        if (replace) {
            setField(w, ThruRec::name, int32_t(NameCreate(candidate.c_str())));
            ThruPut(existing, w);
            return existing;
        }
    }
}

// Creates a new footprint at each call, even if the target has one of the same name. Padstack ids
// in the pads are copied unchanged, so they must already be ids of the target, as DbCopyFootprint
// arranges.
int32_t DbCopySym(uint8_t source, const void* footprint, uint8_t target) {
    const ActiveDatabaseScope scope;
    const uint8_t* f = static_cast<const uint8_t*>(footprint);
    const int32_t pads = getField(f, SymRec::padCount);
    // All names are collected while the source is active, since their ids mean nothing once the
    // target is.
    std::vector<std::string> pinNames;
    SetActiveDatabase(source);
    const std::string name = NameStr(NameId(getField(f, SymRec::name)));
    for (int32_t i = 0; i < pads; ++i)
        pinNames.emplace_back(NameStr(NameId(getField(element(f, SymRec::pads, i), SymPad::pinName))));
    SetActiveDatabase(target);
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize), 0);
    // Only the part in use for this number of pads is read from the caller's record; the rest of
    // the buffer stays zero.
    std::memcpy(r.data(), f, size_t(SymRec::sizeFor(pads)));
    setField(r.data(), SymRec::name, int32_t(NameCreate(name.c_str())));
    setField(r.data(), SymRec::uid, 0);
    // The source's id would point at an unrelated footprint here. With 0 the copy stands by
    // itself, as DbGarbageCollect reads this field.
    setField(r.data(), SymRec::original, 0);
    for (RecField<int32_t> field : {SymRec::centreX, SymRec::centreY, SymRec::originX, SymRec::originY})
        convert(r.data(), field);
    for (int32_t i = 0; i < pads; ++i) {
        uint8_t* pad = element(r.data(), SymRec::pads, i);
        convert(pad, SymPad::x);
        convert(pad, SymPad::y);
        setField(pad, SymPad::pinName, int32_t(NameCreate(pinNames[size_t(i)].c_str())));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

// The owner is copied unchanged, so the caller must have set it to an id of the target or to 0.
// Returns 0 when no target layer matches the obstacle's.
int32_t DbCopyObs(uint8_t source, const void* obstacle, uint8_t target) {
    std::vector<uint8_t> r(static_cast<const uint8_t*>(obstacle),
                           static_cast<const uint8_t*>(obstacle) + DbSizeOf(DbKind::Obs, obstacle));
    const std::string name = nameIn(source, getField(r.data(), ObsRec::name));
    {
        const ActiveDatabaseScope scope(target);
        setField(r.data(), ObsRec::name, int32_t(NameCreate(name.c_str())));
        setField(r.data(), ObsRec::uid, 0);
        for (RecField<int32_t> field : {ObsRec::width, ObsRec::hatchSpacing, ObsRec::clearance})
            convert(r.data(), field);
        for (int32_t i = 0, n = getField(r.data(), ObsRec::cornerCount); i < n; ++i) {
            convert(element(r.data(), ObsRec::corners, i), ObsCorner::x);
            convert(element(r.data(), ObsRec::corners, i), ObsCorner::y);
        }
        // A net id of the source would name some other net in the target, so the copy belongs to
        // none. Values of zero or less are no net ids and are kept.
        if (getField(r.data(), ObsRec::net) > 0)
            setField(r.data(), ObsRec::net, ObsRec::noNet);
        setField(r.data(), ObsRec::connFlags, 0);
    }
    // The copy held only the bytes in use; it grows, filled with zeros, to the full record size
    // before it is stored.
    r.resize(static_cast<size_t>(ObsRec::bufferSize));
    return createOnLayers(source, target, DbKind::Obs, r.data(), ObsRec::layer);
}

// Follows DbCopyObs: the owner must already be valid in the target, and 0 comes back when no layer
// matches.
int32_t DbCopyText(uint8_t source, const void* text, uint8_t target) {
    uint8_t r[TextRec::size];
    std::memcpy(r, text, TextRec::size);
    const std::string name = nameIn(source, getField(r, TextRec::name));
    {
        const ActiveDatabaseScope scope(target);
        setField(r, TextRec::name, int32_t(NameCreate(name.c_str())));
        setField(r, TextRec::uid, 0);
        for (RecField<int32_t> field :
             {TextRec::strokeWidth, TextRec::height, TextRec::x, TextRec::y, TextRec::radius})
            convert(r, field);
    }
    return createOnLayers(source, target, DbKind::Text, r, TextRec::layer);
}

// Works in the order the references need: padstacks first, so the pads can name them, then the
// footprint, then the obstacles and texts that take its new id as owner. Returns that id. The
// board's own objects come along only when fromComponent is 1 and some component uses the
// footprint.
int32_t DbCopyFootprint(uint8_t source, int32_t footprint, uint8_t target, int32_t fromComponent) {
    const ActiveDatabaseScope scope(source);
    std::vector<uint8_t> f(static_cast<size_t>(SymRec::bufferSize));
    SymGet(footprint, f.data());
    uint8_t thru[ThruRec::size];
    for (int32_t i = 0, n = getField(f.data(), SymRec::padCount); i < n; ++i) {
        uint8_t* pad = element(f.data(), SymRec::pads, i);
        SetActiveDatabase(source);
        ThruGet(getField(pad, SymPad::padstack), thru);
        // Replace is 0, so padstacks already in the target are never overwritten: an equal one is
        // shared, and a different one of the same name leads to a suffixed copy.
        setField(pad, SymPad::padstack, int16_t(DbCopyThru(source, thru, target, 0)));
    }
    const int32_t g = DbCopySym(source, f.data(), target);

    // The component search, the kind checks and the counts below all read the active database, so
    // the source has to be in force again.
    SetActiveDatabase(source);
    // Board objects land in the footprint's frame of the first component that uses it.
    int32_t dx = 0, dy = 0;
    bool boardObjects = false;
    if (fromComponent == 1) {
        if (const int32_t first = CompSymNext(0, footprint)) {
            uint8_t c[CompRec::size];
            CompGet(first, c);
            // With the component at (1000, 500), a board corner at (1200, 450) becomes (200, -50).
            dx = -getField(c, CompRec::x);
            dy = -getField(c, CompRec::y);
            boardObjects = true;
        }
    }
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    if (kindUsable(DbKind::Obs))
        for (int32_t id = 1, n = rec::kindCount(DbKind::Obs); id <= n; ++id) {
            SetActiveDatabase(source);
            UnionGet(DbKind::Obs, id, r.data());
            const int32_t owner = getField(r.data(), ObsRec::owner);
            // Obstacles of the footprint itself always qualify; those with owner 0 lie on the
            // board and need boardObjects.
            if (getField(r.data(), ObsRec::obsKind) == kObsKindNotCopied ||
                (getField(r.data(), ObsRec::flags) & ObsFlagNotCopied) ||
                !(owner == footprint || (owner == 0 && boardObjects)))
                continue;
            // The shift is in source units, so it comes before DbCopyObs scales the corners.
            // Obstacles owned by the footprint are already in its frame and are not moved.
            if (owner == 0)
                for (int32_t i = 0, m = getField(r.data(), ObsRec::cornerCount); i < m; ++i) {
                    uint8_t* c = element(r.data(), ObsRec::corners, i);
                    setField(c, ObsCorner::x, getField(c, ObsCorner::x) + dx);
                    setField(c, ObsCorner::y, getField(c, ObsCorner::y) + dy);
                }
            // Set before the copy, since DbCopyObs passes the owner through as it finds it.
            setField(r.data(), ObsRec::owner, int16_t(g));
            DbCopyObs(source, r.data(), target);
        }
    if (kindUsable(DbKind::Text))
        for (int32_t id = 1, n = rec::kindCount(DbKind::Text); id <= n; ++id) {
            // Made active at each turn, so that the read cannot fall on the target after a copy.
            SetActiveDatabase(source);
            UnionGet(DbKind::Text, id, r.data());
            const int32_t owner = getField(r.data(), TextRec::owner);
            if ((getField(r.data(), TextRec::flags) & kTextFlagNotCopied) ||
                !(owner == footprint || (owner == 0 && boardObjects)))
                continue;
            // As with obstacles, only board texts move, and still in source units; a text has a
            // single point to shift.
            if (owner == 0) {
                setField(r.data(), TextRec::x, getField(r.data(), TextRec::x) + dx);
                setField(r.data(), TextRec::y, getField(r.data(), TextRec::y) + dy);
            }
            setField(r.data(), TextRec::owner, int16_t(g));
            DbCopyText(source, r.data(), target);
        }
    return g;
}
