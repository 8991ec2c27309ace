/*
 * Takes a padstack's hole from the pad that its record keeps in the slot numbered as the drill
 * layer.
 */
#include "pcb/drill_layer.h"

#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

namespace pcb {

using namespace boarddb;

int32_t DrillLayer() {
    return LevDrillLayer();
}

PadstackHole PadstackDrill(const void* thruRecord) {
    const int32_t layer = DrillLayer();
    // Checked before indexing, since the drill layer's number may match none of the record's pad
    // slots.
    if (layer < 0 || layer >= ThruRec::layerSlots)
        return {};
    const uint8_t* pad = element(static_cast<const uint8_t*>(thruRecord), ThruRec::pads, layer);
    if (getField(pad, ThruPad::shape) == ThruShapeNone)
        return {};
    return {getField(pad, ThruPad::extent(0)), getField(pad, ThruPad::extent(2))};
}

} // namespace pcb
