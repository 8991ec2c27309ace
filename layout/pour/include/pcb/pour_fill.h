#pragma once
// The copper pour fill engine: it turns a copper pour (obstacle kind 18) or a copper area (kind 1)
// into fill copper, keeps each fill in a cache until an edit drops it, and hands the copper to
// whoever draws or writes it through two output call-backs.
//
// One model of a fill serves every caller. A fill record (`PourFillRec`) holds the fill's
// edges in its pour edge quad tree (the tree's edge pool is the record's element store):
// straight strokes and circular strokes of at most a quarter turn, each with a width; a thermal
// tie is a straight stroke with flag 0x40 drawn from its pad centre to its own end point. There
// are no other element kinds: kinds 3 and 4 of older descriptions (removed and flashed pads) are
// not made and nothing reads them. The older call names map onto this engine:
//   PourPrepare = PourCreateFill, FillRec = PourFillRec, FillElem = PourEdge,
//   PourZoneOutline = the zone outline of PourBuildZoneOutline, PourShapePad = the pad
//   isolation outline, PourZoneContains = PourWinding against an outline.
//
// Fills are a memory cache and are never saved: a loaded design is filled again when it is
// drawn, checked or asked for its connectivity through pours.
//
// A fill that fails (a broken outline, a clearance of 0, memory running out, an interrupt) is
// reported once and its record is kept with the failed mark and no copper, so repaints do not
// repeat the message; the obstacle itself is never changed. An edit that drops the fill lets
// the next display try again.

#include "pcb/pour_geometry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pcb {

inline constexpr uint16_t PourFillFilled = 0x1;
inline constexpr uint16_t PourFillPlane = 0x2;
inline constexpr uint16_t PourFillFailed = 0x4;
inline constexpr uint16_t PourFillIslandsRemoved = 0x80;
inline constexpr int16_t PourNoNet = int16_t(0x8001); // the net of a pour that has none

// Bits of the pour obstacle's flag word that the fill reads.
inline constexpr int16_t PourOptionIsolateAll = 0x20;
inline constexpr int16_t PourOptionSeedOnly = 0x40;
inline constexpr int16_t PourOptionExtentsDefine = 0x4000;
// Bits of the fill style byte.
inline constexpr uint8_t PourStyleCross = 0x2;
inline constexpr uint8_t PourStyleSolid = 0x4;

struct PourFillRec {
    PourEdgeTree index; // the fill's edges; its edge pool stays after the fill, the cells do not
    int32_t key = 0;    // unique id of the obstacle
    int16_t layer = 0;
    int16_t net = PourNoNet;
    uint32_t layerBit = 0;
    int32_t pitch = 0, gap = 0, fillWidth = 0, halfWidth = 0, clearance = 0;
    int32_t box[4] = {}; // xmin, ymin, xmax + 1, ymax + 1 of the hatch area
    int32_t strokes = 1;
    uint16_t flags = 0;
    uint8_t kind = 0;                 // 18 pour, 1 copper area
    std::vector<uint8_t> obstacle;    // the obstacle as filled, in board coordinates
    PourOutline zone;                 // the zone outline, pour units
    int32_t ties = 0, islandsDropped = 0;
};

// Creates the fill record of a pour or copper area (board coordinates) at the head of the cache.
// 0 on success; 1 after a message.
int PourCreateFill(const void* obs);
// Fills the current record (the one PourCreateFill made). 0 on success.
int PourFillZone(const void* obs, int keep);
// The copper-area fill: hatch cut to the outline, no clearance kept; joins touching objects
// of the area's net in the subnet table.
int CopperAreaFill(const void* obs);

PourFillRec* PourCacheFind(int32_t key);
const std::vector<PourFillRec*>& PourCacheList();
// Drops every fill and the pour check markers that are not known good; rebuilds the plane and net
// connectivity. Returns the rebuild's result.
int PourCacheClear();
int PourCacheDrop(int32_t key);
int PourDropCompFills(int32_t comp);
int PourDropIfChanged(const void* obs);
// The edit hook for other objects: drops every fill on the layer (0: any) whose area the box
// (board coordinates) reaches. Returns the number dropped.
int PourDropTouching(int layer, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);

// The edit hook of the open edit level: drops the fills that its changed objects (in their old or
// new place) reach, and the fills of changed pours and of moved components. Returns the number
// dropped.
int PourDropForEdits();

using PourSegmentFn = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, void* context);
using PourArcFn = void (*)(int32_t x1, int32_t y1, int32_t cx, int32_t cy, int32_t x2, int32_t y2, int32_t radius,
                           int32_t width, void* context);
void PourSetSegmentOutput(PourSegmentFn fn, void* context = nullptr);
void PourSetArcOutput(PourArcFn fn, void* context = nullptr);
void PourPlotBegin();
void PourPlotEnd();
// Sends every copper edge of the fill to the call-backs, board coordinates.
void PourOutputFill(const PourFillRec& fill);

// Fills (when no fill is cached) and outputs one pour / copper area. 0 when output or not the
// kind; 1 when no fill could be made (interrupted set when the user interrupted).
int drawfillzone(const void* obs, int* interrupted);
int drawfillarea(const void* obs, int* interrupted);
// Drops every fill and fills every pour and copper area again without output; 1 when memory ran out.
// What the fills joined is consolidated at the end, so the connections through pours are marked
// joined as the refill finds them.
int PourRefillAll();
// The same without dropping the fills, only when connections through pours are on and not every
// pour is filled yet.
int PourRefillIfNeeded();
// The pour dumps of the regression runs: "allpours.txt" naming each cached fill's "pour<n>.txt",
// which lists its strokes as PourFillDump does. 1 after a message when a file cannot be written.
int PourDumpAll(const std::filesystem::path& folder);
// Every pour and copper area of the board in board coordinates; stops when the call-back says so.
using PourObsFn = bool (*)(const void* obs, void* context);
bool PourObsForEach(PourObsFn fn, void* context);

// Shows a message (suppressed in batch runs) and keeps it for the tests.
void PourMessage(const std::string& text);
const std::vector<std::string>& PourMessages();
void PourMessagesClear();

// Limits that stand in for memory running out (0: none), for tests.
struct PourLimits {
    size_t edges = 0;
};
PourLimits& pourLimits();

// The fill as text, one copper stroke a line in board coordinates:
//   "L x1 y1 x2 y2 width" for straight strokes, "T x1 y1 x2 y2 width" for thermal ties (pad
//   centre to tie end), "A x1 y1 cx cy x2 y2 radius width" for arcs.
std::string PourFillDump(const PourFillRec& fill);

// While one lives, the fills take the nets of the pins from the connections once, not once a fill:
// for a run of fills over a design that nothing changes meanwhile (an export filling every pour
// and copper area). Runs do not nest.
class PourPinNetsHold {
public:
    PourPinNetsHold();
    ~PourPinNetsHold();
    PourPinNetsHold(const PourPinNetsHold&) = delete;
    PourPinNetsHold& operator=(const PourPinNetsHold&) = delete;
};

// Installs the engine's pour services (cache clearing at loads and undo, plane regions and thermal
// reliefs for the connectivity code) (on), or takes them away (off).
void PourInstallServices(bool on = true);
// Installs the pour engine's whole-board services (pour_runs.h: refills, the pour check's report,
// the pour listing) for the engine (on), or takes them away (off).
void installPourRunServices(bool on = true);

} // namespace pcb
