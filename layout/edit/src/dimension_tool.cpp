// The dimension tool: its commands, the drawing call-back, the builders that put a dimension's
// objects into the working set, snapping, anchors and the settings.
#include "pcb/edit/dimension_tool.h"

#include "pcb/edit/art_mode.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/edit/obstacle_tool.h"
#include "pcb/edit/text_tool.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/route/object_list.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace dimtool {

// Marks a coordinate that has not been set; hasStart() tests the start's x against it.
constexpr int32_t DimNone = 0x7FFFFFFF;

// Shared by both call-backs, DimensionTool and dimDrawCallback, so it outlives the switch from one
// to the other.
struct State {
    // newMode means that the next pick places a start point; started means that a start was
    // placed, which makes cmd::Add keep the current dimension instead of dropping it.
    int newMode = 0, started = 0;
    Point start{DimNone, DimNone};
    // 0 lets the pointer's place around the board choose the orientation; 2, 4, 6 or 8 fixes it.
    int absOrientation = 0;
    // The last even quadrant seen, kept apart for each use, so that a pointer in a corner region
    // or inside the outline still gets a usable orientation.
    int lastEvenRelative = 2, lastEvenAbsolute = 2, lastEvenStart = 2, lastEvenChain = 2;
    // The outline found by snapOutline, kept so that the search is not repeated at each pointer
    // move; 0 asks for a new search.
    int16_t outlineId = 0;
    // Stops the "not found" message from coming up at each pointer move; cmd::FollowPointer clears
    // it.
    int outlineMissing = 0;
    // A default point means that no marker is on the screen.
    Point outlineMarker, padMarker;
    int32_t lastX = DimNone, lastY = DimNone;
    // Held in 64 bits so that the sums in halfQuadrant cannot overflow. The limits start inverted,
    // so the first outline found replaces all four.
    int64_t minX = 0x7FFFFFFF, minY = 0x7FFFFFFF, maxX = -2147483646, maxY = -2147483646;
} state;

DimSettings settings;

using DimBytes = std::vector<uint8_t>;

bool hasStart() {
    return state.start.x != DimNone;
}

// Painting a marker a second time with XOR takes it off the screen. The stored point must be
// cleared with it, or the next call would draw the marker again.
void eraseMarkers() {
    if (state.outlineMarker != Point{}) {
        PaintDatum(ModeXor, state.outlineMarker.x, state.outlineMarker.y, 2);
        state.outlineMarker = {};
    }
    if (state.padMarker != Point{}) {
        PaintDatum(ModeXor, state.padMarker.x, state.padMarker.y, 2);
        state.padMarker = {};
    }
}

bool footprintMissing() {
    if (footprintEditor() && header().footprintCount == 0) {
        UMessageInfo("No footprint. Please select a footprint or create a new one.");
        return true;
    }
    return false;
}

// Takes in every board outline obstacle, while snapOutline uses the first one alone. It runs on
// cmd::MenuInit, and the quadrant functions rely on its result.
void outlineExtents() {
    state.minX = state.minY = 0x7FFFFFFF;
    state.maxX = state.maxY = -2147483646;
    DimBytes o(size_t{ObsRec::bufferSize});
    for (int id = ObsBoardFirst(); id != 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        const DbBox b = getBox(o.data(), ObsRec::extents);
        state.minX = std::min<int64_t>(state.minX, b.left);
        state.minY = std::min<int64_t>(state.minY, b.bottom);
        state.maxX = std::max<int64_t>(state.maxX, b.right);
        state.maxY = std::max<int64_t>(state.maxY, b.top);
    }
}

// Even quadrants lie straight above (2), left (4), right (6) or below (8) the board. An odd one
// leaves the remembered value: moving from 2 into corner 3 still returns 2.
int evenQuadrant(int32_t x, int32_t y, int& lastEven) {
    const int q = dimQuadrant(x, y);
    if (q % 2 == 0)
        lastEven = q;
    return lastEven;
}

// Bit 1 is set right of the outline's centre and bit 0 above it, so a point to the right and below
// gives 2.
int halfQuadrant(int32_t x, int32_t y) {
    const int64_t cx = (state.minX + state.maxX) / 2, cy = (state.minY + state.maxY) / 2;
    return (x > cx ? 2 : 0) + (y > cy ? 1 : 0);
}

bool snappingToOutline() {
    return preferences().SNAPTO_BRDOUT_DIMENSION == 1;
}
bool snappingToPads() {
    return preferences().SNAPTO_PAD_DIMENSION == 1;
}

