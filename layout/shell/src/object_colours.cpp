#include "pcb/shell/object_colours.h"

#include "pcb/commands.h"

#include "boarddb/colour_rules.h"
#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"

#include <cstdint>

namespace pcb {

using boarddb::ColorRec;

namespace {

// Whether the active design colours anything but its layers.
bool hasObjectColours() {
    DbRec h;
    DbGet(&h);
    uint8_t rule[ColorRec::size] = {};
    for (int id = 1; id <= h.colourCount; ++id) {
        DbColorGet(id, rule);
        if (boarddb::getField(rule, ColorRec::objectClass) != boarddb::ColorClassLayerDefault)
            return true;
    }
    return false;
}

} // namespace

int addDefaultObjectColours() {
    if (!designOpen())
        return 0;
    DbRec h;
    DbGet(&h);
    const auto modified = h.modified;
    // A design that never had rules gets its layer colours first.
    DbColorSort();
    int added = 0;
    if (!hasObjectColours()) {
        // What the views draw without a rule: a black background, a white grid and datum, the
        // DRC boundary hidden.
        const struct {
            uint8_t objectClass;
            uint32_t value;
        } defaults[] = {
            {boarddb::ColorClassBackground, 0x000000},
            {boarddb::ColorClassBoardEdge, ColorRec::hiddenBits | 0xFFFFFF},
            {boarddb::ColorClassDatum, 0xFFFFFF},
            {boarddb::ColorClassGrid, 0xFFFFFF},
        };
        for (const auto& d : defaults) {
            uint8_t r[ColorRec::size] = {};
            boarddb::setField(r, ColorRec::objectClass, d.objectClass);
            boarddb::setField(r, ColorRec::value, d.value);
            DbColorPut(DbColorCreate(), r);
            ++added;
        }
        DbColorSort();
    }
    // Nothing the designer did: the design is as unchanged as it was.
    DbGet(&h);
    h.modified = modified;
    DbPut(&h);
    return added;
}

} // namespace pcb
