#pragma once
// What the interactive placement files share: the working set's component entries, records
// through the edit levels, the window and the workspace test.

#include "pcb/engine_state.h"

#include "boarddb/comp_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"

#include <array>
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

namespace pcb::placement {
struct PairList;
}

namespace pcb::place {

// Draws a pair list in exclusive-or fashion (twice takes it away), in placement mode only
// (place_mode.cpp).
void drawPairs(const placement::PairList& list);

using CompBuf = std::array<uint8_t, boarddb::CompRec::size>;

EngineWindow* win();
DbRec designHeader();
int32_t compCount();
bool placementMode(); // the window is in 30880 or 30840
bool routeOrArtworkMode(); // the window is in route or artwork mode

// The component entries of the working set that are not deleted, in order.
struct CompEntry {
    int32_t position = 0;
    int32_t id = 0;
    AltView view{};
};
std::vector<CompEntry> workingComps();
bool holdsFreeViasOrTestPoints();
// Whether the working set holds a part being added (a copy that follows the pointer).
bool holdsNewComponent();
CompBuf altComp(int32_t id);
// A record of any kind as the edit levels hold it (else as stored), in a buffer of `size` bytes.
std::vector<uint8_t> altRecord(int32_t kind, int32_t id, int32_t size);
void putComp(int32_t id, const CompBuf& c);
// Moves the origin and the extents by (dx, dy).
void shiftComp(CompBuf& c, int32_t dx, int32_t dy);
bool isFreeViaOrTestPoint(const uint8_t* c);
// The footprint a part's footprint derives from (parts hold private copies, a part on the bottom
// a mirrored one); parts of one base footprint may swap places.
int32_t baseFootprint(const CompBuf& c);
// The pad centres of a component as its record in the edit level places them.
std::vector<std::array<int32_t, 2>> padCentres(const uint8_t* c);
// The workspace: coordinates from -reach to reach in x and y, the reach being the largest the
// design's units hold (base units).
int64_t workspaceReach();
bool inWorkspace(int64_t left, int64_t bottom, int64_t right, int64_t top);
std::string compName(const uint8_t* c);

// Each part in no cluster, with a footprint, whose extents hold the board point (borders
// included), as the edit levels hold it.
void eachPartHolding(int32_t x, int32_t y, const std::function<void(int32_t id, const CompBuf& c)>& fn);
// The part a swap exchanges with: among the parts in no cluster whose extents hold the board
// point (borders included), one on the window's current layer wins and keeps its place; else a
// nearer centre of the extents wins, except over a part on several layers, which only a part on
// the current layer replaces. 0 when no part holds the point.
int32_t swapPartnerAt(int32_t x, int32_t y);

// The footprint copy of a part being copied is written to the design at once (the design's
// readers of footprints know stored ones only); when the copy is let go it is taken out again.
void notePendingFootprint(int32_t footprint);
// Every obstacle 1..last as the edit levels hold it, those the edit deletes left out.
void eachLiveObstacle(int32_t last, const std::function<void(int32_t id, std::vector<uint8_t>& record)>& fn);
// At a discard: the pending copy deleted again when it is still the design's last footprint
// and no stored part uses it.
void dropPendingFootprint();
// At a commit: the pending copy kept when a new part of the level uses it, else deleted.
void pendingFootprintAtCommit();

} // namespace pcb::place