// Snaps one coordinate of the pointer to the nearest candidate (outline corners or pads inside
// the visible window): x for orientations 2 and 8, y for 4 and 6. 1 when the marker or the
// tracked coordinate changed.
int snapTo(const std::vector<Point>& candidates, Point& marker, int32_t px, int32_t py, int orientation,
           int32_t& ox, int32_t& oy) {
    const bool alongX = orientation == 2 || orientation == 8;
    const DbRec h = header();
    std::optional<Point> best;
    int64_t bestMain = 0, bestOther = 0;
    for (const Point& c : candidates) {
        // Candidates outside the visible window are passed over, so the pointer does not jump to
        // something the user cannot see.
        if (c.x < h.visMinX || c.x > h.visMaxX || c.y < h.visMinY || c.y > h.visMaxY)
            continue;
        const int64_t main = alongX ? std::llabs(int64_t(c.x) - px) : std::llabs(int64_t(c.y) - py);
        const int64_t other = alongX ? std::llabs(int64_t(c.y) - py) : std::llabs(int64_t(c.x) - px);
        // The distance along the snapped axis decides and the other axis breaks a tie. When both
        // are equal the later candidate wins.
        if (!best || main < bestMain || (main == bestMain && other <= bestOther)) {
            best = c;
            bestMain = main;
            bestOther = other;
        }
    }
    ox = px, oy = py;
    // With no candidate in view, the snapped coordinate stays on the last marker if there is one,
    // and on the pointer otherwise.
    if (!best) {
        if (marker != Point{}) {
            if (alongX)
                ox = marker.x;
            else
                oy = marker.y;
        }
    } else {
        if (alongX)
            ox = best->x;
        else
            oy = best->y;
        // The old marker has to be painted out with XOR before it is overwritten, since its
        // position is not stored anywhere else.
        if (*best != marker) {
            if (marker != Point{})
                PaintDatum(ModeXor, marker.x, marker.y, 2);
            marker = *best;
            PaintDatum(ModeXor, marker.x, marker.y, 2);
            state.lastX = px, state.lastY = py;
            return 1;
        }
    }
    // The marker is the same, so just the free coordinate can alter the result: y when x is
    // snapped, x when y is snapped. dimBuildAbsolute skips the rebuild on 0.
    const bool changed = alongX ? py != state.lastY : px != state.lastX;
    state.lastX = px, state.lastY = py;
    return changed ? 1 : 0;
}

// Mind the argument order: py comes first and px follows the orientation, as in snapPad.
int snapOutline(int32_t py, int orientation, int32_t px, int32_t& ox, int32_t& oy) {
    DimBytes o(size_t{ObsRec::bufferSize});
    if (state.outlineId == 0 && !state.outlineMissing) {
        for (int id = ObsBoardFirst(); id != 0 && state.outlineId == 0; id = ObsNext(id)) {
            ObsGet(id, o.data());
            if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline)
                state.outlineId = int16_t(id);
        }
        if (state.outlineId == 0) {
            state.outlineMissing = 1;
            UMessageInfo("Board outline not found");
        }
    }
    // The kept id can lie beyond the obstacle count once the table has shrunk; the pointer is then
    // handed back unsnapped.
    if (state.outlineId == 0 || state.outlineId > header().obsCount) {
        ox = px, oy = py;
        return 0;
    }
    ObsGet(state.outlineId, o.data());
    std::vector<Point> corners;
    // The clamp keeps the loop within the corners a record can hold, whatever count is stored in
    // it.
    for (int i = 0; i < std::clamp<int>(getField(o.data(), ObsRec::cornerCount), 0, ObsRec::maxCorners); ++i)
        corners.push_back({getField(element(o.data(), ObsRec::corners, i), ObsCorner::x),
                           getField(element(o.data(), ObsRec::corners, i), ObsCorner::y)});
    return snapTo(corners, state.outlineMarker, px, py, orientation, ox, oy);
}

// Components whose extents miss the visible window are skipped before their pads are read; snapTo
// then tests each remaining pad on its own.
int snapPad(int32_t py, int orientation, int32_t px, int32_t& ox, int32_t& oy) {
    const DbRec h = header();
    std::vector<Point> pads;
    uint8_t c[CompRec::size];
    uint8_t pad[SymPad::size];
    for (int comp = 1; comp <= h.compCount; ++comp) {
        CompGet(comp, c);
        const DbBox b = getBox(c, CompRec::extents);
        const int fp = getField(c, CompRec::footprint);
        if (fp < 1 || fp > h.footprintCount || b.right < h.visMinX || b.left > h.visMaxX ||
            b.top < h.visMinY || b.bottom > h.visMaxY)
            continue;
        for (int p = 1, n = SymPads(fp); p <= n; ++p) {
            SymGetPad(c, p, pad);
            pads.push_back({getField(pad, SymPad::x), getField(pad, SymPad::y)});
        }
    }
    return snapTo(pads, state.padMarker, px, py, orientation, ox, oy);
}

// The outline takes precedence if both snap modes are on. Without either, the point passes through
// unchanged and 1 is returned, so the caller goes on to build.
int snap(Point p, int orientation, Point& out) {
    if (snappingToOutline())
        return snapOutline(p.y, orientation, p.x, out.x, out.y);
    if (snappingToPads())
        return snapPad(p.y, orientation, p.x, out.x, out.y);
    out = p;
    return 1;
}

// The value text's width and vertical extents when drawn at the origin unturned.
struct TextSize {
    int32_t width = 0, bottom = 0, top = 0;
};

// Uses the same height and stroke width as putParts gives the real text, so the gap and position
// worked out from this size fit what is placed.
TextSize measure(const std::string& value) {
    DimBytes t(size_t{TextRec::size});
    DbDefault(DbKind::Text, t.data(), 1);
    setField(t.data(), TextRec::height, settings.textHeight);
    setField(t.data(), TextRec::strokeWidth, settings.lineWidth);
    setField(t.data(), TextRec::x, 0);
    setField(t.data(), TextRec::y, 0);
    setField(t.data(), TextRec::rotation, int16_t(0));
    std::strncpy(reinterpret_cast<char*>(bytesAt(t.data(), TextRec::text)), value.c_str(),
                 TextRec::maxLength);
    TextCalcMinMax(t.data());
    const DbBox b = getBox(t.data(), TextRec::extents);
    return {b.right - b.left, b.bottom, b.top};
}

