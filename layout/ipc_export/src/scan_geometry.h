#pragma once
// Geometry the design scan shares: corner lists (of obstacles and connections) as steps with
// arcs, outlines, mirroring, and the small conversions of names and angles.
#include "export_model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb::ipcexport {

// A corner of an obstacle or a connection, as its record holds it.
struct RawCorner {
    int32_t x = 0, y = 0;
    uint16_t flags = 0;
};

// Corner bits that make a corner the centre of an arc: 0x10 clockwise, 0x20 counter-clockwise,
// 0x04 alone the shorter way round.
inline constexpr uint16_t kArcCentreBits = 0x04 | 0x10 | 0x20;

// The steps of a corner list: the first corner begins it; a later corner flagged as an arc centre
// turns the step to the corner after it into an arc about it (a centre without a corner after it
// ends the list). An arc that ends where it starts is a full circle, written as two halves.
std::vector<DrawStep> cornerSteps(const std::vector<RawCorner>& corners,
                                  const std::function<XY(double, double)>& at);
// The corners of an obstacle record up to its first unused one (at most n).
std::vector<RawCorner> obstacleCorners(const uint8_t* o, int32_t n);

// x mirrored about the y axis (0 stays 0, not -0).
double mirroredX(double x);
// The same steps mirrored about the y axis, arcs turning the other way.
void mirrorSteps(std::vector<DrawStep>& steps);

// A closed outline of the steps: repeated plain steps dropped, the first point repeated at the
// end when the last step does not reach it; empty when it encloses nothing (fewer than three
// points, or two with an arc).
std::vector<DrawStep> closedOutline(std::vector<DrawStep> steps);

// The text of a name id ("" for none).
std::string nameText(int32_t id);
int32_t normalisedMinutes(int32_t m);

} // namespace pcb::ipcexport
