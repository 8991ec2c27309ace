#pragma once
// The block tool (44038): a group of components, tracks, obstacles and texts chosen by a box,
// a drawn outline or the whole design becomes a reuse block of the database under one master
// component, is moved, turned, locked or deleted as one, and is dropped back as ordinary
// objects with the connectivity rebuilt. The design's undo file brackets the whole operation,
// so one undo takes it back. Block membership picking (Shift or Ctrl click while a block is
// held) adds or takes out one object.

#include "pcb/edit/edit_context.h"

#include <cstdint>
#include <vector>

namespace pcb {

int BlockSelectTool(int command);
int blockCallback(int command);
int blockOutlineCallback(int command);
int blockOutlineObstacle(int op);
int blockFromOutline();
int blockFromBox();
int blockFromDesign();
void blockRotate();
// Deletes what the block holds (the parts when the block is dropped, through the board edits'
// hook when there is one).
bool blockDelete();
// The board edits' part delete, run by the block's Delete on the parts it takes once the block is
// dropped back (their connections end on them again), before anything of theirs goes: their pins leave their
// nets, the connections across each pin joined, so the pins left keep their connections. 1 done; 0 refused
// (with a message). Without it (the edit tools alone) the connections of deleted parts go with them.
using BlockComponentDelete = int (*)(const std::vector<int>& comps);
void setBlockComponentDelete(BlockComponentDelete hook);
void blockFinish();
void blockAbandon();
void blockLockTracks();
// In every connection of the working set two unrouted segments in a row become one.
void blockMergeUnrouted();
// The nets of the connections the working set holds (not deleted), in order.
std::vector<int> blockNetsHeld();

struct BlockState {
    int16_t outlineId = 0;
    int moved = 0;
    int savedMode = 0;
    edit::Point anchor;
    bool installed = false;
    bool drawn = false;
    std::vector<int> deleting; // the parts of a Delete, taken when the block is dropped
};
// The held block's master: the highest component that holds a block (its current copy); 0
// when none does.
int blockMaster();

// Membership picking.
int blockTogglePicked();
int blockPickHeldText();
int blockPickStoredText();
int blockPickHeldObstacle();
int blockPickStoredObstacle();
int blockPickHeldTrack(int* segment);
int blockPickStoredTrack(int* segment);
int32_t blockTextDistance(const void* text, int layer, int32_t x, int32_t y, int currentLayer);
int32_t blockObstacleSegmentDistance(int segment, const void* obstacle, int layer, int currentLayer,
                                     int32_t x, int32_t y);
int32_t blockTrackSegmentDistance(int segment, const void* connection, int layer, int currentLayer, int32_t x,
                                  int32_t y);
// The database's call-backs while a block is made or grows.
void blockDrawConnection(const void* connection, int32_t type);
int32_t blockPickValid(int32_t kind, const void* record, int32_t corner);

} // namespace pcb
