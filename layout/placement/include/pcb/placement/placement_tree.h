#pragma once
// The placement tree: a region quadtree over the board holding the extents of every obstacle
// that matters to placement (board-level ones and those of every placed component, moved to the
// component's place), with the exact conflict test of two obstacles (outlines crossing or held
// inside one another, and the rules of heights, groups and insertion outlines) and of a whole
// component. One tree per process, built on demand, reading records through the edit store so
// that edits not yet installed are seen.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pcb::placement {

// (component id, obstacle id) pairs of a query, at most 1000; component 0 is the board.
struct GatherPair {
    int16_t comp = 0, obs = 0;
    friend bool operator==(const GatherPair&, const GatherPair&) = default;
};
using GatherList = std::vector<GatherPair>;
inline constexpr size_t MaxGather = 1000;

// 0 ignored, 1 blocking, 2 enclosing.
int obsPlaceClass(int kind);

void PlTreeInit();
void PlTreeClose();
int PlTreeIsOpen();
// Enters (erase 0) or removes (erase 1) the entries of a component (kind 10) or an obstacle (13).
void PlTreeMap(int kind, int32_t id, const uint8_t* record, int erase);
// Brings the tree in step with the objects of the edit levels from `fromDepth` up (install 0),
// or takes them back (1); -1 is the current level.
void PlTreeMapAlt(int undo, int fromDepth = -1);
// Takes the objects of the deepest edit level out again and restores their previous state.
void PlTreeUnmapLast();
void PlTreeGather(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int layer, GatherList& list);
void mapObsInstance(int32_t comp, int32_t obs, const uint8_t* placedObs, int erase);
// 0 no conflict (also for a clustered or unplaced component), -1 the component's own footprint
// holds an enclosing obstacle, else the id of a conflicting obstacle (the last found).
int16_t PlTreeTestComp(int32_t comp, const uint8_t* record, GatherList* conflicts);
// 1 when the two obstacles do not conflict; the own obstacle is placed already.
int testObsObs(const uint8_t* compRecord, const uint8_t* ownObs, int32_t otherComp, int32_t otherObs,
               std::vector<uint8_t>& scratch);
int testObsHeight(const uint8_t* a, const uint8_t* b);
int testObsGroup(const uint8_t* a, const uint8_t* b, int group);
// The other obstacle read and placed by its component (board coordinates).
void readPlacedObs(int32_t comp, int32_t obs, std::vector<uint8_t>& out);
void validateTree();
// The number of entries held, for the tests.
size_t PlTreeEntryCount();

} // namespace pcb::placement
