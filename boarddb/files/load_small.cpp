// The reader's steps for notes, colour rules, attributes, reports, DRC errors, apertures, pin
// maps and extended records.
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/color_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/error_rec.h"
#include "boarddb/errors.h"
#include "boarddb/ext_rec.h"
#include "boarddb/note_rec.h"
#include "boarddb/notes.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/union_access.h"
#include "files/design_loader.h"
#include "files/files_internal.h"
#include "files/v7_records.h"
#include "records/records_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace boarddb::files {
namespace {

// The attribute keys a merge takes from the other file.
constexpr uint8_t kMergedAttrKeys[] = {2, 7, 12, 16, 18, 20};

// These three fields act as the key of a colour rule. Two records that agree on them count as one
// rule even when their other bytes differ, which lets onColour replace a rule instead of adding a
// second.
bool sameColourRule(const uint8_t* a, const uint8_t* b) {
    return getField(a, ColorRec::objectClass) == getField(b, ColorRec::objectClass) &&
           getField(a, ColorRec::subKind) == getField(b, ColorRec::subKind) &&
           getField(a, ColorRec::layer) == getField(b, ColorRec::layer);
}

} // namespace

// Logs a kind once per loader: the first call sets its flag and later calls return early. A kind
// outside the flag table is ignored without a message, and the range test must come before the
// indexing.
void DesignLoader::noteUnserved(int32_t kind) {
    if (kind < 0 || kind >= int32_t(reportedUnserved_.size()) || reportedUnserved_[size_t(kind)])
        return;
    reportedUnserved_[size_t(kind)] = true;
    LogStrStr("Records of a kind this library does not keep were left out: kind ",
              std::to_string(kind).c_str());
}

// Both accessors are tested before UnionCreate runs, so a kind that cannot be written leaves no
// empty new record behind.
void DesignLoader::addGeneric(int32_t kind, const void* record) {
    const rec::KindAccess access = rec::kindAccess(kind);
    if (!access.create || !access.put) {
        noteUnserved(kind);
        return;
    }
    UnionPut(kind, UnionCreate(kind), record);
}

void DesignLoader::onNote(const uint8_t* r, int32_t length) {
    // The note need not end in a zero byte, so the scan is bounded by the length read. A negative
    // length becomes 0 first; cast directly to size_t it would turn into a huge bound.
    const size_t n = strnlen(reinterpret_cast<const char*>(r), size_t(std::max(length, 0)));
    if (length > NoteRec::maxSize || n > size_t(NoteRec::maxLength))
        throw LoadFailure{kLoadBadNote};
    NoteCreate(std::string(reinterpret_cast<const char*>(r), n).c_str());
}

// Stores a colour rule, or drops it when its layer has no place in the active design. In a merge a
// layer other than 0 is renumbered through mapLayer, and a negative result drops the rule. In a
// plain load a layer above the design's layer count drops it: with 4 layers, a rule for layer 6 is
// left out. The value everyLayer skips both tests.
void DesignLoader::onColour(uint8_t* r) {
    const uint8_t layer = getField(r, ColorRec::layer);
    if (layer != ColorRec::everyLayer) {
        if (merge_) {
            if (layer != 0) {
                const int32_t d = mapLayer(layer);
                if (d < 0)
                    return;
                setField(r, ColorRec::layer, uint8_t(d));
            }
        } else if (layer > activeHeader().layerCount) {
            return;
        }
    }
    const rec::KindAccess access = rec::kindAccess(DbKind::Color);
    if (access.get && access.put) {
        uint8_t own[ColorRec::size];
        // Ids run from 1 to the count. A stored rule with the same key is overwritten in place, so
        // its id and the number of rules stay as they were. This has to follow the renumbering
        // above, because the stored rules use the design's own layers.
        for (int32_t id = 1, n = activeHeader().colourCount; id <= n; ++id) {
            UnionGet(DbKind::Color, id, own);
            if (sameColourRule(own, r)) {
                UnionPut(DbKind::Color, id, r);
                return;
            }
        }
    }
    addGeneric(DbKind::Color, r);
}

