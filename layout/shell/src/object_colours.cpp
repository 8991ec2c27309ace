#include "pcb/shell/object_colours.h"

#include "pcb/commands.h"

#include "boarddb/colour_rules.h"
#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"

#include <cstdint>

namespace pcb {

using boarddb::ColorRec;

namespace {

// Whether the active design has a colour rule of a class (any class but the layers' own with
// `anyButLayers`).
bool hasColourRule(uint8_t objectClass, bool anyButLayers = false) {
    DbRec h;
    DbGet(&h);
    uint8_t rule[ColorRec::size] = {};
    for (int id = 1; id <= h.colourCount; ++id) {
        DbColorGet(id, rule);
        const uint8_t c = boarddb::getField(rule, ColorRec::objectClass);
        if (anyButLayers ? c != boarddb::ColorClassLayerDefault : c == objectClass)
            return true;
    }
    return false;
}

void addRule(uint8_t objectClass, uint32_t value, uint8_t layer = 0) {
    uint8_t r[ColorRec::size] = {};
    boarddb::setField(r, ColorRec::objectClass, objectClass);
    boarddb::setField(r, ColorRec::layer, layer);
    boarddb::setField(r, ColorRec::value, value);
    DbColorPut(DbColorCreate(), r);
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
    if (!hasColourRule(0, true)) {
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
            addRule(d.objectClass, d.value);
            ++added;
        }
    }
    // Without a highlight rule the layers' own colours are the highlight, and a selection or a
    // probed part would look as it does unselected: white, the views' default highlight.
    if (!hasColourRule(boarddb::ColorClassHighlight)) {
        addRule(boarddb::ColorClassHighlight, 0xFFFFFF, ColorRec::everyLayer);
        ++added;
    }
    if (added)
        DbColorSort();
    // Nothing the designer did: the design is as unchanged as it was.
    DbGet(&h);
    h.modified = modified;
    DbPut(&h);
    return added;
}

} // namespace pcb
