#pragma once
// What the placer's sources share: record buffers and reads through the edit store, the design
// header copy, the obstacles of a component, and the trace.

#include "pcb/placement/placer_error.h"

#include "boarddb/comp_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/memory.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pcb::placement {

// A footprint header as SymGetHeader writes it.
using SymHead = std::array<uint8_t, boarddb::SymRec::pads.offset>;
using CompBuf = std::array<uint8_t, boarddb::CompRec::size>;
using ObsBuf = std::vector<uint8_t>;

inline ObsBuf obsBuffer() {
    return ObsBuf(size_t(boarddb::ObsRec::bufferSize));
}

// The component as the edit store holds it.
CompBuf altComp(int32_t id);
void putComp(int32_t id, const CompBuf& c, int32_t tag = 0);
// The obstacle as the edit store holds it (not placed).
void altObs(int32_t id, ObsBuf& o);
// An obstacle record placed by a component's origin and rotation.
void placeObs(ObsBuf& o, const uint8_t* comp);

DbRec designHeader();
// The placement grid of the header, a zero taking the routing grid.
int32_t placeGridX(const DbRec& h);
int32_t placeGridY(const DbRec& h);

inline uint16_t compState(const uint8_t* c) {
    return boarddb::getField(c, boarddb::CompRec::state);
}
inline bool compPlaced(const uint8_t* c) {
    return !(compState(c) & CompNotPlaced);
}
inline int16_t compCluster(const uint8_t* c) {
    return boarddb::getField(c, boarddb::CompRec::cluster);
}
// Moves the origin and the extents by (dx, dy).
void shiftComp(uint8_t* c, int32_t dx, int32_t dy);
boarddb::DbBox obsBox(const uint8_t* o);
// Whether the outline is its own bounding box: all four corners of the box are corners of the
// outline and no corner lies strictly inside it.
bool obsIsRectangle(const uint8_t* o);

// The component's obstacles: its own, then its footprint's (ObsCompFirst order).
std::vector<int32_t> compObstacles(int32_t comp);

// The box a placed component covers, base units: its extents widened by every obstacle it owns
// (as BoardDb widens them when the component is put; the stored extents lag behind an obstacle
// added after the component) and by its place outlines, the footprint's among them.
boarddb::DbBox placedBox(int32_t comp, const uint8_t* c, ObsBuf& o);

// The placed components (neither free vias nor test points) as the checks of a placement see
// them, through the edit store: their boxes and sides.
struct PlacedPart {
    int32_t comp = 0;
    boarddb::DbBox box{};
    bool bottom = false;
};
std::vector<PlacedPart> placedParts(int32_t* notPlaced = nullptr);
std::vector<ObsBuf> boardOutlines();
// Whether the box lies wholly inside one of the outlines (inside everything when there is none).
bool insideOutlines(const boarddb::DbBox& b, const std::vector<ObsBuf>& outlines);
// The pairs (indices into parts) on one side whose boxes overlap.
std::vector<std::pair<size_t, size_t>> overlappingParts(const std::vector<PlacedPart>& parts);

// The number of pads of the component's package when it has one, else of its footprint.
int32_t compPinCount(const uint8_t* c);

// A debug trace line (written only while BoardDb's debug switch is on).
void trace(const char* format, ...);
std::string compName(int32_t comp);

} // namespace pcb::placement
