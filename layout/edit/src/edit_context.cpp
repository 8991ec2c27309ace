/*
 * Gathers the small services that interactive board-editing tools lean on: pointer and drag-box
 * state, the store of entries being edited, tool callbacks, and user messages. Nearly everything
 * works on shared engine state (current window, current view, running callback, design header)
 * fetched afresh at each call, so results follow whichever window is current at that moment.
 * Entries are read and written back as a view plus a raw record, with load() as the common way in.
 * Messages go through text() for the wording and fill() or format() for the values, and refusals
 * are also remembered for later reading.
 */
#include "pcb/edit/edit_context.h"

#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/engine_window.h"
#include "pcb/draw/highlight.h"
#include "pcb/draw/view_paint.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/lang.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

namespace pcb::edit {

EngineWindow* window() {
    return engine().currentWindow;
}

// The view's cursor counts only while the current view belongs to the current window. Otherwise
// the snapped position stands in, which is itself 0,0 when there is no window.
Point pointerRaw() {
    if (const EngineView* v = currentView(); v && v->window == window())
        return {v->pointer.cursorX, v->pointer.cursorY};
    return pointerSnapped();
}

Point pointerSnapped() {
    const EngineWindow* w = window();
    return w ? Point{w->snapX, w->snapY} : Point{};
}

// Writes the snapped, cursor and pick positions together, so that pointerRaw() and
// pointerSnapped() agree afterwards.
void pointerSet(Point p) {
    if (EngineWindow* w = window()) {
        w->snapX = p.x;
        w->snapY = p.y;
    }
    if (EngineView* v = currentView(); v && v->window == window()) {
        v->pointer.cursorX = v->pointer.pickX = p.x;
        v->pointer.cursorY = v->pointer.pickY = p.y;
    }
}

// The press point and the moving corner may lie in any direction from each other, so the corners
// are sorted: a press at 50,10 dragged to 20,40 gives 20,10 to 50,40. An all-zero box can mean no
// matching view; dragBoxExists() tells whether there is a box.
Box dragBox() {
    const EngineView* v = currentView();
    if (!v || v->window != window())
        return {};
    const WindowPointer& p = v->pointer;
    return {std::min(p.pressX, p.boxX), std::min(p.pressY, p.boxY), std::max(p.pressX, p.boxX),
            std::max(p.pressY, p.boxY)};
}

bool dragBoxExists() {
    const EngineView* v = currentView();
    return v && v->window == window() && v->pointer.boxExists;
}

void dragBoxErase() {
    EngineView* v = currentView();
    if (!v || v->window != window())
        return;
    if (v->pointer.boxShown)
        PaintDragBox();
    // Cleared even if the box was not on screen, so dragBoxExists() is false after this.
    v->pointer.boxExists = 0;
}

int follow() {
    const EngineWindow* w = window();
    return w ? w->operationActive : 0;
}

void setFollow(int on) {
    if (EngineWindow* w = window())
        w->operationActive = on ? 1 : 0;
}

void setBoxMode(bool on) {
    // Only bit 0x200 changes; the window's other flags are kept.
    if (EngineWindow* w = window())
        w->flags = uint16_t(on ? w->flags | 0x200 : w->flags & ~0x200);
}

DbRec header() {
    DbRec h{};
    DbGet(&h);
    return h;
}

int32_t pickTolerance() {
    const DbRec h = header();
    // One hundredth of the visible width, so it shrinks as the user zooms in: a width of 5000
    // gives 50, and one below 100 gives 0. Widening before the subtraction keeps extents of
    // opposite sign from overflowing.
    return int32_t((int64_t(h.visMaxX) - h.visMinX) / 100);
}

int32_t inchesToBase(double inches) {
    const DbRec h = header();
    // Written as a negated test so that a NaN scale is turned away along with zero and negative
    // ones, before the division.
    if (!(h.inchesPerBase > 0))
        return 0;
    const double v = inches / h.inchesPerBase + 0.4999;
    // A double outside the integer range has no defined conversion, so the value is clamped before
    // the cast.
    return int32_t(std::clamp(v, -2147483647.0, 2147483647.0));
}

int depth() {
    return AltGetDepth();
}

void popAll(int keep) {
    while (AltGetDepth() > 0)
        AltPop(keep);
}

// Leaves the bottom level open, where popAll() closes that one too.
void popAbove1(int keep) {
    while (AltGetDepth() > 1)
        AltPop(keep);
}

std::vector<Entry> entries() {
    std::vector<Entry> out;
    if (AltGetDepth() < 1)
        return out;
    for (int32_t p = 1, n = AltGetMax(); p <= n; ++p) {
        Entry e;
        e.position = p;
        // Positions start at 1, and one counts only if the call hands the same number back.
        // Skipped positions leave gaps, so use Entry::position and not the index in the vector.
        if (GetAltView(p, &e.view) == p)
            out.push_back(e);
    }
    return out;
}

std::vector<uint8_t> load(int32_t position, AltView* view) {
    // Sized for the union of record kinds, so the caller need not know the kind before loading.
    std::vector<uint8_t> rec(static_cast<size_t>(UnionBufferSize));
    AltView v{};
    AltLoad(position, &v, rec.data());
    if (view)
        *view = v;
    return rec;
}

// Adds the record as a new entry, then moves the selection to it from the original. The copy is
// read back first because AltStore takes view and record together, and the view must be the one
// the store made for it. The original's record is written back unchanged, and the caller's view of
// it loses its selected flag too.
void holdCopyInPlaceOf(int32_t kind, int32_t id, int32_t tag, const std::vector<uint8_t>& record,
                       AltView& original, int32_t originalPosition) {
    AltView copy{};
    const std::vector<uint8_t> stored = load(AltPut(kind, id, tag, record.data()), &copy);
    copy.flags |= kAltViewNew | EntrySelected;
    copy.value = original.value;
    AltStore(&copy, stored.data());
    original.flags &= ~EntrySelected;
    const std::vector<uint8_t> kept = load(originalPosition);
    AltStore(&original, kept.data());
}

void setEntryFlags(int32_t position, uint16_t set, uint16_t clear) {
    AltView v{};
    std::vector<uint8_t> rec = load(position, &v);
    // Clearing comes first, so a bit named in both masks ends up set. Flags 0x5 with set 0x2 and
    // clear 0x4 become 0x3.
    v.flags = uint16_t((v.flags & ~clear) | set);
    AltStore(&v, rec.data());
}

// Remembers a corner number for each entry position across calls. A position not seen before
// starts at 0, and callers assign through the returned reference. Don't keep that reference, since
// a later call may empty the map.
int16_t& pickedCorner(int32_t position) {
    static std::map<int32_t, int16_t> corners;
    static int32_t entriesSeen = 0;
    // A store that was closed or shrank starts afresh.
    const int32_t now = AltGetDepth() > 0 ? AltGetMax() : 0;
    if (now < entriesSeen || now == 0)
        corners.clear();
    entriesSeen = now;
    return corners[position];
}

void endObjectHighlight() {
    // The highlight is left alone while the store is open, a tool is running or there is no window
    // to draw in.
    if (AltGetDepth() > 0 || engine().toolCallback || !window())
        return;
    HighlightRecord& lit = highlightedObject();
    if (lit.kind == 0)
        return;
    Preferences& p = preferences();
    const int32_t translucent = p.TRANSLUCENT;
    // Translucency is a shared preference, so it is switched off for this one draw and then put
    // back.
    p.TRANSLUCENT = 0;
    HighlightDraw(lit, 0);
    p.TRANSLUCENT = translucent;
    // Reset after the draw, which still needs the record. As lit is a reference, this clears the
    // shared highlight.
    lit = {};
}

// In XOR mode, drawing the same points a second time takes the line off again, so callers erase by
// repeating the call with unchanged points and view. The line is not closed back to its first
// point.
void xorPolyline(const std::vector<Point>& points) {
    EngineCanvas* c = currentCanvas();
    if (!c || points.size() < 2)
        return;
    if (!c->hdc)
        UWindowDC(1);
    if (!c->hdc)
        return;
    SelectPen(ModeXor, baseColour(White), 1);
    c->hdc->moveTo(pixelX(*c, points[0].x), pixelY(*c, points[0].y));
    for (size_t i = 1; i < points.size(); ++i)
        c->hdc->lineTo(pixelX(*c, points[i].x), pixelY(*c, points[i].y));
}

bool footprintEditor() {
    return dispatchState().footprintEditActive != 0;
}

void installCallback(ToolCallback callback) {
    engine().toolCallback = callback;
}

void removeCallback() {
    engine().toolCallback = nullptr;
}

bool callbackIs(ToolCallback callback) {
    return engine().toolCallback == callback;
}

bool otherToolTook(int command, ToolCallback own) {
    const ToolCallback running = engine().toolCallback;
    // A tool is never asked through its own callback, which would make it call itself. The running
    // tool's answer decides whether the command was taken.
    return running && running != own && running(command);
}

void useShapeGrid(EngineWindow& w) {
    const DbRec h = header();
    w.gridX = h.shapeGrid[0];
    w.gridY = h.shapeGrid[1];
}

void cursor(int state) {
    if (!batch())
        USetCursor(state);
}

// Holds the text of the latest refuse() call. Nothing here empties it, but the reference lets a
// caller do so before an action it wants to check.
std::string& lastRefusal() {
    static std::string last;
    return last;
}

void refuse(std::string_view text, unsigned seconds) {
    lastRefusal() = text;
    UStatusBeepTimed(seconds, text);
}

bool roomFor(int kind, int more) {
    const DbRec h = header();
    int count = (kind == boarddb::DbKind::Obs ? h.obsCount : h.textCount) + more;
    // Held entries that are new and not marked for deletion are added to the header's count. With
    // 10 in the header, 2 new ones held, 1 more both new and deleted, and 1 asked for, the total
    // is 13. Held deletions of existing objects are not subtracted.
    for (const Entry& e : entries())
        count += e.view.kind == kind && (e.view.flags & (kAltViewNew | kAltViewDelete)) == kAltViewNew;
    if (count <= kMostOfAKind)
        return true;
    refuse(fill("The design holds the most %s it can (%s); nothing was added.",
                {kind == boarddb::DbKind::Obs ? "obstacles" : "texts", std::to_string(kMostOfAKind)}),
           5);
    return false;
}

void status(std::string_view text) {
    host().setStatusText(std::string(text));
}

void prompt(std::string_view text) {
    USetPrompt(text);
}

bool batch() {
    return batchRun();
}

namespace {

// The editing tools' own wording of their catalogue messages.
const std::map<int, const char*>& editTexts() {
    static const std::map<int, const char*> t = {
        {30065, "Drag is not used by this tool: click to place."},
        {30066, "Properties changed."},
        {30067, "Properties unchanged."},
        {30069, "Edit the properties of the selected obstacle."},
        {51046, "A via cannot be added here."},
        {51203, "Select an error marker first."},
        {51204, "Error markers have no layer to change."},
        {51205, "There are no error markers."},
        {51301, "A shape needs at least three corners, and a circle cannot be finished this way."},
        {51302, "Corners cannot be inserted while a segment is moved."},
        {51303, "Corners cannot be inserted at an arc."},
        {51304, "Corners cannot be inserted into a circle."},
        {51305, "The outline cannot be reversed here."},
        {51306, "This corner cannot be deleted."},
        {51309, "Draw the shape before inserting corners."},
        {51310, "Shapes cannot be drawn on this layer."},
        {51329, "Obstacle \"%s\" "},
        {51341, "L %s  A %s"},
        {51367, "Segment "},
        {51390, "dx %s dy %s "},
        {51398, "Next: "},
        {51401, "Select an obstacle, or click to draw a new one."},
        {51403, "Obstacle selected: drag it, or choose a command."},
        {51404, "Copper areas and pours need a copper layer."},
        {51405, "A free trace needs a copper layer."},
        {51406, "Click to place the first corner of the new obstacle."},
        {51407, "Obstacles of this kind cannot be drawn on this layer."},
        {51417, "The new obstacles were removed; the others are kept."},
        {51556, "Obstacle \"%s\""},
        {51790, "Text \"%s\" "},
        {51982, "The footprint origin cannot be cleared."},
        {57765, "Nothing of that name or place was found."},
        {62034, "The text height is not a length."},
        {62039, "The line width is not a length."},
        {62066, "There is no layer of that name."},
        {62272, "The drill chart text height is not a length."},
        {62273, "The drill chart text height must be more than 0."},
        {62276, "The drill chart line width is not a length."},
        {62277, "The drill chart line width must be more than 0."},
        {63246, "The layer number is out of range."},
    };
    return t;
}

} // namespace

// Looks in the language catalogue first, then in the tools' own wording, then in the engine's. Any
// %s comes back unfilled, for fill() or format() to replace.
std::string text(int id) {
    char buffer[512];
    if (LangTest(id, int32_t(sizeof buffer), buffer) == 1)
        return buffer;
    if (const auto it = editTexts().find(id); it != editTexts().end())
        return it->second;
    return engineText(id);
}

// Follows printf rules, so a std::string must be passed as c_str(). Results are cut at 1023
// characters.
std::string format(const char* pattern, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

std::string fill(std::string pattern, std::initializer_list<std::string> args) {
    size_t at = 0;
    for (const std::string& a : args) {
        at = pattern.find("%s", at);
        if (at == std::string::npos)
            break;
        pattern.replace(at, 2, a);
        // Moving past the inserted text keeps a %s inside a value from being filled in turn: "L %s
        // A %s" with "%s" and "5" gives "L %s  A 5". Surplus values are ignored, and surplus slots
        // stay as they are.
        at += a.size();
    }
    return pattern;
}

// The given name is tested first, so a free one comes back unchanged, apart from being cut to 255
// characters.
std::string uniqueName(std::string name, bool (*taken)(const char* name)) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
    // NameIncr grows the trailing number; a bounded number of tries keeps a full table from
    // looping for ever.
    for (int i = 0; i < 100000 && taken(buffer); ++i)
        NameIncr(buffer, int32_t(sizeof buffer) - 1);
    return buffer;
}

} // namespace pcb::edit