void DesignLoader::onAttribute(uint8_t* r) {
    // The conversion comes first because everything after it reads the record at the AttrRec
    // offsets.
    if (old_)
        attrFromV7(r);
    takeExpectedNames(DbKind::Attr, r, AttrRec::size);
    if (merge_) {
        const uint8_t key = getField(r, AttrRec::key);
        if (std::find(std::begin(kMergedAttrKeys), std::end(kMergedAttrKeys), key) ==
            std::end(kMergedAttrKeys))
            return;
        std::memset(bytesAt(r, AttrRec::reserved12), 0, 1);
        const struct {
            RecField<uint8_t> kind;
            RecField<int16_t> id;
        } refs[] = {{AttrRec::majorKind, AttrRec::majorId}, {AttrRec::minorKind, AttrRec::minorId}};
        // Both ends of the attribute hold ids from the other file, so each is translated by the
        // map of its own kind. Ids of kinds without a case here stay as they are.
        for (const auto& ref : refs) {
            const int32_t id = getField(r, ref.id);
            switch (getField(r, ref.kind)) {
            case DbKind::Lev:
                if (const int32_t d = mapLayer(id); d >= 0)
                    setField(r, ref.id, int16_t(d));
                break;
            case DbKind::Thru:
                setField(r, ref.id, int16_t(mapId(thruMap_, id)));
                break;
            case DbKind::Sym:
                setField(r, ref.id, int16_t(mapId(symMap_, id)));
                break;
            case DbKind::Comp:
                setField(r, ref.id, int16_t(mapId(compMap_, id)));
                break;
            case DbKind::Net:
                setField(r, ref.id, int16_t(mapId(netMap_, id)));
                break;
            default:
                break;
            }
        }
    }
    // The bytes are copied into the loader's own list, so the caller's buffer can be reused before
    // putDeferredAttributes stores them.
    attributes_.emplace_back(r, r + AttrRec::size);
}

// The attributes go in after every other record, last first: the attribute search lists the
// newest first, so the design lists them in the order the file has them.
void DesignLoader::putDeferredAttributes() {
    // With A, B, C in the file, C is put first and A last, so a newest-first search gives A, B, C.
    for (auto it = attributes_.rbegin(); it != attributes_.rend(); ++it)
        AttrPut(it->data());
    attributes_.clear();
}

void DesignLoader::onReport(uint8_t* r) {
    takeNames(DbKind::Rpt, r, ReportRec::size, 1, kLoadBadReportNames);
    addGeneric(DbKind::Rpt, r);
}

void DesignLoader::onError(uint8_t* r) {
    takeExpectedNames(DbKind::Error, r, ErrorRec::size);
    addGeneric(DbKind::Error, r);
}

void DesignLoader::onAperture(uint8_t* r) {
    addGeneric(DbKind::App, r);
}

void DesignLoader::onPinMap(uint8_t* r) {
    // The names are taken before the component test, so this step also runs for an entry that is
    // then left out.
    takeExpectedNames(DbKind::PinMap, r, PinMapRec::size);
    // An entry that names no component is left out; the rest of the file is good.
    if (getField(r, PinMapRec::componentUid) == 0) {
        LogStrStr("A pin map entry without its component was left out of", path_.c_str());
        return;
    }
    if (const rec::PinMapAccess* access = rec::pinMapAccess())
        access->put(r);
    else
        noteUnserved(DbKind::PinMap);
}

void DesignLoader::onExtended(uint8_t* r, int32_t length) {
    // Only a record whose own length is the length read can be kept as it is.
    if (length < ExtRec::headerSize || getField(r, ExtRec::length) != length) {
        // The header size is tested first, since a shorter record would not hold the whole header
        // that the length field is read from.
        noteUnserved(DbKind::Extended);
        return;
    }
    takeExpectedNames(DbKind::Extended, r, length);
    PutExtendedRecord(r);
}

} // namespace boarddb::files
