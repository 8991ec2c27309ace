// The obstacle tool: picks, the call-back while obstacles are held, new obstacles, copies,
// drags, turns, mirrors, layer changes and deletions.
#include "pcb/edit/obstacle_tool.h"

#include "pcb/edit/art_mode.h"
#include "pcb/edit/dimension_tool.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/edit/select_next_gather.h"
#include "pcb/edit/shape_geometry.h"
#include "pcb/edit/vertex_tool.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/pour_route_hooks.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/route/object_list.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/geometry.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace obstool {

// Picks, creates and changes obstacles through a working set of held copies with nested levels:
// AltPush opens a level, and AltPop keeps its changes with 1 or drops them with 0.
// ObstacleSelectTool starts picks and new shapes, and obstacleCallback then serves the held
// obstacles until obstacleFinish installs them or Cancel drops them. Outlines owned by a component
// are stored in that component's frame, so edits place them on the board, change them and convert
// them back. This shared state carries the drag anchor, the tool's kind and the template between
// commands.
ObstacleToolState obsState;

using ObsBytes = std::vector<uint8_t>;

ObsBytes blank() {
    return ObsBytes(size_t(ObsRec::bufferSize));
}

// A component's placement (origin and rotation).
struct ObsPlacement {
    int32_t x = 0, y = 0;
    int rotation = 0;
};

ObsPlacement placementOf(int comp) {
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    return {getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation)};
}

// Component numbers start at 1 and compCount itself is valid; 0 stands for no component.
bool validComp(int comp) {
    return comp >= 1 && comp <= header().compCount;
}

// The record in board coordinates: a component-owned outline placed by its component.
ObsBytes placed(const ObsBytes& rec, int comp) {
    // Works on a copy, so the caller's record stays in its stored frame. With component 0 or a
    // number out of range the coordinates come back unchanged.
    ObsBytes copy = rec;
    if (comp != 0 && validComp(comp)) {
        const ObsPlacement p = placementOf(comp);
        shape::place(copy.data(), p.x, p.y, p.rotation);
    }
    return copy;
}

// Back into the component's frame after an edit in board coordinates.
void unplaced(ObsBytes& rec, int comp) {
    // Must be given the same component as placed(), and that component must not have moved in
    // between, or the outline ends up shifted or turned in its own frame.
    if (comp != 0 && validComp(comp)) {
        const ObsPlacement p = placementOf(comp);
        shape::unplace(rec.data(), p.x, p.y, p.rotation);
    }
}

int32_t obstaclePickRadius() {
    int32_t r = pickTolerance();
    return footprintEditor() ? r : r * 2;
}

bool obsInDimensionTool() {
    const EngineWindow* w = window();
    return w && w->tool == tool::Dimension;
}

// One pickable obstacle: its id, the component it is placed by, and the placed copy.
struct ObsCandidate {
    int id = 0;
    int comp = 0;
    ObsBytes copy;
};

// The obstacle kind a shape tool of one kind (Copper Pour, Board Outline, Keep Out ...) picks
// and edits: only shapes of its own kind, so that its clicks beside or on another shape (the
// board outline under a pour's corner) draw the new shape. -1: every kind (Other Shapes, and
// the tools that borrow these picks).
int toolPicksKind() {
    // Without a window, or when another tool borrows these picks, there is no restriction by kind.
    const EngineWindow* w = window();
    return w && w->tool == tool::Obstacle ? obsState.toolKind : -1;
}

// Calls `visit` for every obstacle that may be picked: not held, its layer shown, accepted by
// the colour rules, of the tool's kind, dimension objects only in the dimension tool; component
// obstacles with ALLOW_COMP_EDITS (or always in the footprint editor), footprint obstacles in the
// footprint editor once for each component that uses the footprint.
template <class Visit> void forEachCandidate(bool withComponents, bool skipHeld, Visit visit) {
    const DbRec h = header();
    const int kind = toolPicksKind();
    const bool compEdits = preferences().ALLOW_COMP_EDITS == 1 || footprintEditor();
    ObsBytes rec = blank();
    // Runs over the stored obstacles only; new ones in the working set have numbers above obsCount
    // and are not offered.
    for (int id = 1; id <= h.obsCount; ++id) {
        if (skipHeld && depth() > 0 && AltFind(DbKind::Obs, id) != 0)
            continue;
        // Reads the stored record; held obstacles are skipped above when the caller asks for it.
        ObsGet(id, rec.data());
        if (obsInDimensionTool() && !(getField(rec.data(), ObsRec::flags) & DimObstacleFlag))
            continue;
        if (kind >= 0 && getField(rec.data(), ObsRec::obsKind) != kind)
            continue;
        const int owner = getField(rec.data(), ObsRec::owner);
        // Layer and colour rules are tested on the placed copy, since placing may change more than
        // the stored record shows. The visitor gets a modifiable candidate and may move its copy
        // out.
        const auto offer = [&](int comp) {
            ObsCandidate c{id, comp, placed(rec, comp)};
            if (!LevIsVisible(getField(c.copy.data(), ObsRec::layer), 1) || !ObsPickValid(c.copy.data()))
                return;
            visit(c);
        };
        // The sign of owner tells who owns the outline: 0 is the board, -7 is component 7, and 3
        // is footprint 3, which has no position of its own and is offered through the components
        // that use it.
        if (owner == 0) {
            offer(0);
        } else if (owner < 0) {
            if (withComponents && compEdits && validComp(-owner))
                offer(-owner);
        } else if (withComponents && footprintEditor()) {
            for (int comp = CompSymNext(0, owner); comp != 0; comp = CompSymNext(comp, owner))
                offer(comp);
        }
    }
}