// The suffix goes on before the final cut, so a very long number can lose it. Leading blanks are
// dropped: "  12.5" with suffix "mm" becomes "12.5mm".
std::string valueText(int32_t length) {
    std::string v = UiUnitsFromBase(length);
    if (v.size() > 255)
        v.resize(255);
    if (settings.includeUnits)
        v += dimUnitSuffix();
    v.erase(0, v.find_first_not_of(' '));
    return v.substr(0, TextRec::maxLength);
}

// Objects still in the working set are not in the header's counts, so their ids are looked at too:
// with 10 obstacles on the board and 11 and 12 in the set, the next is 13.
int nextId(int kind) {
    const DbRec h = header();
    int id = kind == DbKind::Obs ? h.obsCount : h.textCount;
    for (const Entry& e : entries())
        if (e.view.kind == kind)
            id = std::max<int>(id, e.view.id);
    return id + 1;
}

// Puts the parts into the working set as new, selected objects named after `base`.
void putParts(const std::vector<DimPart>& parts, const std::string& base, const char* kind) {
    const int layer = window() ? window()->layer : 1;
    for (const DimPart& part : parts) {
        // Parts of one dimension differ in the last character alone, as in 5000_REL_A and
        // 5000_REL_D. dimSelectWhole and anchors() depend on the letter being last. The text and
        // the first arrow may share a name because they are looked up by kind.
        const std::string name = format("%s_%s_%c", base.c_str(), kind, part.letter);
        if (part.text) {
            const int id = nextId(DbKind::Text);
            DimBytes t(size_t{TextRec::size});
            DbDefault(DbKind::Text, t.data(), id);
            setField(t.data(), TextRec::name, int32_t(NameCreate(name.c_str())));
            setField(t.data(), TextRec::strokeWidth, settings.lineWidth);
            setField(t.data(), TextRec::height, settings.textHeight);
            setField(t.data(), TextRec::layer, uint8_t(layer));
            setField(t.data(), TextRec::x, part.position.x);
            setField(t.data(), TextRec::y, part.position.y);
            setField(t.data(), TextRec::rotation, int16_t(part.rotation));
            setField(t.data(), TextRec::flags,
                     uint8_t(getField(t.data(), TextRec::flags) | 0x08 | DimTextFlag));
            std::strncpy(reinterpret_cast<char*>(bytesAt(t.data(), TextRec::text)), part.value.c_str(),
                         TextRec::maxLength);
            // The extents depend on position, rotation, size and text, so they are worked out
            // after those fields are set and before the record is stored.
            TextCalcMinMax(t.data());
            const int32_t pos = AltPut(DbKind::Text, id, 0, t.data());
            setEntryFlags(pos, kAltViewNew | EntrySelected, 0);
            continue;
        }
        const int id = nextId(DbKind::Obs);
        DimBytes o(size_t{ObsRec::bufferSize});
        DbDefault(DbKind::Obs, o.data(), id);
        setField(o.data(), ObsRec::name, int32_t(NameCreate(name.c_str())));
        setField(o.data(), ObsRec::layer, uint8_t(layer));
        setField(o.data(), ObsRec::width, settings.lineWidth);
        setField(o.data(), ObsRec::obsKind, part.obstacleKind);
        // This flag is how anchors() tells a dimension's lines from ordinary obstacles; without it
        // the dimension could not be drawn again from its anchors.
        setField(o.data(), ObsRec::flags, int16_t(getField(o.data(), ObsRec::flags) | DimObstacleFlag));
        for (size_t i = 0; i < part.corners.size(); ++i) {
            uint8_t* c = element(o.data(), ObsRec::corners, int32_t(i));
            setField(c, ObsCorner::x, part.corners[i].x);
            setField(c, ObsCorner::y, part.corners[i].y);
        }
        setField(o.data(), ObsRec::cornerCount, int16_t(part.corners.size()));
        // Needs the corners, their count and the width in place first.
        ObsCalcMinMax(o.data());
        const int32_t pos = AltPut(DbKind::Obs, id, 0, o.data());
        setEntryFlags(pos, kAltViewNew | EntrySelected, 0);
    }
}

// Drops the previous build (level 2) and opens a new one; false when the levels are not as the
// build expects.
bool newBuildLevel() {
    // The preview was drawn with XOR, so drawing it again removes it. This must come before the
    // pop, which discards the objects that are to be drawn.
    if (depth() > 1) {
        DrawAlt(ModeXor);
        AltPop(0);
    }
    // Level 1 belongs to the operation as a whole and level 2 to the current preview. With no
    // level open there is nothing to build on.
    if (depth() != 1)
        return false;
    AltPush();
    return true;
}

std::string baseName() {
    static unsigned serial = 0;
    // The serial grows at each call, so two builds within one tick get different names: tick 5000
    // gives 5000 and then 5001 when the serial begins at 0.
    return format("%ld", long(host().tickCount()) + long(serial++));
}

// Puts the parts as the new build of a dimension (`kind` "REL" or "ABS") and draws it; 0 when the
// levels are not as the build expects.
int putBuild(const std::vector<DimPart>& parts, const char* kind) {
    if (!newBuildLevel())
        return 0;
    putParts(parts, baseName(), kind);
    DrawAlt(ModeXor);
    return 1;
}

