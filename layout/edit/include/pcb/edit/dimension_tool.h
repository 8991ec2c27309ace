#pragma once
// The dimension tool (30248) and the dimension objects it draws: a relative dimension (arrows,
// lines, ticks and its length as text) between two points, or an absolute dimension (a tick and
// the coordinate from the datum) at one point. The objects are ordinary obstacles (flag 0x2000)
// and texts (flag 0x20) whose names share a base and end in a letter; picking one selects all.

#include "pcb/edit/edit_context.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

inline constexpr int16_t DimObstacleFlag = 0x2000;
inline constexpr uint8_t DimTextFlag = 0x20;
inline constexpr int DimRelative = 62042, DimAbsolute = 62044, DimOpenArrow = 62056, DimSolidArrow = 62058;

int DimensionTool(int command);
int dimDrawCallback(int command);

// The settings of new dimensions, loaded from the PREFERENCES section (widths in base units).
struct DimSettings {
    int32_t lineWidth = 0, textHeight = 0;
    int type = DimRelative, arrow = DimOpenArrow;
    int includeUnits = 0;
};
DimSettings& dimSettings();
void dimLoadSettings();
void dimSaveSnapSettings();

// The objects of one dimension as the builders make them (board coordinates): obstacles with
// their corners, the text with its string, position and rotation.
struct DimPart {
    char letter = 'A';
    bool text = false;
    uint8_t obstacleKind = 0; // 0 open lines, 1 a solid arrow
    std::vector<edit::Point> corners;
    std::string value;
    edit::Point position;
    int rotation = 0;
};
// The relative dimension of `length` from start, turned by `angle` (arc minutes), with a value
// text of the given width and vertical extents (relative to its own origin, unturned).
std::vector<DimPart> dimRelativeParts(edit::Point start, int32_t length, int angle, const std::string& value,
                                      int32_t textWidth, int32_t textBottom, int32_t textTop,
                                      const DimSettings& settings);
// The absolute dimension at a point with its orientation code (2, 4, 6, 8).
std::vector<DimPart> dimAbsoluteParts(edit::Point at, int orientation, const std::string& value,
                                      int32_t textWidth, int32_t textBottom, int32_t textTop,
                                      const DimSettings& settings);
// A relative dimension dragged from start to the pointer: its angle rounded to the design's
// rotation step (0: a quarter turn) and, for quarter turns, the end moved onto the horizontal
// or vertical through the start.
struct DimDirection {
    edit::Point end;
    int angle = 0; // arc minutes, 0..21599
};
DimDirection dimDirection(edit::Point start, edit::Point pointer, int rotationStep);

int dimBuildRelative(int32_t x, int32_t y);
int dimBuildAbsolute();
void dimReset();
void dimKeep();
// Puts every object of the picked obstacle's or text's dimension into the working set.
int dimSelectWhole(const void* record, int kind);
int32_t dimAnchorX(int far);
int32_t dimAnchorY(int far);
int dimQuadrant(int32_t x, int32_t y);
std::string dimUnitSuffix();

} // namespace pcb
