/*
 * Writes a part's value and height as attribute records into the edit level its caller has open;
 * no level is pushed or popped here. A writer starts from a zeroed record, lets propertyKeys fill
 * in what identifies it, puts one number in the text field and hands the record to AltPut under a
 * fresh id from newAttributeId.
 */
#include "part_attributes.h"

#include "shape_records.h"

#include "pcb/dialogs/component_properties.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <cstdio>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

// The property attribute (type 22) of a part: its keys set, the rest empty.
void propertyKeys(uint8_t* attr, int16_t comp, int number) {
    setField(attr, AttrRec::key, AttrKeyUser);
    setField(attr, AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(attr, AttrRec::minorKind, uint8_t(22));
    setField(attr, AttrRec::majorId, comp);
    setField(attr, AttrRec::minorId, int16_t(number));
}

// The design's own unit attribute (key 27 of the design's units, owner 100): a long value of
// 101 or more writes heights in millimetres.
bool heightsInMillimetres(const DbRec& h) {
    if (h.flags & DbFlagMetric)
        return true;
    uint8_t attr[AttrRec::size] = {};
    // The working set is asked before the database, so an attribute changed in the open edit
    // decides; 0 from both means there is none, and heights stay in mils.
    if (AltGetAttr(27, 22, 100, 0, attr) == 0 && AttrGet(27, 22, 100, 0, attr) == 0)
        return false;
    return getField(attr, RecField<int32_t>{AttrRec::reserved12.offset}) >= 101;
}

} // namespace

void putPartValue(int16_t comp, int32_t value) {
    uint8_t attr[AttrRec::size] = {};
    propertyKeys(attr, comp, PropertyNumber("VALUE"));
    setField(attr, AttrRec::text, value);
    AltPut(DbKind::Attr, newAttributeId(), 0, attr);
}

void putPartHeight(int16_t comp, int32_t width) {
    DbRec h{};
    DbGet(&h);
    const int32_t oneDisplayUnit = UiUnitsToBase("1", 0);
    // A width of 0.25 inch ends as "250.0000000" in mils or "6.3500000" in millimetres; one at or
    // below the display unit ends as "0.0000000".
    const double inches = width > oneDisplayUnit ? width * h.inchesPerBase : 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.7f", heightsInMillimetres(h) ? inches * 25.4 : inches * 1000.0);
    uint8_t attr[AttrRec::size] = {};
    propertyKeys(attr, comp, CompHeightNumber());
    setField(attr, AttrRec::text, int32_t(NameCreate(text)));
    AltPut(DbKind::Attr, newAttributeId(), 0, attr);
}

void rewritePartHeight(int16_t comp) {
    const int number = CompHeightNumber();
    uint8_t found[AttrRec::size] = {};
    if (AltGetAttr(AttrKeyUser, DbKind::Comp, comp, number, found) == 0 &&
        AttrGet(AttrKeyUser, DbKind::Comp, comp, number, found) == 0)
        return;
    uint8_t attr[AttrRec::size] = {};
    propertyKeys(attr, comp, number);
    // The text field alone is carried over from the record found; the other numbers stay at the
    // zeros of the new buffer.
    setField(attr, AttrRec::text, getField(found, AttrRec::text));
    AltPut(DbKind::Attr, newAttributeId(), 0, attr);
}

} // namespace pcb::dialogs