// A click in the interior counts as a hit for these two kinds; the others must be hit near their
// outline. A point on the boundary is not IntOutside, so it counts too.
bool insideArea(const ObsCandidate& c, Point p) {
    const int kind = getField(c.copy.data(), ObsRec::obsKind);
    return (kind == ObsKindCopper || kind == 19) && IntPointPoly(p.x, p.y, c.copy.data()) != IntOutside;
}

void obsErase() {
    artHighlightSelection(4);
}

void obsHighlight() {
    artHighlightSelection(3);
}

std::string obstacleName(const uint8_t* rec) {
    return NameStr(getField(rec, ObsRec::name));
}

// Holds obstacle `id` (picked through `comp`) with its picked corner or segment.
void hold(int id, int comp, ObsBytes copy) {
    ObsBytes rec = blank();
    AltGet(DbKind::Obs, id, rec.data());
    const shape::Pick pick = shape::UaPick(copy.data(), rec.data(), pointerRaw());
    const int32_t pos = AltPut(DbKind::Obs, id, 0, rec.data());
    AltView v{};
    // AltPut gives a position; the entry is read back so that its flags and component can be added
    // to the view and stored again.
    ObsBytes stored = load(pos, &v);
    // The segment flag is cleared before it is set, so an entry that carried it from an earlier
    // pick does not keep it when a corner is picked now.
    v.flags =
        uint16_t((v.flags & ~EntrySegmentPicked) | EntrySelected | (pick.segment ? EntrySegmentPicked : 0));
    // The component travels with the entry, because changeSelected and referencePoint need it to
    // place the outline on the board.
    v.value = int16_t(comp);
    AltStore(&v, stored.data());
    pickedCorner(pos) = pick.corner;
    if (obsInDimensionTool())
        dimSelectWhole(rec.data(), DbKind::Obs);
    SendProbe(DbKind::Obs, id, 0);
    prompt(fill(text(51556), {obstacleName(rec.data())}));
    PaintAltLast();
    const int layer = getField(rec.data(), ObsRec::layer);
    // A record may name a layer beyond the board's layer count; the current layer is then left
    // alone.
    if (layer <= header().layerCount)
        SetCurrentLayer(layer);
    obsHighlight();
    UStatusLineUpdate();
}

// The obstacle entries of the working set that are selected.
std::vector<Entry> selected() {
    std::vector<Entry> out;
    for (const Entry& e : entries())
        if (e.view.kind == DbKind::Obs && (e.view.flags & EntrySelected) && !(e.view.flags & kAltViewDelete))
            out.push_back(e);
    return out;
}

// The number for a new obstacle is this plus 1. With 12 stored obstacles and a new one held as 13,
// the next gets 14; going by obsCount alone would give 13 twice.
int highestHeldObstacle() {
    int id = header().obsCount;
    for (const Entry& e : entries())
        if (e.view.kind == DbKind::Obs)
            id = std::max<int>(id, e.view.id);
    return id;
}

bool boardOutlineExists() {
    ObsBytes rec = blank();
    for (int id = ObsBoardFirst(); id != 0; id = ObsNext(id)) {
        ObsGet(id, rec.data());
        if (getField(rec.data(), ObsRec::obsKind) == ObsKindBoardOutline)
            return true;
    }
    return false;
}

bool nameTaken(const char* name) {
    return ObsFind(name) != 0;
}

// The selection's reference point: the centroid of one obstacle (the closing corner left out),
// or the lower left of all corners of several.
std::optional<Point> referencePoint() {
    const std::vector<Entry> sel = selected();
    if (sel.empty())
        return std::nullopt;
    // The test counts all entries of the working set, not just the selected obstacles.
    if (entries().size() < 2) {
        AltView v{};
        const ObsBytes rec = placed(load(sel[0].position, &v), v.value);
        const int n = shape::count(rec.data());
        if (n < 1)
            return std::nullopt;
        // For a rectangle (0,0), (0,10), (20,10), (20,0), (0,0) the first corner is skipped and
        // the other four average to (10,5). Counting the repeated corner would pull the result to
        // (8,4). The divisor cannot be 0, since a corner is skipped only when there are at least
        // two.
        const bool closing = n > 1 && shape::corner(rec.data(), 0) == shape::corner(rec.data(), n - 1);
        // 64-bit sums keep many large coordinates from overflowing before the division.
        int64_t sx = 0, sy = 0;
        const int from = closing ? 1 : 0;
        for (int i = from; i < n; ++i) {
            sx += shape::corner(rec.data(), i).x;
            sy += shape::corner(rec.data(), i).y;
        }
        return Point{int32_t(sx / (n - from)), int32_t(sy / (n - from))};
    }
    // The start value doubles as a mark: if it is still there after the loop, no corner was seen
    // and there is no reference point.
    int64_t x = INT64_MAX, y = INT64_MAX;
    for (const Entry& e : sel) {
        AltView v{};
        const ObsBytes rec = placed(load(e.position, &v), v.value);
        if (rec.empty())
            continue;
        for (int i = 0; i < shape::count(rec.data()); ++i) {
            x = std::min<int64_t>(x, shape::corner(rec.data(), i).x);
            y = std::min<int64_t>(y, shape::corner(rec.data(), i).y);
        }
    }
    if (x == INT64_MAX)
        return std::nullopt;
    return Point{int32_t(x), int32_t(y)};
}

// Changes every selected obstacle in board coordinates; a result outside the workspace undoes
// the whole change with a message. True when applied.
template <class Change> bool changeSelected(Change change) {
    // The extra level makes the change all or nothing. If the third obstacle fails the test,
    // dropping the level also undoes the two already stored.
    AltPush();
    for (const Entry& e : selected()) {
        AltView v{};
        ObsBytes rec = placed(load(e.position, &v), v.value);
        change(rec);
        // Tested before converting back, because the workspace limits are in board coordinates.
        if (!outlineInWorkspace(rec.data())) {
            AltPop(0);
            refuse("The obstacle would leave the workspace; it stays where it was.");
            return false;
        }
        unplaced(rec, v.value);
        AltStore(&v, rec.data());
    }
    AltPop(1);
    return true;
}

