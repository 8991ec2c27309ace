/*
 * Maps a record kind to the offsets of its name id fields, without reading the ids themselves. The
 * order of each list is the order of the Name records in the file, so reordering entries changes
 * the file format. Where a record holds a run of elements, its own count field decides how many
 * offsets follow.
 */
#include "files/record_names.h"

#include "boarddb/attr_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/error_rec.h"
#include "boarddb/ext_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>

namespace boarddb::files {
namespace {

// Both offsets add up to one from the start of the record: an element at byte 100 with a field at
// 8 gives 108.
RecField<int32_t> inElement(RecArray array, int32_t index, RecField<int32_t> field) {
    return {array.at(index) + field.offset};
}

} // namespace

void recordNameFields(int32_t kind, const uint8_t* r, int32_t length, NameFields& out) {
    out.clear();
    switch (kind) {
    case DbKind::Lev:
        out = {LevRec::name, LevRec::nickname, LevRec::libraryName};
        return;
    case DbKind::Thru:
        out = {ThruRec::name};
        return;
    case DbKind::Sym: {
        out.push_back(SymRec::name);
        // The clamp keeps the offsets inside the pad array: a negative count leaves just the
        // record's own name, a larger one stops at maxPads.
        const int32_t n = std::clamp<int32_t>(getField(r, SymRec::padCount), 0, SymRec::maxPads);
        for (int32_t i = 0; i < n; ++i)
            out.push_back(inElement(SymRec::pads, i, SymPad::pinName));
        return;
    }
    case DbKind::Pack: {
        out.push_back(PackRec::name);
        const int32_t n = std::clamp<int32_t>(getField(r, PackRec::pinCount), 0, PackRec::maxPins);
        // Gate name comes before pin name, so two pins give five fields: name, gate 0, pin 0, gate
        // 1, pin 1.
        for (int32_t i = 0; i < n; ++i) {
            out.push_back(inElement(PackRec::pins, i, PackPin::gateName));
            out.push_back(inElement(PackRec::pins, i, PackPin::pinName));
        }
        return;
    }
    case DbKind::Comp:
        out = {CompRec::name, CompRec::partName, CompRec::value};
        return;
    case DbKind::Net:
        out = {NetRec::name};
        return;
    case DbKind::Obs:
        out = {ObsRec::name};
        return;
    case DbKind::Text:
        out = {TextRec::name};
        return;
    case DbKind::Rpt:
        out = {ReportRec::output, ReportRec::colourSet, ReportRec::device, ReportRec::comment};
        return;
    case DbKind::Attr:
        out = {AttrRec::text};
        return;
    case DbKind::Error:
        out = {ErrorRec::reason};
        return;
    case DbKind::PinMap:
        out = {PinMapRec::pin, PinMapRec::originUid, PinMapRec::originPin};
        return;
    case DbKind::Extended: {
        // `length` matters for this kind alone: it sets the capacity that bounds the count.
        const int32_t n = std::clamp<int32_t>(getField(r, ExtNames::count), 0, ExtNames::capacity(length));
        for (int32_t i = 0; i < n; ++i)
            out.push_back(fieldAt<int32_t>(ExtNames::names, i));
        return;
    }
    default:
        return;
    }
}

void designNameFields(const uint8_t* header, bool v7, NameFields& out) {
    out.clear();
    // A negative count passes the min but runs no loop. Three entries give 6 fields, or 10 with
    // the four library names.
    const int32_t n = std::min<int32_t>(getField(header, DrillEntry::count), DrillEntry::maxCount);
    for (int32_t i = 0; i < n; ++i) {
        out.push_back(inElement(DrillEntry::entries, i, DrillEntry::name));
        out.push_back(inElement(DrillEntry::entries, i, DrillEntry::secondName));
    }
    if (!v7)
        for (int32_t i = 0; i < DesignLibraryNameCount; ++i)
            out.push_back(fieldAt<int32_t>(DesignLibraryNames, i));
}

} // namespace boarddb::files
