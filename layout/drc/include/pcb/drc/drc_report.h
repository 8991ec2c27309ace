#pragma once
// How every rule check reports what it finds. A check describes the violation in the shared
// pending error (an ErrorRec image) and calls CheckAddError, which, by the check mode, makes a
// design rule error marker, only counts, or does nothing. Checks that fill a whole marker
// record themselves (silkscreen, copper obstacles, pours, placement) write it with
// DrcWriteMarker. Markers are BoardDb error records (kind 19) and are saved with the design.
//
// This header is the reporting entry for every checker, the pour checks included: it needs
// nothing but BoardDb's record layouts.

#include "boarddb/error_rec.h"

#include <bitset>
#include <cstdint>
#include <string>

namespace pcb {

// What a violation does while a check runs.
enum DrcModeValue : int {
    DrcReport = 0,    // the pending error becomes a marker
    DrcFailFast = 1,  // the check fails at once; nothing is written (the value at rest)
    DrcMarkMap = 2,   // the routing map is marked under the violation; nothing is written to the design
    DrcCountOnly = 3, // counted only
};

// Record kinds the markers name their objects by.
enum DrcObjectKind : uint8_t {
    DrcKindNone = 0,
    DrcKindComponent = 10,
    DrcKindConnection = 12,
    DrcKindObstacle = 13,
    DrcKindText = 14,
};

// Bits of the check-option word (the DRC_RULES preference).
namespace drcopt {
inline constexpr int32_t SpacingOnly = 0x1;
inline constexpr int32_t Obstacles = 0x2;
inline constexpr int32_t PlaneConnections = 0x4;
inline constexpr int32_t OffGridVias = 0x8;
inline constexpr int32_t TestPoints = 0x10;
inline constexpr int32_t PadExits = 0x20;
inline constexpr int32_t NetRules = 0x40;
inline constexpr int32_t SilkInHoles = 0x80;
inline constexpr int32_t NoDetailShapes = 0x100;
inline constexpr int32_t ViaLocations = 0x200;
// The word a spacing or connection check runs with: the detail-shapes bit kept, spacing on.
inline int32_t spacingOnly(int32_t word) {
    return (word & NoDetailShapes) | SpacingOnly;
}
} // namespace drcopt

// Bits of a marker's flag byte.
inline constexpr uint8_t DrcFlagKnownGood = 0x1;
inline constexpr uint8_t DrcFlagByCheck = 0x2;
inline constexpr uint8_t DrcFlagOnline = 0x4;

// The highest error type a marker may carry.
inline constexpr int DrcMaxErrorType = 34;

// The check state shared by every check (one per engine).
struct DrcCheckState {
    int mode = DrcFailFast;
    int16_t errorCount = 0;                     // reported since a driver last set it to 0
    uint8_t pending[boarddb::ErrorRec::size]{}; // the violation being described
    int32_t options = 0;                        // the check-option word
    bool online = false;                        // the on-line check runs (markers get DrcFlagOnline)
    bool continueAfterError = false;            // checks go on after a report
    int32_t refused = 0;                        // reports the design had no room for (marker limit)
};
DrcCheckState& drcState();

// The pending error's fields.
void DrcPendingClear();
void DrcPendingA(int32_t id, uint8_t kind, int32_t index);
void DrcPendingB(int32_t id, uint8_t kind, int32_t index);
void DrcPendingAt(int32_t x, int32_t y, int layer, int type);
void DrcPendingMeasure(int32_t measured, int32_t required);

// Reports the pending error: counts it and, in report mode, makes a marker unless a known-good
// marker names the same error or an identical marker exists (then the count is taken back).
// The arguments feed only the trace.
void CheckAddError(int x, int y, int layer);

// Writes a filled marker record: 0 when a known-good marker identifies it, when it repeats a
// marker, or when the design holds the most markers it can (that refusal is counted and
// reported once per check run); else the new marker's id. Flag bit DrcFlagByCheck is set, and
// DrcFlagOnline while the on-line check runs.
int32_t DrcWriteMarker(const void* record);

// Known-good lookups: 1 when a marker flagged known good has the same fields.
int DrcKnownGoodLayerChange(const void* error);
int DrcKnownGoodPair(int selector, const void* error);
int DrcKnownGoodVia(const void* error);
// For the marker types written outside CheckAddError (14, 15, 26, 28, 29, 32); 0 for others.
int ErrorKnownGood(const void* error);

// Deletes markers: every marker not flagged known good when all is 1, else those made by the
// checks (flag DrcFlagByCheck).
void DrcClearMarkers(int all);
// Deletes the markers of the given types that are not flagged known good (a re-check of those
// types); returns how many went.
int DrcClearMarkerTypes(const std::bitset<DrcMaxErrorType + 1>& types);

// Starts a check run: the marker index is taken afresh from the design and the count of
// refused reports is set to 0. Every run of checks (a driver, the pour check) calls it first,
// since markers may have changed since the last run (deleted, accepted as known good).
void DrcBeginRun();
// Ends a run: when reports were refused for lack of room, the user is told how many.
void DrcEndRun();

// The description of an error type (1..34) as the errors pane shows it.
std::string DrcErrorTypeText(int type);

} // namespace pcb