// Moves the selection so that its reference point is `to` again.
void returnTo(Point to) {
    const std::optional<Point> now = referencePoint();
    if (!now)
        return;
    const int32_t dx = to.x - now->x, dy = to.y - now->y;
    if (dx != 0 || dy != 0)
        changeSelected([&](ObsBytes& rec) { ObsRotate(rec.data(), int32_t(dx), int32_t(dy), 0); });
}

} // namespace obstool

using namespace obstool;

ObstacleToolState& obstacleToolState() {
    return obsState;
}

// The limits themselves are already outside. An outline without corners passes, as there is
// nothing to test.
bool outlineInWorkspace(const uint8_t* obstacle) {
    for (int i = 0; i < shape::count(obstacle); ++i) {
        const Point p = shape::corner(obstacle, i);
        if (p.x <= -WorkspaceReach || p.x >= WorkspaceReach || p.y <= -WorkspaceReach ||
            p.y >= WorkspaceReach)
            return false;
    }
    return true;
}

int obstaclePoursChanged() {
    return PourAltObsChanged();
}

// Returns 1 when an obstacle was found and 0 when not. Opens a level if none is open, and on a
// miss drops it again if the working set is empty, so a failed pick leaves no empty edit behind.
int obstaclePickNearest() {
    endObjectHighlight();
    bool restore = false;
    if (depth() == 0) {
        AltPush();
    } else if (artHighlightShown()) {
        obsErase();
        // The highlight was taken off for the search and must come back if nothing is picked;
        // after a hit, hold() draws it for the enlarged selection.
        restore = true;
    }
    const Point p = pointerRaw();
    const int32_t radius = obstaclePickRadius();
    const int layer = window() ? window()->layer : 1;
    std::optional<ObsCandidate> best;
    int32_t bestDistance = 0x7FFFFFFF;
    forEachCandidate(true, true, [&](ObsCandidate& c) {
        const int32_t d = shape::obstacleDistance(radius, c.copy.data(), p, layer).value;
        const bool accepted = d <= radius || insideArea(c, p);
        // The smallest distance wins, and on a tie the lower stored number. A click 60 units from
        // a trace inside a copper area whose edge is 400 away takes the trace. Testing for an
        // empty best lets an area in even if its distance equals the start value.
        if (accepted && (!best || d < bestDistance)) {
            bestDistance = d;
            best = std::move(c);
        }
    });
    // In a pick test the caller wants only the answer, so nothing is held.
    if (best && obsState.pickTest) {
        if (AltGetMax() == 0)
            AltPop(0);
        return 1;
    }
    if (!best) {
        if (depth() > 0 && entries().empty())
            AltPop(0);
        if (restore)
            obsHighlight();
        return 0;
    }
    hold(best->id, best->comp, std::move(best->copy));
    return 1;
}

int obstacleSelectInBox(int withComponents) {
    endObjectHighlight();
    if (depth() == 0)
        AltPush();
    const Box box = dragBox();
    // Hits are collected first and held afterwards, so the working set does not change while the
    // candidates are being tested against it.
    std::vector<std::pair<int, int>> taken;
    forEachCandidate(withComponents != 0, true, [&](ObsCandidate& c) {
        const uint8_t* r = c.copy.data();
        const DbBox e = getBox(r, ObsRec::extents);
        // Extents that merely touch the box still count as overlapping.
        if (e.right < box.x1 || e.left > box.x2 || e.top < box.y1 || e.bottom > box.y2)
            return;
        // Without this case a small box drawn in the middle of the board would select the board
        // outline, whose extents surround it.
        if (e.left <= box.x1 && e.right >= box.x2 && e.bottom <= box.y1 && e.top >= box.y2) {
            // The box lies inside the obstacle's extents: only an outline that passes the box counts.
            const std::vector<Point> line = shape::polyline(r);
            // The stored line is the centre of a stroke, so the drawn edge reaches half the width
            // to either side.
            const int32_t half = getField(r, ObsRec::width) / 2;
            bool near = false;
            for (size_t i = 0; i + 1 < line.size() && !near; ++i)
                near = DistSegRect(line[i].x, line[i].y, line[i + 1].x, line[i + 1].y, box.x1, box.y1, box.x2,
                                   box.y2) <= half;
            if (!near)
                return;
        }
        taken.emplace_back(c.id, c.comp);
    });
    for (const auto& [id, comp] : taken) {
        // A footprint obstacle can be in the list once for each component that uses it; the first
        // hit holds it and the later ones are skipped.
        if (AltFind(DbKind::Obs, id) != 0)
            continue;
        ObsBytes rec = blank();
        AltGet(DbKind::Obs, id, rec.data());
        const int32_t pos = AltPut(DbKind::Obs, id, 0, rec.data());
        AltView v{};
        ObsBytes stored = load(pos, &v);
        v.flags |= EntrySelected;
        v.value = int16_t(comp);
        AltStore(&v, stored.data());
        pickedCorner(pos) = 0;
        if (obsInDimensionTool())
            dimSelectWhole(rec.data(), DbKind::Obs);
        PaintAltLast();
    }
    if (taken.empty()) {
        if (entries().empty())
            AltPop(0);
        return 0;
    }
    ObsBytes first = blank();
    // The probe and the name prompt use the first hit; the prompt appears only for a single one,
    // since one name would not describe a group.
    AltGet(DbKind::Obs, taken.front().first, first.data());
    SendProbe(DbKind::Obs, taken.front().first, 0);
    if (taken.size() == 1)
        prompt(fill(text(51556), {obstacleName(first.data())}));
    obsHighlight();
    return 1;
}