// Runs both tests on each part: an obstacle leaves its position at the default and a text has no
// corners. The bounds themselves count as outside.
bool dimInWorkspace(const std::vector<DimPart>& parts) {
    const auto ok = [](Point p) {
        return p.x > -WorkspaceReach && p.x < WorkspaceReach && p.y > -WorkspaceReach && p.y < WorkspaceReach;
    };
    for (const DimPart& part : parts) {
        if (!ok(part.position))
            return false;
        for (const Point& c : part.corners)
            if (!ok(c))
                return false;
    }
    return true;
}

// Picks a dimension obstacle, else a dimension text, at the pointer or in the drag box.
int pickDimension(bool box) {
    // Obstacles are tried first, and a text is looked for if no obstacle was picked.
    if (box)
        return obstacleSelectInBox(0) || textSelectInBox();
    return obstaclePickNearest() == 1 || textPickNearest() == 1;
}

void installSelf() {
    installCallback(DimensionTool);
}

// Sends the pointer command through the call-back, so that a rebuild asked for by code follows the
// same path as one caused by a pointer move.
void dimRedraw() {
    dimDrawCallback(cmd::PointerMoved);
}

// Opens level 1 if needed, hands the commands over to dimDrawCallback and shows a first preview at
// once. Does nothing if the depth is then other than 1.
void startAt(Point p) {
    if (depth() == 0)
        AltPush();
    if (depth() != 1)
        return;
    installCallback(dimDrawCallback);
    // Must come before the start is stored, because cmd::FollowPointer clears both start and
    // started.
    dimDrawCallback(cmd::FollowPointer);
    state.started = 1;
    state.start = p;
    if (snappingToOutline() || snappingToPads()) {
        Point s;
        // The snap uses the pointer as it is now; p serves to choose the orientation, and so the
        // axis that snaps.
        snap(pointerSnapped(), evenQuadrant(p.x, p.y, state.lastEvenStart), s);
        state.start = s;
    }
    dimRedraw();
}

} // namespace dimtool

using namespace dimtool;

// Returns the live settings: a change made through the reference shows in the next build.
DimSettings& dimSettings() {
    return settings;
}

// Numbers the nine regions around the outline in rows from the top left: 1 2 3 above, 4 5 6 level
// with it, 7 8 9 below. Right of the outline and level with it is 3 + 3 = 6. Before an outline is
// found the inverted limits give 1, which evenQuadrant ignores.
int dimQuadrant(int32_t x, int32_t y) {
    const int column = x < state.minX ? 1 : x > state.maxX ? 3 : 2;
    const int row = y > state.maxY ? 0 : y < state.minY ? 6 : 3;
    return column + row;
}

std::string dimUnitSuffix() {
    switch (header().displayUnit) {
    case 1:
        return "m";
    case 2:
        return "in";
    case 3:
        return "cm";
    case 4:
        return "mm";
    case 5:
        return "u";
    default:
        return "";
    }
}

// Sizes that are zero or negative fall back to 0.01 inch for lines and 0.075 inch for text.
// Forgetting the outline id makes the next snap search the board again.
void dimLoadSettings() {
    const Preferences& p = preferences();
    settings.lineWidth = inchesToBase(p.LINE_WIDTH_DIMENSION > 0 ? p.LINE_WIDTH_DIMENSION : 0.01);
    settings.textHeight = inchesToBase(p.TEXT_HEIGHT_DIMENSION > 0 ? p.TEXT_HEIGHT_DIMENSION : 0.075);
    settings.includeUnits = p.INCLUDE_UNITS_DIMENSION;
    settings.type = p.ABSOLUTE_DIMENSION == 1 ? DimAbsolute : DimRelative;
    settings.arrow = p.OPEN_ARROW_DIMENSION == 1 ? DimOpenArrow : DimSolidArrow;
    state.outlineId = 0;
    eraseMarkers();
    state.lastX = state.lastY = DimNone;
}

// Copies the current type into the preferences before writing, so relative and absolute are stored
// as opposites. Line width, text height and arrow style are not written here.
void dimSaveSnapSettings() {
    Preferences& p = preferences();
    p.RELATIVE_DIMENSION = settings.type == DimRelative;
    p.ABSOLUTE_DIMENSION = settings.type == DimAbsolute;
    UWriteProfileKeys("PREFERENCES",
                      {{"SNAPTO_GRIDLESS_DIMENSION", std::to_string(p.SNAPTO_GRIDLESS_DIMENSION)},
                       {"SNAPTO_GRID_DIMENSION", std::to_string(p.SNAPTO_GRID_DIMENSION)},
                       {"SNAPTO_BRDOUT_DIMENSION", std::to_string(p.SNAPTO_BRDOUT_DIMENSION)},
                       {"SNAPTO_PAD_DIMENSION", std::to_string(p.SNAPTO_PAD_DIMENSION)},
                       {"RELATIVE_DIMENSION", std::to_string(p.RELATIVE_DIMENSION)},
                       {"ABSOLUTE_DIMENSION", std::to_string(p.ABSOLUTE_DIMENSION)}});
}

