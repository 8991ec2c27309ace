#pragma once
// The object block map: per routing layer a grid of blocks one routing grid wide, each holding
// up to four object indices of the router object list or merged entries standing for a net,
// and the gathering of candidate objects near a segment.

#include <array>
#include <cstdint>
#include <vector>

namespace pcb {

inline constexpr int kObjListMax = 1000;

struct ObjList {
    int32_t merged = 0;
    int16_t count = 0;
    std::array<int16_t, kObjListMax> index{};
    uint32_t seen = 0;
};
void ObjListClear(ObjList& list);
void ObjListAdd(ObjList& list, int index);

using BlockCell = std::array<int16_t, 4>;

int BlockMapAlloc();
void BlockMapClear();
void BlockCellGet(int32_t x, int32_t y, int layer, ObjList* out);
const BlockCell* blockCellAt(int col, int row, int layer);
// The first block of a row (blockColumns() of them follow), null outside the map.
const BlockCell* blockRowAt(int row, int layer);
void BlockGatherSeg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t dist, ObjList* out);
void BlockGatherRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t dist, ObjList* out);
void BlockMarkBox(int index, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t radius, int mode);
void BlockMarkSeg(int index, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t halfWidth, int mode);
// The inside of a filled obstacle, row of cells by row of cells: each span runs from x1 to x2 on
// the row whose cells lie at y. The maze's cells of the spans (MarkSpan) and the blocks under
// them, each block once; mode 2 erases (cells are given back as their blocks empty). With
// `routedLayersOnly` the layers the router does not route on are passed over.
struct BlockSpan {
    int32_t y, x1, x2;
};
void BlockMarkSpans(int index, const std::vector<BlockSpan>& spans, int layer, int mode, bool routedLayersOnly);
void BlockMarkArc(int index, const int32_t box[4], int layer, int32_t halfWidth, int mode);
// Removes every slot that holds a connection entry's index (MapEraseConns).
void BlockEraseConnections();
int blockColumns();
int blockRows();

} // namespace pcb