// Holds an obstacle by number, without the layer and colour tests of a pointer pick. Numbers
// outside 1 to obsCount are ignored, so callers check depth() afterwards.
void obstacleSelect(int id) {
    if (id < 1 || id > header().obsCount)
        return;
    endObjectHighlight();
    if (depth() == 0)
        AltPush();
    else
        obsErase();
    ObsBytes rec = blank();
    ObsGet(id, rec.data());
    const int owner = getField(rec.data(), ObsRec::owner);
    // A footprint-owned outline gets component 0 here and so stays in its own frame.
    const int comp = owner < 0 ? -owner : 0;
    hold(id, comp, placed(rec, comp));
}

int obstacleGatherCandidates() {
    const Point p = pointerRaw();
    const int32_t reach = selectNextReach();
    const int layer = window() ? window()->layer : 1;
    int found = 0;
    // Board-owned obstacles only: components are switched off here, whatever ALLOW_COMP_EDITS
    // says.
    forEachCandidate(false, true, [&](ObsCandidate& c) {
        const int32_t d = shape::obstacleDistance(reach, c.copy.data(), p, layer).value;
        if (d < reach || insideArea(c, p)) {
            SelectNextEntry e;
            e.id = uint16_t(c.id);
            e.distance = d;
            found |= SelectNextAdd(e, ListObstacles);
        }
    });
    return found;
}

// The template belongs to the design it was taken from.
void forgetTemplateOfAnotherDesign() {
    static std::string design;
    char name[256] = {};
    GetActiveDatabaseName(name);
    const std::string now = std::to_string(GetActiveDatabase()) + ":" + name;
    if (now != design || obsState.templateId > header().obsCount)
        obsState.templateId = 0;
    design = now;
}

// Takes the obstacle last edited as the model for the next new one. It does nothing while an edit
// is open, which is why the commands call UCancelTool first.
void obstacleRememberTemplate() {
    forgetTemplateOfAnotherDesign();
    if (depth() != 0)
        return;
    const int last = AltGetLast(DbKind::Obs);
    const DbRec h = header();
    if (last < 1 || last > h.obsCount) {
        if (obsState.templateId > h.obsCount)
            obsState.templateId = 0;
        return;
    }
    ObsBytes rec = blank();
    ObsGet(last, rec.data());
    // These kinds and flagged obstacles are not taken as a model; the earlier template, if any,
    // stays in force.
    const int kind = getField(rec.data(), ObsRec::obsKind);
    if (kind == 6 || kind == ObsKindPlacementMatrix || kind == ObsKindCopperVoid || kind == ObsKindOther ||
        (getField(rec.data(), ObsRec::flags) & ObsFlagNotCopied))
        return;
    obsState.templateId = int16_t(last);
}

