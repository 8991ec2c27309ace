#pragma once
// Steering (the manual route modes 30424, 30426, 30428): the maze router grows its wavefronts
// from both ends of the held stretch a little at a time in the engine's idle step; as soon as
// the pointer's cell has been reached, the path from there back to the end that reached it is
// shown, with a ratsnest line on to the other end, so the route follows the pointer round
// obstacles. A click installs the routed part (one undo level) and steering goes on with the
// rest; a layer command continues on that layer through a via at the start (30426: the path
// must reach the pointer on that layer).

namespace pcb {

// Starts steering on the held stretch with the given tool; 1 when it runs.
int SteerInit(int tool);
int SteerTool(int command);
// The idle step: the wavefronts grow by at most 100 steps.
int SteerStep();
// Continues on layer L (1..layer count); a message for a layer the net may not use.
void DragThru(int layer);
void SteerEnd(int clear);
bool steerActive();
// Whether a path is shown for the pointer.
bool steerPathShown();

} // namespace pcb
