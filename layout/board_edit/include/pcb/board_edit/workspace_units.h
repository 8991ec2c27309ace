#pragma once
// Converting a design to another workspace: the base unit changes (three imperial and three
// metric sizes), every record is rescaled to it and the header's unit fields follow. A design
// that would not fit the new workspace is refused and left as it was.

namespace pcb {

// 1 when a equals b or they differ by less than 1e-12.
int RealEqual(double a, double b);

// The workspace choices: 0 the largest, 1 the middle, 2 the smallest.
// 1 converted (or already in that unit), 0 refused with a message (nothing changed).
int DesignSetImperial(int choice);
int DesignSetMetric(int choice);

// The unit a choice gives: inches per base unit and base units per mil (imperial) or per
// micron (metric).
struct WorkspaceUnit {
    double inchesPerBase;
    int resolution;
    double sizeInches; // the workspace's width and height
};
WorkspaceUnit workspaceUnit(bool metric, int choice);

} // namespace pcb