// Form 0 starts without corners, form 1 starts at the pointer, and form 2 makes a closed rectangle
// from the drag box and finishes at once. It can return without an open level, so callers test
// depth() before starting the vertex tool.
void obstacleNew(int form) {
    forgetTemplateOfAnotherDesign();
    if (!roomFor(DbKind::Obs, 1))
        return;
    const DbRec h = header();
    if (footprintEditor() && (h.footprintCount == 0 || h.compCount == 0)) {
        UMessageInfo("No footprint. Please select a footprint or create a new one.");
        return;
    }
    UCancelTool();
    AltPush();
    const int id = highestHeldObstacle() + 1;
    ObsBytes rec = blank();
    DbDefault(DbKind::Obs, rec.data(), id);
    setField(rec.data(), ObsRec::net, ObsRec::noNet);
    setField(rec.data(), ObsRec::flags, int16_t(0x10));
    EngineWindow* w = window();
    int layer = w ? w->layer : 1;
    // A tool of one kind copies the template only when it is of that kind.
    bool useTemplate = obsState.templateId >= 1 && obsState.templateId <= h.obsCount;
    // Example: with the Copper Pour tool active and a keep out as the last edited shape, the
    // template is passed over and the tool's own kind is used.
    if (useTemplate && obsState.toolKind >= 0) {
        ObsBytes t = blank();
        ObsGet(obsState.templateId, t.data());
        useTemplate = getField(t.data(), ObsRec::obsKind) == obsState.toolKind;
    }
    if (useTemplate) {
        ObsBytes t = blank();
        ObsGet(obsState.templateId, t.data());
        setField(rec.data(), ObsRec::width, getField(t.data(), ObsRec::width));
        setField(rec.data(), ObsRec::hatchSpacing, getField(t.data(), ObsRec::hatchSpacing));
        setField(rec.data(), ObsRec::obsKind, getField(t.data(), ObsRec::obsKind));
        setField(rec.data(), ObsRec::fillStyle, getField(t.data(), ObsRec::fillStyle));
        setField(rec.data(), ObsRec::setting35, getField(t.data(), ObsRec::setting35));
        if (getField(t.data(), ObsRec::obsKind) == ObsKindCopperPour)
            setField(rec.data(), ObsRec::clearance, getField(t.data(), ObsRec::clearance));
        if (getField(t.data(), ObsRec::net) >= 1)
            setField(rec.data(), ObsRec::net, getField(t.data(), ObsRec::net));
        UStatusLineUpdate();
    } else if (obsState.toolKind >= 0 && obsState.toolKind != ObsKindBoardOutline) {
        setField(rec.data(), ObsRec::obsKind, uint8_t(obsState.toolKind));
    } else if (obsState.toolKind < 0 && (footprintEditor() || boardOutlineExists())) {
        setField(rec.data(), ObsRec::obsKind, ObsKindFreeTrace);
    } else {
        setField(rec.data(), ObsRec::obsKind, ObsKindBoardOutline);
        layer = 0;
        setField(rec.data(), ObsRec::width, inchesToBase(0.05));
    }
    if (getField(rec.data(), ObsRec::obsKind) == ObsKindBoardOutline)
        layer = 0; // an outline bounds every layer, whatever layer is current
    // The window's current layer may not exist in this design; layer 1 is used and made current,
    // so that the screen and the record agree.
    if (layer > h.layerCount) {
        layer = 1;
        SetCurrentLayer(1);
    }
    setField(rec.data(), ObsRec::layer, uint8_t(layer));
    // Checked before the name is created, so a refused shape leaves no name behind. Form 0 skips
    // the test.
    if (form != 0 && !ObsPickValid(rec.data())) {
        AltPop(0);
        refuse(text(51407));
        return;
    }
    const std::string name = uniqueName(NameStr(getField(rec.data(), ObsRec::name)), nameTaken);
    setField(rec.data(), ObsRec::name, int32_t(NameCreate(name.c_str())));
    int comp = 0;
    if (footprintEditor())
        comp = h.compCount;
    const Point p = pointerSnapped();
    int current = 0;
    if (form == 2) {
        const Box b = dragBox();
        // The fifth corner repeats the first to close the rectangle.
        const Point corners[5] = {{b.x1, b.y1}, {b.x1, b.y2}, {b.x2, b.y2}, {b.x2, b.y1}, {b.x1, b.y1}};
        for (int i = 0; i < 5; ++i)
            shape::setCorner(rec.data(), i, corners[i]);
        setField(rec.data(), ObsRec::cornerCount, int16_t(5));
    } else if (form == 1) {
        // Both corners start on the same point; the second is the current one and is moved by the
        // vertex tool.
        shape::setCorner(rec.data(), 0, p);
        shape::setCorner(rec.data(), 1, p);
        setField(rec.data(), ObsRec::cornerCount, int16_t(2));
        current = 1;
    } else {
        setField(rec.data(), ObsRec::cornerCount, int16_t(0));
    }
    if (comp) {
        // The negative owner marks a component's outline. The corners were set in board
        // coordinates, so they are converted before the extents are computed and everything is
        // stored in one frame.
        setField(rec.data(), ObsRec::owner, int16_t(-comp));
        unplaced(rec, comp);
    }
    ObsCalcMinMax(rec.data());
    const int32_t pos = AltPut(DbKind::Obs, id, 0, rec.data());
    AltView v{};
    ObsBytes stored = load(pos, &v);
    v.flags |= kAltViewNew | EntrySelected;
    v.value = int16_t(comp);
    AltStore(&v, stored.data());
    pickedCorner(pos) = int16_t(current);
    if (form == 2) {
        // The answer is not used: if the dialog is cancelled, the pour is still installed, without
        // a net from the dialog.
        obstacleAskPourNet(pos);
        obstacleFinish();
        return;
    }
    cursor(3);
    if (form == 0)
        status(text(51406));
}

// Lets a command such as Rotate work on what is under the pointer when nothing is held. An
// installed call-back is left as it is, because its anchor belongs to a drag in progress.
int obstacleEnsureSelection() {
    if (depth() == 0 && obstaclePickNearest() != 1) {
        UBeep();
        return 0;
    }
    if (selected().empty())
        return 0;
    if (!engine().toolCallback) {
        obsState.anchor = pointerSnapped();
        installCallback(obstacleCallback);
    }
    return 1;
}

int obstacleDrag() {
    const Point p = pointerSnapped();
    // Taken in 64 bits, since the difference of two 32-bit coordinates can overflow.
    const int64_t dx = int64_t(p.x) - obsState.anchor.x, dy = int64_t(p.y) - obsState.anchor.y;
    if (dx == 0 && dy == 0)
        return 1;
    if (std::llabs(dx) >= 2 * WorkspaceReach || std::llabs(dy) >= 2 * WorkspaceReach) {
        refuse("The obstacle would leave the workspace; it stays where it was.");
        return 0;
    }
    if (!changeSelected([&](ObsBytes& rec) { ObsRotate(rec.data(), dx, dy, 0); }))
        return 0;
    // The anchor moves only after a successful change. If it is at x = 100, a move to 900 is
    // refused and the pointer then goes to 300, the obstacles move by 200 and meet the pointer
    // again.
    obsState.anchor = p;
    obstaclePoursChanged();
    return 1;
}

void obstacleRotate() {
    obsErase();
    // Changes on levels above the first are folded into it, so the turn applies to the outline as
    // it now stands.
    popAbove1(1);
    const std::optional<Point> ref = referencePoint();
    if (!ref) {
        refuse("Select an obstacle to turn.");
        obsHighlight();
        return;
    }
    // An increment of 0 would turn nothing, so 5400 is used instead.
    int step = header().rotationIncrement;
    if (step == 0)
        step = 5400;
    if (changeSelected([&](ObsBytes& rec) { ObsRotate(rec.data(), 0, 0, step); }))
        returnTo(*ref);
    obstaclePoursChanged();
    obsHighlight();
}

void obstacleMirror(int swapLayer) {
    obsErase();
    popAbove1(1);
    const std::optional<Point> ref = referencePoint();
    if (!ref) {
        refuse("Select an obstacle to mirror.");
        obsHighlight();
        return;
    }
    if (changeSelected([&](ObsBytes& rec) {
            // The layer is saved before MirrorObs, which may change it. Flip keeps that change,
            // while Mirror puts the old layer back.
            const uint8_t layer = getField(rec.data(), ObsRec::layer);
            MirrorObs(rec.data(), 0);
            if (!swapLayer)
                setField(rec.data(), ObsRec::layer, layer);
            ObsCalcMinMax(rec.data());
        }))
        returnTo(*ref);
    obstaclePoursChanged();
    obsHighlight();
}

