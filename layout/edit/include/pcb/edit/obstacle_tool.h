#pragma once
// The obstacle tool (34398): picks (nearest, by drag box, through Select Next), new obstacles,
// copies, drags, turns, mirrors, layer changes and deletions of obstacles, each edit one level
// of the working set; a held obstacle picked with the follow flag on goes to the vertex editing
// of its outline (vertex_tool.h). Its picks also serve the dimension and block tools.

#include "pcb/edit/edit_context.h"

#include <cstdint>

namespace pcb {

int ObstacleSelectTool(int command);
int obstacleCallback(int command);

// 1 picked, 0 nothing (with the pick test flag set: 1 when an obstacle lies under the pointer,
// nothing selected).
int obstaclePickNearest();
int obstacleSelectInBox(int withComponents);
void obstacleSelect(int id);
// Select Next's obstacle: selected and held as a pick of the tool holds it.
void obstacleSelectNext(int id);
// Appends the obstacles near the pointer to the Select Next list of obstacles; 1 when any.
int obstacleGatherCandidates();
void obstacleNew(int form);
int obstacleEnsureSelection();
void obstacleCopy();
void obstacleDelete();
int obstacleDrag();
void obstacleRotate();
void obstacleMirror(int swapLayer);
int obstacleSetLayer(int layer);
void obstacleFinish();
// A new copper pour without a net (the entry at `position`) would be poured for no net: when its
// outline closes its property sheet opens on it for the net. OK keeps what the sheet set, Cancel
// leaves the pour without a net. Not in the footprint editor (a footprint's pour takes the net
// of its part's pin). 1 when the sheet was taken.
int obstacleAskPourNet(int32_t position);
void obstacleRememberTemplate();
// The marks of changed copper pours and areas of the working set dropped from the fill cache.
int obstaclePoursChanged();

struct ObstacleToolState {
    int16_t templateId = 0;
    // The obstacle kind of a new shape of the tool as the designer chose it (Copper Pour, Board
    // Outline, ...); -1 when the tool was chosen without one, and the template decides.
    int toolKind = -1;
    edit::Point anchor;
    int32_t pickTest = 0; // only ask whether an obstacle lies under the pointer
};
ObstacleToolState& obstacleToolState();

// Coordinates beyond this reach are refused (the record files hold no more).
inline constexpr int64_t WorkspaceReach = int64_t(1) << 30;
// Whether every corner of an outline lies inside the workspace.
bool outlineInWorkspace(const uint8_t* obstacle);

} // namespace pcb
