#pragma once
// The filtered pick of every selection tool (SELECTION_FILTER on): the Select Next lists are
// reset, each kind's collector appends the objects near the pointer (components, tracks,
// texts, error markers, obstacles) and the lists are sorted by distance. The tool then selects
// the first entry of its own list.

#include <cstdint>

namespace pcb {

// Select Next lists by kind (pcb/selection.h).
inline constexpr int ListComponents = 0, ListTracks = 1, ListTexts = 2, ListErrors = 3, ListObstacles = 4;

// Whether a pick goes through the Select Next lists: the filter is on, the footprint editor is
// closed and BESTDISTANCE is at least 1.
bool selectNextPick();
// Resets the lists and runs every collector; the result is whether `own` found any.
int gatherAllCandidates(int own);
// The id of the first entry of a list, 0 when it is empty.
int firstCandidate(int list);
// A filtered pick of a tool's own kind: gathers, selects the first of `own` and answers
// whether `own` found any.
int pickFirstCandidate(int own, void (*select)(int id));
// After objects are deleted: the Select Next lists (filter on) and, in the route mode, the
// router's object list start afresh.
void resetPickListsAfterDelete();

// The Select Next pick distance: BESTDISTANCE times 0.2 inch.
int32_t selectNextReach();

// The components offered to a filtered pick: the placement's collector when it is installed
// (cluster masters only, no unplaced parts, free vias or the stackup drawing), else every part
// whose extents hold the pointer.
int componentGatherCandidates();
using ComponentPickCollector = int (*)();
void setComponentPickCollector(ComponentPickCollector collector);
int trackGatherCandidates();

} // namespace pcb