// Returns 0 when a selected obstacle may not lie on layer 0. Obstacles handled before the refusal
// have already been changed in the working set; ObstacleSelectTool answers a 0 with Cancel, which
// drops them.
int obstacleSetLayer(int layer) {
    obsErase();
    popAbove1(1);
    const std::vector<Entry> sel = selected();
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        AltView v{};
        ObsBytes rec = load(it->position, &v);
        const int kind = getField(rec.data(), ObsRec::obsKind);
        if (layer == 0 && kind == ObsKindFreeTrace) {
            refuse(text(51405));
            obsHighlight();
            return 0;
        }
        if (layer == 0 && (kind == ObsKindCopper || kind == ObsKindCopperPour)) {
            refuse(text(51404));
            obsHighlight();
            return 0;
        }
        setField(rec.data(), ObsRec::layer, uint8_t(layer));
        AltStore(&v, rec.data());
        SetCurrentLayer(layer);
    }
    obstaclePoursChanged();
    obsHighlight();
    return 1;
}

void obstacleCopy() {
    obsErase();
    const std::vector<Entry> all = entries();
    // Room is checked for one copy of each held obstacle not marked for deletion, before anything
    // is installed or renamed.
    if (!roomFor(DbKind::Obs, int(std::count_if(all.begin(), all.end(), [](const Entry& e) {
                     return e.view.kind == DbKind::Obs && !(e.view.flags & kAltViewDelete);
                 }))))
        return;
    const auto firstObstacle =
        std::find_if(all.begin(), all.end(), [](const Entry& e) { return e.view.kind == DbKind::Obs; });
    bool copied = false;
    // Masking both flags and comparing with the new flag accepts a new obstacle that is not also
    // marked for deletion.
    if (firstObstacle != all.end() &&
        (firstObstacle->view.flags & (kAltViewNew | kAltViewDelete)) == kAltViewNew) {
        // The new obstacles are installed, and copies of them follow the pointer.
        const int before = header().obsCount;
        obstacleFinish();
        const int after = header().obsCount;
        AltPush();
        ObsBytes rec = blank();
        for (int id = before + 1; id <= after; ++id) {
            ObsGet(id, rec.data());
            const std::string name = uniqueName(NameStr(getField(rec.data(), ObsRec::name)), nameTaken);
            setField(rec.data(), ObsRec::name, int32_t(NameCreate(name.c_str())));
            // A copy needs its own identifier as well as its own name, or two objects would share
            // one.
            setField(rec.data(), ObsRec::uid, DbCreateUID());
            const int newId = highestHeldObstacle() + 1;
            const int32_t pos = AltPut(DbKind::Obs, newId, 0, rec.data());
            setEntryFlags(pos, kAltViewNew | EntrySelected, 0);
            copied = true;
        }
        // obstacleFinish has removed the call-back, so it is installed again for the copies.
        obsState.anchor = pointerSnapped();
        installCallback(obstacleCallback);
    } else {
        PaintOriginal();
        if (depth() != 1) {
            refuse("Finish the edit before copying.");
            return;
        }
        for (const Entry& e : selected()) {
            if (e.view.flags & kAltViewNew)
                continue;
            AltView v{};
            ObsBytes rec = load(e.position, &v);
            const std::string name = uniqueName(NameStr(getField(rec.data(), ObsRec::name)), nameTaken);
            setField(rec.data(), ObsRec::name, int32_t(NameCreate(name.c_str())));
            setField(rec.data(), ObsRec::uid, DbCreateUID());
            // The original stays as it is; the copy is a new object under a new number.
            holdCopyInPlaceOf(DbKind::Obs, highestHeldObstacle() + 1, 0, rec, v, e.position);
            copied = true;
        }
    }
    if (!copied) {
        UBeep();
        return;
    }
    // The pointer's present position becomes the start of the drag, so the copies do not jump on
    // the first move.
    obsState.anchor = pointerSnapped();
    setFollow(1);
    obsHighlight();
}

void obstacleDelete() {
    obsErase();
    if (depth() != 1) {
        refuse("Finish the edit before deleting.");
        return;
    }
    const std::vector<Entry> sel = selected();
    if (sel.empty())
        return;
    bool anyNew = false, anyOld = false;
    for (const Entry& e : sel) {
        // The local list was taken before marking, so its flags still tell new obstacles from
        // existing ones.
        setEntryFlags(e.position, kAltViewDelete, 0);
        (e.view.flags & kAltViewNew ? anyNew : anyOld) = true;
    }
    // A new obstacle has no stored record to delete, so the edit is cancelled instead. In a mixed
    // selection this also cancels the deletion of the existing ones, and the message says so.
    if (anyNew) {
        // Obstacles not yet made are dropped with the whole edit; existing ones stay.
        popAbove1(0);
        uigraph_sendCommand(cmd::Cancel);
        if (anyOld)
            refuse(text(51417));
        return;
    }
    obstacleFinish();
    prompt("");
    status(text(51401));
}

// Asks for the net of a new copper pour that has none. Anything else, including a pour that took a
// net from the template, returns 0 without a dialog.
int obstacleAskPourNet(int32_t position) {
    if (footprintEditor() || depth() < 1)
        return 0;
    AltView v{};
    const ObsBytes rec = load(position, &v);
    const int16_t net = getField(rec.data(), ObsRec::net);
    if (v.kind != DbKind::Obs || !(v.flags & kAltViewNew) || (v.flags & kAltViewDelete) ||
        getField(rec.data(), ObsRec::obsKind) != ObsKindCopperPour || (net != ObsRec::noNet && net != 0))
        return 0;
    // The dialog works on a level of its own, so cancelling it undoes its changes and leaves the
    // new pour held.
    AltPush();
    prompt(text(30069));
    const int taken = obstaclePropertiesDialog(ShapeSheetUse::NetOfNewPour) == 1 ? 1 : 0;
    AltPop(taken);
    prompt("");
    UNotifyPanes(cmd::Refresh);
    return taken;
}

