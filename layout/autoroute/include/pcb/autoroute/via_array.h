#pragma once
// Via arrays: free vias of one net placed on a pitch over a rectangle or a copper area (via
// stitching), each kept only where its pads touch nothing but the array's net, it keeps the via
// spacing to the vias placed before it and, in an area, it lies inside the area's outline by the
// edge margin.

#include <cstdint>

namespace pcb {

// The free-via matrix settings in base units, as the stitching reads them.
struct FreeViaMatrix {
    int32_t xPitch = 0, yPitch = 0;
    int32_t tolerance = 0; // q: the edge margin is spacing - q, the outline band spacing + q
    int32_t spacing = 0;   // h: via to copper edge
    int16_t footprint = 0; // the free-via footprint
    int16_t group = 0;
    int16_t net = 0;
    int32_t lock = 0;          // new vias get lock flag 0x10
    int32_t peripheryOnly = 0; // the outline switch
};
FreeViaMatrix& freeViaMatrix();

// Places the array over the rectangle (area 0) or over the copper area obstacle `area` inside
// the rectangle; the vias go into the open working-set level as new components. The number of
// free vias added, 0 on an interrupt (the caller drops the level).
int ViaArrayFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t area);
// Creates one free via at (x, y) in the working set when its place is acceptable. `name` (at
// least 32 bytes) holds the last name given ("" for none) and receives the new one; `index` is
// the component number to use. 1 when created.
int ViaArrayAddOne(char* name, int32_t index, int32_t x, int32_t y, int32_t area);

} // namespace pcb