// Rebuilds the whole preview from the stored start to the given point: direction first, then
// snapping, then the length and its text, since each step needs the one before.
int dimBuildRelative(int32_t x, int32_t y) {
    if (!hasStart())
        return 0;
    int orientation = state.absOrientation;
    if (orientation == 0)
        orientation = evenQuadrant(x, y, state.lastEvenRelative);
    int step = header().rotationIncrement;
    if (step == 0)
        step = 5400;
    DimDirection d = dimDirection(state.start, {x, y}, step);
    // The orientation decides which coordinate snaps, so it has to match the direction. A vertical
    // dimension needs 4 or 6 to snap y, a horizontal one 2 or 8 to snap x. With the pointer above
    // the board and a vertical dimension, 2 becomes 6 in the right half and 4 in the left.
    if (step == 5400) {
        const int half = halfQuadrant(x, y);
        if (d.angle != 0 && d.angle != 10800) {
            if (orientation == 2 || orientation == 8)
                orientation = half >= 2 ? 6 : 4;
        } else if (orientation == 4 || orientation == 6) {
            orientation = (half & 1) ? 2 : 8;
        }
    }
    if (snappingToOutline() || snappingToPads()) {
        Point snapped;
        snap(d.end, orientation, snapped);
        d.end = snapped;
    }
    // Measured after snapping, so the text states the distance to the snapped end and not to the
    // pointer.
    const int32_t w = DistPointPoint(state.start.x, state.start.y, d.end.x, d.end.y);
    const std::string value = valueText(w);
    const TextSize size = measure(value);
    const std::vector<DimPart> parts =
        dimRelativeParts(state.start, w, d.angle, value, size.width, size.bottom, size.top, settings);
    if (!dimInWorkspace(parts)) {
        // Refusing before putBuild leaves the previous preview in place and on the screen.
        refuse("The dimension would leave the workspace.");
        return 0;
    }
    return putBuild(parts, "REL");
}

// Labels one point with its offset from the datum. Unlike the relative build it needs no start and
// reads the pointer itself.
int dimBuildAbsolute() {
    const Point p = pointerSnapped();
    int orientation = state.absOrientation;
    if (orientation == 0)
        orientation = evenQuadrant(p.x, p.y, state.lastEvenAbsolute);
    Point at = p;
    if (snappingToOutline() || snappingToPads()) {
        // Nothing has moved since the last build, so the preview on the screen stays as it is.
        if (snap(p, orientation, at) == 0)
            return 0;
    }
    const DbRec h = header();
    // Left and right of the board the label gives y, above and below it gives x. With the datum at
    // x 1000, a point at 3500 reads 2500; a point before the datum gives a negative value.
    const int32_t v = (orientation == 4 || orientation == 6) ? at.y - h.datumY : at.x - h.datumX;
    const std::string value = valueText(v);
    const TextSize size = measure(value);
    const std::vector<DimPart> parts =
        dimAbsoluteParts(at, orientation, value, size.width, size.bottom, size.top, settings);
    if (parts.empty() || !dimInWorkspace(parts))
        return 0;
    return putBuild(parts, "ABS");
}

// Drops all levels without installing them and gives the commands back to DimensionTool. The start
// point is left as it was; cmd::FollowPointer is what clears it.
void dimReset() {
    if (depth() > 0) {
        DrawAlt(ModeErase);
        PaintOriginal();
    }
    popAll(0);
    setFollow(1);
    setBoxMode(false);
    state.newMode = state.started = 0;
    installSelf();
    cursor(2);
}

// Ends the drawing by installing the working set on the board, where dimReset would drop it.
void dimKeep() {
    if (depth() == 0) {
        refuse("Nothing to install");
        return;
    }
    // The objects the dimension creates must fit in the design's tables.
    if (!roomFor(DbKind::Obs, 0) || !roomFor(DbKind::Text, 0)) {
        // The reason is carried across dimReset so that it is still the last refusal when the
        // caller looks.
        const std::string why = lastRefusal();
        dimReset();
        lastRefusal() = why;
        return;
    }
    // The preview is on the screen in XOR colours, so it is erased and drawn again normally before
    // the levels are closed.
    DrawAlt(ModeErase);
    DrawAlt(ModeNormal);
    UNotifyPanes(cmd::Refresh);
    popAll(1);
    setFollow(1);
    setBoxMode(false);
    state.newMode = state.started = 0;
    installSelf();
    if (window() && window()->mode == ModeRoute)
        UrObjListReset();
    cursor(2);
}

// Widens a selection from one part to the whole dimension by trying each letter in place of the
// name's last character. Returns 0 for another kind or an unnamed record, else 1 even when nothing
// was added.
int dimSelectWhole(const void* record, int kind) {
    if (kind != DbKind::Obs && kind != DbKind::Text)
        return 0;
    const int32_t nameId = getField(record, kind == DbKind::Obs ? ObsRec::name : TextRec::name);
    std::string name = NameStr(nameId);
    if (name.empty())
        return 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        name.back() = letter;
        // Parts already in the working set are passed over, so that their entries are not
        // overwritten with a second load.
        if (const int o = ObsFind(name.c_str()); o != 0 && AltFind(DbKind::Obs, o) == 0) {
            DimBytes r(size_t{ObsRec::bufferSize});
            AltGet(DbKind::Obs, o, r.data());
            AltPut(DbKind::Obs, o, 0, r.data());
        }
        if (const int t = TextFind(name.c_str()); t != 0 && AltFind(DbKind::Text, t) == 0) {
            DimBytes r(size_t{TextRec::size});
            AltGet(DbKind::Text, t, r.data());
            AltPut(DbKind::Text, t, 0, r.data());
        }
    }
    return 1;
}