void obstacleFinish() {
    if (depth() < 1)
        return;
    // Read before any level is closed: numbers above it are the obstacles this edit installs.
    const int before = header().obsCount;
    obsErase();
    popAbove1(1);
    artPourErrorMarkers(1);
    int pours = 0;
    for (const Entry& e : entries()) {
        if (e.view.kind != DbKind::Obs || !(e.view.flags & (kAltViewNew | kAltViewCreatedToo)))
            continue;
        if (getField(load(e.position).data(), ObsRec::obsKind) == ObsKindCopperPour)
            pours = 1;
    }
    if (pours) {
        // A new pour is installed first, so that its fill and check markers are those of the
        // stored obstacle.
        UNotifyPanes(cmd::Refresh);
        AltPop(1);
        // The level is opened again and the installed obstacles are held once more, so the pour
        // update below sees them as stored records under their final numbers.
        AltPush();
        ObsBytes rec = blank();
        for (int id = before + 1; id <= header().obsCount; ++id) {
            ObsGet(id, rec.data());
            AltPut(DbKind::Obs, id, 0, rec.data());
        }
    }
    obstaclePoursChanged();
    // In route mode the object list was built before this change, so it is reset.
    if (window() && window()->mode == ModeRoute)
        UrObjListReset();
    DrawAlt(ModeNormal);
    artPourErrorMarkers(0);
    UNotifyPanes(cmd::Refresh);
    // Closes the level the obstacles are on; popAll then keeps whatever is still open, and the
    // tool is back at rest.
    AltPop(1);
    popAll(1);
    cursor(2);
    setFollow(1);
    removeCallback();
}

int obstacleCallback(int command) {
    // The edit may have ended elsewhere while this call-back was installed; it then removes itself
    // and leaves the command unhandled.
    if (depth() < 1 || entries().empty()) {
        removeCallback();
        return 0;
    }
    switch (command) {
    case cmd::PointerMoved:
        cursor(3);
        UStatusLineUpdate();
        if (follow()) {
            // The highlight is taken off before the outlines move and put back afterwards, so none
            // is left at the old place.
            obsErase();
            obstacleDrag();
            obsHighlight();
        } else {
            // The anchor stays with the pointer until the held obstacles follow it, so that a
            // drag moves them by the pointer's way from where the drag began.
            obsState.anchor = pointerSnapped();
        }
        return 1;
    case cmd::Pick:
        obstacleFinish();
        prompt("");
        status(text(51401));
        return 1;
    case cmd::PickAdd:
        obsErase();
        obsState.anchor = pointerSnapped();
        // With a level already open, the pick adds to the held obstacles instead of starting a new
        // edit.
        if (obstaclePickNearest() == 1)
            prompt("");
        obsHighlight();
        return 1;
    case cmd::Cancel:
        setBoxMode(false);
        obsErase();
        PaintOriginal();
        // Dropping all levels discards every change made since the pick, including copies and new
        // obstacles.
        popAll(0);
        cursor(2);
        prompt("");
        status(text(51401));
        setFollow(1);
        removeCallback();
        return 1;
    case cmd::RedrawTemp:
        obsHighlight();
        return 1;
    case cmd::EraseTemp:
        obsErase();
        return 1;
    case cmd::FollowPointer:
        installCallback(obstacleCallback);
        status(text(51403));
        return 1;
    case cmd::ContextMenu:
        for (const int c : {cmd::Properties, cmd::Add, cmd::Delete, 0, cmd::Rotate, cmd::Mirror, cmd::Flip,
                            cmd::DropToggle, cmd::Undo})
            host().contextMenuAdd(c);
        return 1;
    case cmd::Add:
        obstacleCopy();
        return 1;
    case cmd::Delete:
        obstacleDelete();
        // Deletion can invalidate the numbers kept in the pick lists, so they are reset
        // afterwards.
        resetPickListsAfterDelete();
        return 1;
    default:
        return 0;
    }
}

// The Board Outline tool holds one board outline: it is resized, not redrawn corner by corner.
bool resizesBoard() {
    // Exactly one entry may be held, and positions start at 1, so load(1) reads it.
    if (obsState.toolKind != ObsKindBoardOutline || depth() < 1 || AltGetMax() != 1)
        return false;
    AltView v{};
    const ObsBytes rec = load(1, &v);
    return v.kind == DbKind::Obs && getField(rec.data(), ObsRec::obsKind) == ObsKindBoardOutline;
}

namespace {

// What follows a pick: the tool cursor, and the obstacle held at rest or, with the follow flag,
// its outline's vertex editing.
void takePicked() {
    cursor(3);
    obsState.anchor = pointerSnapped();
    if (follow() == 0) {
        installCallback(obstacleCallback);
    } else {
        // Vertex editing gets its own level above the one that holds the pick.
        AltPush();
        if (resizesBoard())
            vertexResizeStart(false);
        else
            vertexToolStart(tool::Obstacle);
    }
}

} // namespace

void obstacleSelectNext(int id) {
    // An invalid number leaves nothing held, hence the depth test.
    obstacleSelect(id);
    if (depth() > 0)
        takePicked();
}

