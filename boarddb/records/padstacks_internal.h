// What the other record modules call in the padstacks module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

void thruInit();
// Makes the layer (1..30) the padstacks' reference layer.
void ThruSetReferenceLayer(int32_t layer);
// 1 for the shapes whose four extents are equal (and for no shape), else 0.
int32_t ThruShapeIsSymmetric(int32_t shape);

} // namespace boarddb::rec
