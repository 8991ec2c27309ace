// What the other record modules call in the padstacks module.
#pragma once

#include "boarddb/thru_rec.h"

#include <cstdint>

namespace boarddb::rec {

void thruInit();
// Makes the layer (1..30) the padstacks' reference layer.
void ThruSetReferenceLayer(int32_t layer);
// 1 for the shapes whose four extents are equal (and for no shape), else 0.
int32_t ThruShapeIsSymmetric(int32_t shape);
// The pads of the padstack on layers 1..upTo as ThruGetLev gives each, into pads[1..upTo].
void thruGetLevels(int32_t id, int32_t upTo, uint8_t (*pads)[ThruPad::size]);

} // namespace boarddb::rec