int ObstacleSelectTool(int command) {
    if (otherToolTook(command, obstacleCallback))
        return 1;
    EngineWindow* w = window();
    if (!w)
        return 0;
    const int layers = header().layerCount;
    switch (command) {
    case cmd::PointerMoved:
        cursor(2);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
        setBoxMode(false);
        // The running tool is ended first, so that the template can be read with no edit open and
        // the box selection starts with an empty working set.
        UCancelTool();
        obstacleRememberTemplate();
        if (obstacleSelectInBox(footprintEditor() || preferences().ALLOW_COMP_EDITS == 1)) {
            obsState.anchor = pointerSnapped();
            installCallback(obstacleCallback);
        } else {
            UBeep();
        }
        return 1;
    case cmd::ButtonDown:
        // The Board Outline tool: a press on the outline's edge or corner carries it at once,
        // so a drag resizes the board instead of drawing a box.
        if (obsState.toolKind != ObsKindBoardOutline || depth() != 0 || engine().toolCallback ||
            follow() == 0 || selectNextPick())
            return 0;
        UCancelTool();
        obstacleRememberTemplate();
        if (obstaclePickNearest() != 1)
            return 0;
        if (!resizesBoard()) {
            // Another shape: the press stays a press (a pick at the release, a box on a drag).
            PaintOriginal();
            popAll(0);
            return 0;
        }
        cursor(3);
        obsState.anchor = pointerSnapped();
        AltPush();
        vertexResizeStart(true);
        return 1;
    case cmd::Pick: {
        UCancelTool();
        obstacleRememberTemplate();
        int picked = 0;
        // With Select Next on, the first gathered candidate is held by its number; otherwise the
        // nearest obstacle is picked.
        if (selectNextPick()) {
            gatherAllCandidates(ListObstacles);
            if (const int id = firstCandidate(ListObstacles)) {
                obstacleSelect(id);
                picked = 1;
            }
        } else {
            const int r = obstaclePickNearest();
            if (r != 1 && r != 0)
                return 0;
            picked = r;
        }
        if (picked) {
            takePicked();
            return 1;
        }
        // Auto Select takes a click that picked nothing, unless the tool draws shapes of one
        // kind: its click starts the new shape wherever it falls.
        if (preferences().AUTOTOOL == 1 && toolPicksKind() < 0)
            return 0;
        setFollow(1);
        obstacleNew(1);
        // obstacleNew may have refused, and then there is no outline for the vertex tool to edit.
        if (depth() > 0)
            vertexToolStart(tool::Obstacle);
        return 1;
    }
    case cmd::PickAdd:
        UCancelTool();
        if (obstaclePickNearest() != 1)
            return 0;
        cursor(3);
        obsState.anchor = pointerSnapped();
        installCallback(obstacleCallback);
        return 1;
    case cmd::MenuInit:
        useShapeGrid(*w);
        prompt("");
        return 1;
    case cmd::Finish:
    case cmd::Properties:
        // Returns 1 even when nothing could be picked: the command belongs to this tool either
        // way.
        if (!obstacleEnsureSelection())
            return 1;
        obsErase();
        status(text(30069));
        if (obstaclePropertiesDialog() == 1) {
            obsHighlight();
            status(text(30066));
        } else {
            // Cancelling the dialog ends an edit at rest, but while the obstacle follows the
            // pointer it stays held and gets its highlight back.
            if (follow() == 0)
                obstacleCallback(cmd::Cancel);
            else
                obsHighlight();
            status(text(30067));
        }
        UNotifyPanes(cmd::Refresh);
        return 1;
    case cmd::GridChanged:
        useShapeGrid(*w);
        return 1;
    case cmd::ContextMenu:
        if (w->tool == tool::Obstacle) {
            host().contextMenuAdd(0);
            host().contextMenuAdd(cmd::AddKind);
            host().contextMenuAdd(0);
        }
        host().contextMenuAdd(cmd::Add);
        host().contextMenuAdd(preferences().ANYANGLEROUTING ? 30956 : 30954);
        host().contextMenuAdd(cmd::Undo);
        return 1;
    case cmd::Mirror:
    case cmd::Flip:
        if (obstacleEnsureSelection())
            obstacleMirror(command == cmd::Flip);
        return 1;
    case cmd::Rotate:
        if (obstacleEnsureSelection())
            obstacleRotate();
        return 1;
    case cmd::AnyAngleCorners:
    case cmd::AnyAngleCornersOff:
        preferences().ANYANGLEROUTING = command == cmd::AnyAngleCorners ? 1 : 0;
        return 1;
    case cmd::Add:
        UCancelTool();
        obstacleRememberTemplate();
        setFollow(1);
        // A drag box is turned into a rectangle at once. Without one, an empty outline is started,
        // with box mode on for the first corners.
        if (!dragBoxExists()) {
            obstacleNew(0);
            setBoxMode(true);
            if (depth() > 0)
                vertexToolStart(tool::Obstacle);
        } else {
            obstacleNew(2);
        }
        return 1;
    case cmd::Delete:
        if (!obstacleEnsureSelection())
            return 1;
        return obstacleCallback(31210);
    default:
        break;
    }
    // The key's distance from FirstLayerKey is the layer: FirstLayerKey + 2 means layer 2, and
    // FirstLayerKey itself means layer 0. With nothing held the key is left unhandled.
    if (command >= cmd::FirstLayerKey && command <= cmd::FirstLayerKey + layers) {
        if (depth() == 0)
            return 0;
        if (obstacleSetLayer(command - cmd::FirstLayerKey)) {
            // Obstacles at rest are installed on the new layer immediately; those following the
            // pointer stay held until the next pick.
            if (follow() == 0)
                obstacleFinish();
        } else {
            obstacleCallback(cmd::Cancel);
        }
        return 1;
    }
    return 0;
}

} // namespace pcb