namespace dimtool {

// Points A and D of the held dimension; the current layer and arrow style follow A.
bool anchors(std::optional<Point>& a, std::optional<Point>& d) {
    for (const Entry& e : entries()) {
        // Entries marked for deletion do not count, so the anchors must be read before the
        // dimension is flagged.
        if (e.view.kind != DbKind::Obs || (e.view.flags & kAltViewDelete))
            continue;
        const DimBytes o = load(e.position);
        if (!(getField(o.data(), ObsRec::flags) & DimObstacleFlag) ||
            getField(o.data(), ObsRec::cornerCount) < 2)
            continue;
        const std::string name = NameStr(getField(o.data(), ObsRec::name));
        if (name.empty())
            continue;
        // Index 1 is the second corner. In a relative dimension that is the tip of the arrow: the
        // start for A, the measured end for D.
        const uint8_t* c1 = element(o.data(), ObsRec::corners, 1);
        const Point p{getField(c1, ObsCorner::x), getField(c1, ObsCorner::y)};
        if (name.back() == 'A') {
            a = p;
            const int layer = getField(o.data(), ObsRec::layer);
            if (layer <= header().layerCount)
                SetCurrentLayer(layer);
            settings.arrow =
                getField(o.data(), ObsRec::obsKind) == ObsKindCopper ? DimSolidArrow : DimOpenArrow;
        } else if (name.back() == 'D') {
            d = p;
        }
    }
    // A alone is enough; a missing D tells anchor() that the dimension is absolute.
    return a.has_value();
}

// Besides returning a point, this switches the tool to the type of the held dimension and saves
// that choice.
Point anchor(int far) {
    std::optional<Point> a, d;
    if (!anchors(a, d))
        return {DimNone, DimNone};
    if (!d) {
        settings.type = DimAbsolute;
        dimSaveSnapSettings();
        return *a;
    }
    settings.type = DimRelative;
    dimSaveSnapSettings();
    const Point p = pointerSnapped();
    const int64_t da = DistPointPoint(p.x, p.y, a->x, a->y), dd = DistPointPoint(p.x, p.y, d->x, d->y);
    // On equal distances the far request gives A and the near one gives D, so the two requests
    // still name different ends.
    if (far)
        return da >= dd ? *a : *d;
    return da < dd ? *a : *d;
}

// The snap modes of the tool's menu, the one in force ticked.
void addSnapItems() {
    const Preferences& p = preferences();
    host().contextMenuAddSwitch(cmd::DimensionGridless, p.SNAPTO_GRIDLESS_DIMENSION == 1);
    host().contextMenuAddSwitch(cmd::DimensionSnapToGrid, p.SNAPTO_GRID_DIMENSION == 1);
    host().contextMenuAddSwitch(cmd::DimensionSnapToObject, p.SNAPTO_BRDOUT_DIMENSION == 1);
    host().contextMenuAddSwitch(cmd::DimensionSnapToPad, p.SNAPTO_PAD_DIMENSION == 1);
}

// Relative and Absolute, the kind the next dimension takes ticked.
void addTypeItems() {
    host().contextMenuAddSwitch(cmd::DimensionRelative, settings.type == DimRelative);
    host().contextMenuAddSwitch(cmd::DimensionAbsolute, settings.type == DimAbsolute);
}

} // namespace dimtool

// Gives DimNone when no anchor is held. Each call repeats the search, with the changes to layer,
// arrow style and type that come with it.
int32_t dimAnchorX(int far) {
    return anchor(far).x;
}

int32_t dimAnchorY(int far) {
    return anchor(far).y;
}

