#pragma once
// The rule checks of single objects and the batch passes over the design. Every check reports
// through the pending error and CheckAddError (drc_report.h) as the check mode says. The checks
// walk the design's own objects and ask the layout quad tree (MzQTreeInit) for what lies near a
// place; they need the tree to be built.

#include <cstdint>

namespace pcb {

// Reads the design's tables again (header counts, routing layers, clearances, net spacing
// rules, the via table). Every driver and pass does so when it starts; a caller of a single
// object check does it first, and again after layers, padstacks or attributes changed.
void DrcRefresh();

// Progress of a batch pass: asked before each object with (user, code, total, current); an
// answer other than 1 stops the pass and sets `stop`, which every later loop given the same
// record honours.
struct DrcProgress {
    int (*callback)(void* user, int code, int total, int current) = nullptr;
    void* user = nullptr;
    int stop = 0;
};

// Pads and components.
int DrcCheckPad(const void* comp, int32_t compId, int pad, int net, int checkVias);
int DrcCheckComponent(int32_t compId, const void* comp, int checkVias);
int DrcPadToConnVias(int32_t compId, int pad, int net, int32_t connId);
int DrcConnEndsRule(const void* conn, int skipFirst, int last, int directions);
int PadOnLayer(int32_t compId, int pin, int layer);
int PadExitDirections(int32_t compId, int pin, int layer, int* longAxis);
int PadNeighbourSides(int32_t compId, int pad, int layer);
int SegDirection(int32_t dx, int32_t dy);

// Connections.
int ConnCheckRange(int32_t connId, const void* conn, int first, int last);
int ConnCheckEdited(int32_t connId, const void* conn, int first, int last, int skipPads, int skipViaRules);
// 1 when the net's via rule (the via padstacks its attributes name) lets it use the via.
int NetAllowsVia(int net, int via);
// Routing commands set it around their checks: vias of the connection's own net are not compared.
extern int DrcSkipSameNetVias;

// Net rules.
void DrcViaPairCheck(const void* conn, int32_t connId);
void checkNetRules(const void* conn, int32_t connId);
// The table of connection ends by pin that checkNetRules' pin test reads; rebuilt by the passes
// (and whenever the connection count changed).
void DrcPinIndexReset();

// Obstacles and texts (the placed record in board coordinates; owner the placing component or 0).
int ObsCheckSpacing(int32_t obsId, int net, int32_t owner, const void* placedObs);
int TextCheckSpacing(int32_t textId, int unused, const void* placedText);

// Batch passes; each leaves the check mode at 1.
void DrcSpacingCheck(DrcProgress* p);
void DrcOffGridPass(DrcProgress* p);
void DrcViaLocationPass(DrcProgress* p);
void DrcPadExitPass(DrcProgress* p);
void DrcNetRulesPass(DrcProgress* p);
void DrcLayerChangePass();
// A net's routed length (collinear overlapping segments of one layer counted once; layer 0: all
// layers), and the length rules of the nets (minimum, maximum, match groups; type 18). The check
// runs only with switch u (else 0).
double NetLength(int net, int layer);
int CheckMatchedLengths();
void DrcPlaneDrillCheck(DrcProgress* p);

// Silkscreen over pads and copper obstacles against connections.
void SilkOverPadCheck();
int ObsCheckNet(void* obs, int32_t obsId);

} // namespace pcb
