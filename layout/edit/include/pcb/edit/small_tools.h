#pragma once
// The small tools of artwork mode: the measure tool (34498), the error tool (34426) with the
// Select Next candidates of error markers and the clearing of markers, the drill chart tool
// (30236) with its page of the drill table dialog, and the origin tool (30218).

#include "pcb/edit/edit_context.h"

#include <cstdint>
#include <string>

namespace pcb {

// Measure.
int MeasureTool(int command);

// Error markers.
int ErrorSelectTool(int command);
int errorCallback(int command);
int errorPickNearest();
int errorSelectInBox();
int errorStepNext();
void errorSelect(int id);
void errorFinish();
int32_t errorDistance(const void* marker);
int errorGatherCandidates();
int errorClearMarkers(int inBoxOnly);

// Drill chart.
int DrillChartPositionTool(int command);
// The drill chart page's OK (phase 1): the two fields as typed; an empty field keeps "not set".
// 1 accepted and stored; 0 refused with `error` naming the message and `focus` the control.
struct DrillChartPage {
    std::string textHeight, lineWidth;
    std::string error;
    int focus = 0;
};
int drillChartPageApply(DrillChartPage& page, int phase);

// Origin.
int originTool(int command);
void originMoveDatum();
void originMoveFootprint();

} // namespace pcb