// Takes the commands while a dimension is being drawn. Pointer moves rebuild the preview, a pick
// installs it, and dimKeep or dimReset hands control back to DimensionTool.
int dimDrawCallback(int command) {
    switch (command) {
    case cmd::FollowPointer:
        setBoxMode(true);
        // Clears what an earlier dimension left, the start included, so callers set started and
        // start after this command.
        state.newMode = state.started = state.outlineMissing = 0;
        installCallback(dimDrawCallback);
        cursor(3);
        state.start = {DimNone, DimNone};
        state.absOrientation = 0;
        return 1;
    case cmd::PointerMoved:
        if (state.newMode || !hasStart()) {
            cursor(state.newMode ? 3 : 2);
            UStatusLineUpdate();
            return 1;
        }
        cursor(3);
        if (settings.type == DimAbsolute)
            dimBuildAbsolute();
        else
            dimBuildRelative(pointerSnapped().x, pointerSnapped().y);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
        // Brings the preview up to the pointer before it is installed.
        dimRedraw();
        dimKeep();
        return 1;
    case cmd::Pick:
        // Without a start the pick sets one; with a start it ends the dimension.
        if (!hasStart()) {
            state.start = pointerSnapped();
            return 1;
        }
        // A pick can come before any preview has been built; this gives dimKeep something to
        // install.
        if (settings.type == DimAbsolute && depth() < 2)
            dimBuildAbsolute();
        dimKeep();
        return 1;
    case cmd::Cancel:
        eraseMarkers();
        dimReset();
        return 1;
    case cmd::RedrawTemp:
        // RedrawTemp and EraseTemp use the same XOR drawing: one puts the preview back, the other
        // takes it off.
        if (depth() > 1)
            DrawAlt(ModeXor);
        return 1;
    case cmd::Finish:
    case cmd::Properties:
        eraseMarkers();
        if (dimSettingsDialog() == 1)
            dimRedraw();
        return 1;
    case cmd::EraseTemp:
        eraseMarkers();
        if (depth() > 1)
            DrawAlt(ModeXor);
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::Properties);
        host().contextMenuAdd(cmd::Add);
        host().contextMenuAdd(cmd::Delete);
        if (settings.type == DimAbsolute)
            host().contextMenuAdd(cmd::Rotate);
        host().contextMenuAdd(0);
        addTypeItems();
        host().contextMenuAdd(0);
        host().contextMenuAdd(cmd::Undo);
        return 1;
    case cmd::Rotate:
        eraseMarkers();
        if (settings.type == DimAbsolute) {
            // Steps through 0, 8, 2, 4, 6 and back to 8. Once turned, the orientation stays fixed
            // until cmd::FollowPointer sets it to 0.
            state.absOrientation = state.absOrientation == 0   ? 8
                                   : state.absOrientation == 8 ? 2
                                                               : state.absOrientation + 2;
            dimRedraw();
        }
        return 1;
    case cmd::Add: {
        if (!hasStart()) {
            cursor(3);
            state.newMode = 1;
            return 1;
        }
        // Read before dimKeep or dimReset, since both empty the working set the anchor comes from.
        // The next dimension then starts where this one ended nearest the pointer.
        const Point near{dimAnchorX(0), dimAnchorY(0)};
        if (state.started)
            dimKeep();
        else
            dimReset();
        AltPush();
        dimDrawCallback(cmd::FollowPointer);
        state.started = 1;
        // Set after cmd::FollowPointer, which clears it. When snapping to the outline or pads, the
        // pointer replaces the anchor.
        state.start = near.x == DimNone ? pointerSnapped() : near;
        if (snappingToOutline() || snappingToPads())
            state.start = pointerSnapped();
        dimRedraw();
        return 1;
    }
    default:
        break;
    }
    const int layers = header().layerCount;
    // The key at offset n selects layer n, from 1 up to the board's layer count, and the preview
    // is rebuilt on it.
    if (command >= cmd::FirstLayerKey + 1 && command <= cmd::FirstLayerKey + layers) {
        SetCurrentLayer(command - cmd::FirstLayerKey);
        dimRedraw();
        return 1;
    }
    // Another command in this range ends the drawing: the dimension is installed first, and 0
    // reports the command as not handled here.
    if (command >= 30016 && command <= 31207 && command != cmd::IdleStep) {
        dimKeep();
        return 0;
    }
    return 0;
}

namespace {

// Holds the dimension picked (`inBox`: by the drag box, else at the pointer), highlighted, or
// says that none is there.
int holdPicked(bool inBox) {
    // Turning follow off while a level is open is what DimensionTool recognises as a held
    // dimension.
    if (pickDimension(inBox)) {
        installSelf();
        setFollow(0);
        DrawAlt(ModeHighlight);
    } else {
        dimReset();
        refuse("Unable to find a dimension object at this location");
    }
    return 1;
}

} // namespace

