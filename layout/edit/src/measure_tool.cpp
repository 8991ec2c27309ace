// The measure tool: a chain of picked points with the last segment's length and the total.
#include "pcb/edit/small_tools.h"

#include "pcb/commands.h"
#include "pcb/host.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/geometry.h"
#include "boarddb/units.h"

#include <vector>

namespace pcb {

using namespace edit;

namespace measuretool {

// Measures a chain of picked points, showing the length of the last segment and of the whole
// chain. MeasureTool is both the tool's command handler and the call-back that the first point
// installs, so an installed MeasureTool call-back marks a measurement in progress. The last
// element of polyline is a floating end that follows the pointer; a click fixes it and appends a
// new one. The drawn flag records whether the line is on the screen, and the erase and draw
// helpers use it to keep the XOR drawing in step.
struct MeasureState {
    Point previous{0x7FFFFFFF, 0x7FFFFFFF};
    int32_t last = 0, total = 0;
    std::string text; // the read-out shown in the main frame's message string
};

MeasureState msState;
std::vector<Point> polyline;
bool polylineExists = false;
bool drawn = false;

constexpr int32_t MeasureNone = 0x7FFFFFFF;
constexpr size_t MaxPoints = 999;

bool ownCallback() {
    return callbackIs(MeasureTool);
}

void show(const std::string& text) {
    msState.text = text;
    status(text);
    host().setFrameText(text);
}

// The first conversion is copied into a string before the second is made, so the message does not
// rely on both results staying valid together.
std::string readout() {
    const std::string last = UiUnitsFromBase(msState.last);
    return format("Select Next Point, Distance: %s, Total: %s", last.c_str(), UiUnitsFromBase(msState.total));
}

// Drawing the same points twice by XOR removes them, so polyline must not change while drawn is
// true: erase, change, then draw again.
void toggle() {
    xorPolyline(polyline);
    drawn = !drawn;
}

void erasePolyline() {
    if (drawn)
        toggle();
}

void drawPolyline() {
    if (!drawn)
        toggle();
}

void freePolyline() {
    erasePolyline();
    polyline.clear();
    polylineExists = false;
}

void setGrid() {
    EngineWindow* w = window();
    if (!w)
        return;
    if (preferences().SNAPTO_GRID_MEASURE == 1) {
        w->gridX = header().displayGrid[0];
        w->gridY = header().displayGrid[1];
    } else {
        // A grid of one base unit leaves the snapped pointer practically free.
        w->gridX = w->gridY = 1;
    }
}

// Consecutive equal points left as one.
void removeDuplicates() {
    std::vector<Point> out;
    for (const Point& p : polyline)
        if (out.empty() || !(out.back() == p))
            out.push_back(p);
    polyline = out;
}

// Summed in 64 bits because a long chain can pass the 32-bit range; point() caps the total at
// 0x7FFFFFFF. An empty chain or a single point gives 0.
int64_t polylineLength() {
    int64_t sum = 0;
    for (size_t i = 0; i + 1 < polyline.size(); ++i)
        sum += DistPointPoint(polyline[i].x, polyline[i].y, polyline[i + 1].x, polyline[i + 1].y);
    return sum;
}

void reset() {
    msState.previous = {MeasureNone, MeasureNone};
    msState.last = msState.total = 0;
}

void point() {
    const Point p = pointerSnapped();
    if (!engine().toolCallback) {
        installCallback(MeasureTool);
        if (!polylineExists) {
            polyline.clear();
            polylineExists = true;
        }
        erasePolyline();
        // The first copy is the fixed start, the second the floating end that pointer moves
        // overwrite.
        polyline = {p, p};
        msState.last = msState.total = 0;
        drawPolyline();
        show("Select Next Point, Distance: 0, Total: 0");
    } else if (ownCallback()) {
        if (polyline.size() >= MaxPoints) {
            refuse("A measurement holds at most 999 points.");
            return;
        }
        erasePolyline();
        // Clicks at A and B leave {A, B, B}; moving to C makes it {A, B, C}. A click there
        // measures AB + BC and appends C as the next floating end. A second click on the same spot
        // collapses the pair first, so it adds no length.
        removeDuplicates();
        msState.last =
            polyline.size() < 2 ? 0 : DistPointPoint(p.x, p.y, msState.previous.x, msState.previous.y);
        msState.total = int32_t(std::min<int64_t>(polylineLength(), 0x7FFFFFFF));
        polyline.push_back(p);
        drawPolyline();
        show(readout());
    } else {
        // Another tool's call-back is installed, so the click must not touch this tool's previous
        // point.
        return;
    }
    msState.previous = p;
}

} // namespace measuretool

using namespace measuretool;

int MeasureTool(int command) {
    switch (command) {
    case cmd::ButtonDown:
    case cmd::FollowPointer:
        point();
        return 1;
    case cmd::PointerMoved: {
        cursor(2);
        if (!ownCallback()) {
            show("Select Start Point");
            return 1;
        }
        // These figures date from the last click; the floating segment is not counted until it is
        // fixed.
        show(readout());
        erasePolyline();
        if (polyline.empty())
            polyline.push_back(pointerSnapped());
        else
            polyline.back() = pointerSnapped();
        drawPolyline();
        return 1;
    }
    case cmd::Cancel:
        reset();
        if (ownCallback())
            removeCallback();
        freePolyline();
        show("Select Start Point");
        return 1;
    case cmd::MenuInit:
        show("Select Start Point");
        cursor(2);
        reset();
        freePolyline();
        // Set after freePolyline, which clears the flag.
        polylineExists = true;
        setGrid();
        return 1;
    case cmd::RedrawTemp:
        // Testing drawn makes repeated redraw or erase requests harmless; a second XOR would
        // reverse the first.
        if (ownCallback() && polylineExists && !drawn)
            toggle();
        return 1;
    case cmd::EraseTemp:
        if (ownCallback() && polylineExists && drawn)
            toggle();
        return 1;
    case cmd::Pick:
        // The press placed the point; the click that follows has nothing left to do.
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::MeasureClear);
        host().contextMenuAdd(0);
        host().contextMenuAddSwitch(cmd::MeasureSnapToGrid, preferences().SNAPTO_GRID_MEASURE == 1);
        return 1;
    case cmd::MeasureSnapToGrid: {
        Preferences& p = preferences();
        p.SNAPTO_GRID_MEASURE = p.SNAPTO_GRID_MEASURE == 1 ? 0 : 1;
        UWriteProfileString("PREFERENCES", "SNAPTO_GRID_MEASURE", std::to_string(p.SNAPTO_GRID_MEASURE));
        setGrid();
        return 1;
    }
    case cmd::ToolReplaced:
        if (ownCallback())
            removeCallback();
        freePolyline();
        return 0;
    default:
        return 0;
    }
}

} // namespace pcb
