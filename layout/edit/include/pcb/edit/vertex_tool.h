#pragma once
// Shape vertex editing: the call-back that the obstacle and block tools install once one
// obstacle (entry 1 of the working set) is held. The current corner follows the pointer; clicks
// add corners, commands insert and delete corners, make arcs, move a segment, reverse the
// outline, and the finish closes the shape (asking before a shape that is not complete goes).
// Level 1 holds the committed outline, level 2 the drag in progress.

namespace pcb {

int vertexToolCallback(int command);
// Installs the call-back for the obstacle tool (34398) or the block tool (44038).
void vertexToolStart(int ownerTool);
// Starts the vertex call-back on a board outline held by the Board Outline tool: its edges move
// parallel to themselves and a corner between a horizontal and a vertical edge carries both
// edges, so the board is resized; a click, or the release of a press that carried it, drops it.
// `pressed`: the carry began with the button pressed on the outline.
void vertexResizeStart(bool pressed);
// Finishes the shape (command 30268); the out flags say whether it was finished or deleted.
void UaVertex(int* finished, int* deleted);

struct VertexToolState {
    bool arcMode = false, segmentMode = false, arcRemoved = false;
    int ownerTool = 0;
    int dragCorner = 0;   // the current corner as the drag in progress has it
    bool resize = false;  // the outline is resized by its edges and corners
    bool pressed = false; // the resize began with a press not yet released
};

} // namespace pcb