// Takes the commands while no dimension is being drawn: choosing, holding, deleting and the
// settings. It passes control to dimDrawCallback once a start point exists.
int DimensionTool(int command) {
    EngineWindow* w = window();
    if (!w)
        return 0;
    const bool held = depth() > 0 && follow() == 0;
    switch (command) {
    case cmd::PointerMoved:
        if (state.newMode) {
            cursor(3);
            if (snappingToOutline() || snappingToPads()) {
                const Point p = pointerSnapped();
                Point s;
                // Called for its marker alone, to show where the start would snap; the resulting
                // point is not used.
                snap(p, evenQuadrant(p.x, p.y, state.lastEvenStart), s);
            }
        } else {
            cursor(depth() == 0 ? 2 : 3);
        }
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
        if (footprintMissing())
            return 1;
        // Clears any earlier selection, so that the box fills a new, empty level.
        dimReset();
        AltPush();
        return holdPicked(true);
    case cmd::Pick: {
        if (footprintMissing())
            return 1;
        // A pick while a dimension is held just lets it go.
        if (held)
            return DimensionTool(cmd::Cancel);
        if (state.newMode) {
            startAt(pointerSnapped());
            return 1;
        }
        if (depth() == 0)
            AltPush();
        if (pickDimension(false)) {
            // The dimension picked is removed and drawn again from its far anchor.
            AltPush();
            // Must be read before the delete flag is set, because anchors() skips flagged entries
            // and would find nothing.
            const Point far{dimAnchorX(1), dimAnchorY(1)};
            AltSetFlag(kAltViewDelete);
            PaintAlt();
            AltPop(1);
            // Erasing draws the old dimension again in the background's colour, which takes the
            // pixels of whatever lay under it and leaves those its strokes drew otherwise (an
            // open arrowhead's): the view is painted anew, without it, under the new one.
            host().invalidateView();
            installCallback(dimDrawCallback);
            dimDrawCallback(cmd::FollowPointer);
            state.started = 1;
            // Follows cmd::FollowPointer, which would clear it. The far end stays fixed, so the
            // end near the pointer is the one that moves.
            state.start = far;
            dimRedraw();
            return 1;
        }
        popAll(0);
        // Nothing was hit, so the pick counts as the start of a new dimension. With the levels
        // closed and newMode set, the second call goes straight to startAt.
        state.newMode = 1;
        return DimensionTool(cmd::Pick);
    }
    case cmd::PickAdd:
        if (footprintMissing())
            return 1;
        if (depth() == 0)
            AltPush();
        if (depth() != 1)
            return 1;
        return holdPicked(false);
    case cmd::Cancel:
        if (depth() > 0) {
            DrawAlt(ModeErase);
            DrawAlt(ModeNormal);
        }
        popAll(0);
        eraseMarkers();
        setFollow(1);
        setBoxMode(false);
        state.newMode = state.started = 0;
        installSelf();
        return 1;
    case cmd::MenuInit:
        prompt("");
        // A grid of 1 leaves the pointer free to the single base unit when grid snapping is off.
        w->gridX = preferences().SNAPTO_GRID_DIMENSION == 1 ? header().shapeGrid[0] : 1;
        w->gridY = preferences().SNAPTO_GRID_DIMENSION == 1 ? header().shapeGrid[1] : 1;
        // Loading comes before saving, since saving writes the current type back and would
        // otherwise store a stale one.
        dimLoadSettings();
        dimSaveSnapSettings();
        outlineExtents();
        installSelf();
        return 1;
    case cmd::ToolReplaced:
        cursor(2);
        eraseMarkers();
        // The call-back is removed if it is one of this tool's two; one that another tool has
        // installed stays.
        if (callbackIs(DimensionTool) || callbackIs(dimDrawCallback))
            removeCallback();
        return 0;
    case cmd::RedrawTemp:
        if (held)
            DrawAlt(ModeHighlight);
        return 1;
    case cmd::Finish:
    case cmd::Properties:
        eraseMarkers();
        dimSettingsDialog();
        if (depth() > 0)
            UMessageInfo("Edit will apply to next new dimension object.");
        return 1;
    case cmd::EraseTemp:
        eraseMarkers();
        if (held)
            DrawAlt(ModeErase);
        return 1;
    case cmd::GridChanged:
        w->gridX = preferences().SNAPTO_GRID_DIMENSION == 1 ? header().shapeGrid[0] : 1;
        w->gridY = preferences().SNAPTO_GRID_DIMENSION == 1 ? header().shapeGrid[1] : 1;
        dimLoadSettings();
        return 1;
    case cmd::ContextMenu:
        if (w->tool == tool::Dimension) {
            host().contextMenuAdd(0);
            host().contextMenuAdd(cmd::AddKind);
            host().contextMenuAdd(0);
        }
        host().contextMenuAdd(cmd::Properties);
        // Offered just when nothing is held, in step with cmd::Add below, which does nothing at a
        // greater depth.
        if (depth() == 0)
            host().contextMenuAdd(cmd::Add);
        host().contextMenuAdd(cmd::Delete);
        host().contextMenuAdd(0);
        addSnapItems();
        host().contextMenuAdd(0);
        addTypeItems();
        host().contextMenuAdd(0);
        host().contextMenuAdd(cmd::Undo);
        return 1;
    case cmd::Add:
        if (depth() > 0)
            return 1;
        if (footprintMissing())
            return 1;
        cursor(3);
        state.newMode = 1;
        // An absolute dimension needs no first point, so its preview follows the pointer at once.
        // A relative one waits for the next pick, unless a drag box exists.
        if (settings.type == DimAbsolute) {
            startAt(pointerSnapped());
        } else if (dragBoxExists()) {
            dragBoxErase();
            startAt(pointerSnapped());
        }
        return 1;
    case cmd::Delete:
        if (footprintMissing())
            return 1;
        // With nothing held, the object at the pointer is picked first; a held dimension is
        // deleted as it stands.
        if (depth() == 0) {
            AltPush();
            if (!pickDimension(false)) {
                dimReset();
                refuse("Unable to find a dimension object at this location");
                return 1;
            }
        }
        if (callbackIs(dimDrawCallback))
            DrawAlt(ModeNormal);
        AltSetFlag(kAltViewDelete);
        PaintAlt();
        UNotifyPanes(cmd::Refresh);
        // Closing the levels with 1 carries out the deletion. dimReset then finds no level open,
        // so it repaints nothing and just restores the tool's state.
        popAll(1);
        eraseMarkers();
        dimReset();
        return 1;
    case cmd::DimensionSnapToGrid:
    case cmd::DimensionSnapToObject:
    case cmd::DimensionSnapToPad:
    case cmd::DimensionGridless: {
        Preferences& p = preferences();
        // Each flag is set from a comparison with the one command, so one mode is on and the other
        // three go off.
        p.SNAPTO_GRID_DIMENSION = command == cmd::DimensionSnapToGrid;
        p.SNAPTO_BRDOUT_DIMENSION = command == cmd::DimensionSnapToObject;
        p.SNAPTO_PAD_DIMENSION = command == cmd::DimensionSnapToPad;
        p.SNAPTO_GRIDLESS_DIMENSION = command == cmd::DimensionGridless;
        w->gridX = p.SNAPTO_GRID_DIMENSION == 1 ? header().shapeGrid[0] : 1;
        w->gridY = p.SNAPTO_GRID_DIMENSION == 1 ? header().shapeGrid[1] : 1;
        dimSaveSnapSettings();
        return 1;
    }
    case cmd::DimensionRelative:
    case cmd::DimensionAbsolute:
        // Applies to the next build; a dimension that is held keeps its form.
        settings.type = command == cmd::DimensionRelative ? DimRelative : DimAbsolute;
        dimSaveSnapSettings();
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
