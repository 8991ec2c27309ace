#pragma once
// The painters that put one database object on the current engine view: connections (tracks,
// arcs, vias, ratsnest lines), obstacles, texts, components with their pads, DRC error
// markers, datum marks and the display grid; and the pad, drill and area painters they use.
// Each takes a drawing mode (0 XOR, 1 normal, 2 erase, 5 highlight) and chooses its colour
// from the view's tables. Records are BoardDb's byte images (conn_rec.h, obs_rec.h, ...).
//
// Damaged records (a via or pad shape outside the known ones, an obstacle type above 22, a
// footprint id out of range) are left out with a log line, never a fatal end.

#include <cstdint>
#include <vector>

namespace pcb {

// Connections.
void PaintConn(const void* conn);
int PaintConnSegs(const void* conn, int erase, int first, int last, int highlight);
void PaintConnRubber(int action, const void* conn);
void PaintVia(int highlight, int net, int padstack, int mode, int32_t x, int32_t y, int layer);

// Obstacles.
void PaintObs(const void* obs, int mode, int fromDb);
int PaintObsByType(const void* obs, int mode);
int PaintObsShape(const void* obs, int mode);

// Texts.
void PaintText(const void* text, int mode, int fromDb);
void PaintTextSegs(const void* text, int mode);

// Components.
void PaintComp(const void* comp, int id, int mode, int fromDb);
void PaintPad(int pad, int mode, const void* comp, int id);
void PaintCompAttached(const void* comp, int id, int mode, int fromDb);
void PaintCompName(const void* comp, int mode);

// Markers.
void PaintError(int mode, const void* error);
void PaintDatum(int mode, int32_t x, int32_t y, int style);
void PaintGridDots();
void PaintPoint(int32_t x, int32_t y, int baseColour);

// Pads, drills and areas. `pad` is a footprint pad (SymPad) with its board centre.
void PaintPadShape(const void* pad, const void* comp, int compId, int pin, int layer, int mode);
void PaintPadBoth(const void* comp, const void* pad, int pin, int compId);
void PaintAllPads();
void PaintPadsLayer();
void PaintDrillSymbol(int mode, int32_t y, int32_t x, int32_t halfSize, int nonPlated, int32_t colour);
void PaintPinName(int quarterTurns, const void* pad, const int32_t sides[4], int mode);
void PaintAreaHatch(const void* area, int mode);
// A fast pour's copper: its outline hatched with one-pixel lines down from left to right, six
// pixels apart, in `colour` (no fill is computed).
void PaintPourHatch(const void* pour, int32_t colour, int mode);

// The placement view's connection lines: a line that lies along a pixel row or column is moved
// across it, a step at a time, until it overlaps no line drawn before on that row or column.
struct RatsLine {
    int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    uint16_t net = 0;
    uint8_t flags = 0; // 0x20: highlighted
};
void PaintRatsOffset(const std::vector<RatsLine>& lines);
// Forgets the lines drawn (a new drawing pass starts).
void RatsOffsetFree();

// The component passes of a full paint.
void PaintCompPass();
void PaintCompLayerPass();

// The layer of a layer name looked up by name or short name ("BOT" and "BOTTOM" alike).
int bottomLayer();

} // namespace pcb
