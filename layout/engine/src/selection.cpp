// The announced and highlighted object, the Select Next candidate lists and the engine's own
// component and connection picks that fill them.
#include "pcb/selection.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/geometry.h"
#include "boarddb/memory.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pcb {
namespace {

using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::getField;

HighlightRecord highlight;
std::array<SelectNextList, SelectNextLists> lists;
int32_t radius = 0;

int32_t countOf(const DbRec& h, int kind) {
    switch (kind) {
    case DbKind::Comp:
        return h.compCount;
    case DbKind::Net:
        return h.netCount;
    case DbKind::Conn:
        return h.connCount;
    case DbKind::Obs:
        return h.obsCount;
    case DbKind::Text:
        return h.textCount;
    case DbKind::Sym:
        return h.footprintCount;
    case DbKind::Pack:
        return h.packageCount;
    case DbKind::Thru:
        return h.padstackCount;
    case DbKind::Error:
        return h.errorCount;
    case DbKind::Lev:
        return h.layerCount;
    default:
        return -1;
    }
}

// Distance from a point to a segment, in base units.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

std::array<SelectNextSelector, SelectNextLists> selectors{};

// Selects entry `index` of a list as the kind's tool does (`byTool`); without the tool's
// selector, and for the engine's own picks, it is announced and highlighted.
void selectEntry(int list, int index, bool byTool = true) {
    const SelectNextEntry& e = lists[size_t(list)].entries[size_t(index)];
    if (byTool && selectors[size_t(list)]) {
        selectors[size_t(list)](e.id);
        return;
    }
    const int kind = list == 0 ? DbKind::Comp : list == 1 ? DbKind::Conn : list == 2 ? DbKind::Text
                     : list == 3 ? DbKind::Error : DbKind::Obs;
    SendProbe(kind, e.id, 0);
    SelectionHighlightSet(int16_t(kind), int16_t(e.id), 0);
}

int toolOfList(int list) {
    static const int tools[] = {tool::Component, tool::Track, tool::Text, tool::Error, tool::Obstacle};
    return tools[list];
}

// Fills a list from candidates (id, distance), sorts it and selects the nearest.
int fillAndSelect(int list, const std::vector<std::pair<int, int32_t>>& found) {
    SelectNextReset();
    for (const auto& [id, d] : found) {
        SelectNextEntry e;
        e.id = uint16_t(id);
        e.distance = d;
        SelectNextAdd(e, list);
    }
    SelectNextSort();
    if (found.empty())
        return 0;
    selectEntry(list, 0, false);
    return 1;
}

// The conditions and the cancel that both Select Next commands begin with: 2 to go on with `w`,
// else the command's result.
int selectNextStart(EngineWindow*& w) {
    if (preferences().SELECTION_FILTER == 0 || dispatchState().footprintEditActive || radius <= 0)
        return 0;
    uigraph_sendCommand(cmd::Cancel);
    w = engine().currentWindow;
    return w ? 2 : 1;
}

} // namespace

HighlightRecord& highlightedObject() {
    return highlight;
}

namespace {

HighlightPainter highlightPainter = nullptr;

// Draws the object on or off with TRANSLUCENT off, so that the highlight covers what lies under it.
void paintHighlighted(const HighlightRecord& object, int on) {
    if (!highlightPainter || object.kind == 0 || object.id == 0)
        return;
    Preferences& p = preferences();
    const int32_t translucent = p.TRANSLUCENT;
    p.TRANSLUCENT = 0;
    highlightPainter(object, on);
    p.TRANSLUCENT = translucent;
}

} // namespace

void setHighlightPainter(HighlightPainter painter) {
    highlightPainter = painter;
}

bool SendProbe(int kind, int id, int index) {
    if (kind == 0 || int16_t(id) == 0)
        return true;
    id = std::max(id, 1);
    index = std::max(index, 0);
    DbRec h;
    DbGet(&h);
    const int32_t count = countOf(h, kind);
    if (count < 0) {
        host().setStatusText("Objects of kind " + std::to_string(kind) + " cannot be shown");
        return false;
    }
    if (count < 1)
        return true;
    id = std::min(id, count);
    int32_t attr = 0;
    if (kind == DbKind::Conn) {
        std::vector<uint8_t> c(ConnRec::bufferSize);
        ConnGet(id, c.data());
        index = std::min<int>(index, std::max(0, getField(c.data(), ConnRec::cornerCount) - 1));
    } else if (kind == DbKind::Comp) {
        std::vector<uint8_t> c(UnionBufferSize);
        CompGet(id, c.data());
        attr = getField(c.data(), CompRec::uid);
        const int fp = getField(c.data(), CompRec::footprint);
        index = fp > 0 ? std::min<int>(index, SymPads(fp)) : 0;
    } else if (kind != DbKind::Sym && kind != DbKind::Thru) {
        index = 0;
    }
    // The highlight of the announcement before is drawn off (not merely forgotten, which left it
    // drawn in the highlight colour with nothing to take it off).
    EngineWindow* w = engine().currentWindow;
    if (w && w->drawingEnabled && w->mode != ModePlaceReconnect && !engine().toolCallback &&
        AltGetDepth() == 0) {
        paintHighlighted(highlight, 0);
        highlight = {};
    }
    if (w) {
        w->probeKind = kind;
        w->probeId = int16_t(id);
        w->probeIndex = int16_t(index);
        w->probeAttr = attr;
    }
    UNotifyPanes(cmd::HighlightSelection);
    return true;
}

void SelectionHighlightSet(int16_t kind, int16_t id, int16_t index) {
    if (!engine().currentWindow || engine().toolCallback || AltGetDepth() > 0)
        return;
    if ((kind != 0 && id == 0) || (kind == 0 && id == 0 && index != 0))
        return;
    paintHighlighted(highlight, 0);
    highlight = {kind, id, index, 0};
    paintHighlighted(highlight, 1);
}

void SelectionHighlightRedraw() {
    EngineWindow* w = engine().currentWindow;
    if (!w || w->probeId == 0 || engine().toolCallback || AltGetDepth() > 0)
        return;
    paintHighlighted(highlight, 0);
    highlight = {w->probeKind, w->probeId, w->probeIndex, w->probeAttr};
    paintHighlighted(highlight, 1);
}

void SelectionHighlightDrop() {
    if (AltGetDepth() == 0 || highlight.kind == 0)
        return;
    for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
        AltView v;
        GetAltView(pos, &v);
        if (v.kind == highlight.kind && v.id == highlight.id) {
            highlight = {};
            return;
        }
    }
}

std::array<SelectNextList, SelectNextLists>& selectNextLists() {
    return lists;
}

int32_t& pickRadius() {
    return radius;
}

void SelectNextAlloc() {
    for (SelectNextList& l : lists)
        l.entries.assign(50, SelectNextEntry{});
}

void SelectNextFree() {
    for (SelectNextList& l : lists) {
        l.last = -1;
        l.cursor = 1;
        l.entries.clear();
    }
}

void SelectNextReset() {
    SelectNextFree();
    SelectNextAlloc();
}

int SelectNextAdd(const SelectNextEntry& entry, int list) {
    if (list < 0 || list >= SelectNextLists)
        return 0;
    SelectNextList& l = lists[size_t(list)];
    ++l.last;
    if (size_t(l.last) >= l.entries.size())
        l.entries.resize(l.entries.size() + 50);
    SelectNextEntry& e = l.entries[size_t(l.last)];
    e.id = entry.id;
    e.distance = entry.distance;
    if (list == 1)
        e.data = entry.data;
    else
        std::copy_n(entry.data.begin(), 4, e.data.begin());
    return 1;
}

int SelectNextLast(int list) {
    return list < 0 || list >= SelectNextLists ? list : lists[size_t(list)].last;
}

void SelectNextSort() {
    for (SelectNextList& l : lists)
        if (l.last > 0)
            std::stable_sort(l.entries.begin(), l.entries.end(),
                             [](const SelectNextEntry& a, const SelectNextEntry& b) { return a.distance < b.distance; });
}

void SelectNextRadiusUpdate() {
    DbRec h;
    DbGet(&h);
    const std::string text = UGetProfileString("PREFERENCES", "BESTDISTANCE");
    const int32_t best = std::atoi(text.c_str());
    const int32_t unit = h.inchesPerBase > 0 ? int32_t(0.2 / h.inchesPerBase + 0.4999) : 0;
    radius = best * unit;
}

int SelectionFilterToggle() {
    engine().menuValid = 0;
    Preferences& p = preferences();
    p.SELECTION_FILTER = !p.SELECTION_FILTER;
    MenuReinit();
    if (p.SELECTION_FILTER) {
        SelectNextReset();
        SelectNextRadiusUpdate();
    } else {
        SelectNextFree();
    }
    return 1;
}

namespace {

// The list of the window tool's kind, -1 for a tool that Select Next does not walk.
int listOfTool(int t) {
    for (int k = 0; k < SelectNextLists; ++k)
        if (toolOfList(k) == t || (k == 0 && t == tool::Component2))
            return k;
    return -1;
}

} // namespace

void setSelectNextSelector(int list, SelectNextSelector select) {
    if (list >= 0 && list < SelectNextLists)
        selectors[size_t(list)] = select;
}

bool SelectNextWalks() {
    const EngineWindow* w = engine().currentWindow;
    if (!w || preferences().SELECTION_FILTER == 0 || dispatchState().footprintEditActive || radius <= 0)
        return false;
    // Only a kind whose tool takes its candidates: one merely highlighted would leave the tool's
    // own step (route next, next marker) out for nothing it could act on.
    const int list = listOfTool(w->tool);
    if (list < 0 || !selectors[size_t(list)])
        return false;
    const SelectNextList& l = lists[size_t(list)];
    return l.last >= 1 && !l.entries.empty() && l.entries[0].distance != SelectNextFreeDistance;
}

int SelectNextCommand() {
    EngineWindow* w = nullptr;
    if (const int r = selectNextStart(w); r != 2)
        return r;
    static const char* const empty[] = {"Select a component first.", "Select a track first.",
                                        "Select a text first.", "Select an error first.",
                                        "Select an obstacle first."};
    const int list = listOfTool(w->tool);
    if (list < 0)
        return 1;
    SelectNextList& l = lists[size_t(list)];
    if (l.last < 0) {
        UStatusBeepTimed(2, empty[list]);
        return 1;
    }
    if (l.entries.empty() || l.entries[0].distance == SelectNextFreeDistance)
        return 1;
    if (l.cursor > l.last)
        l.cursor = 0;
    selectEntry(list, l.cursor);
    ++l.cursor;
    return 1;
}

int SelectNextKindCommand() {
    EngineWindow* w = nullptr;
    if (const int r = selectNextStart(w); r != 2)
        return r;
    Preferences& p = preferences();
    int next = -1;
    switch (w->tool) {
    case tool::Component:
        next = 4;
        w->operationActive = 1;
        break;
    case tool::Obstacle:
        next = 2;
        break;
    case tool::Text:
        next = 3;
        break;
    case tool::Error:
        p.AUTOSEG = 1, p.AUTORIP = 0;
        next = 1;
        break;
    case tool::Track:
        if (p.AUTOSEG == 1) {
            p.AUTOSEG = 0, p.AUTORIP = 1;
            next = 1;
        } else {
            next = 0;
        }
        break;
    default:
        break;
    }
    if (next >= 0) {
        uigraph_setTool(toolOfList(next), 0);
        const SelectNextList& l = lists[size_t(next)];
        if (l.last >= 0 && !l.entries.empty() && l.entries[0].distance != SelectNextFreeDistance)
            selectEntry(next, 0);
    }
    host().invalidateView();
    return 1;
}

int PickComponentAt() {
    EngineWindow* w = engine().currentWindow;
    if (!w || !designOpen())
        return 0;
    DbRec h;
    DbGet(&h);
    std::vector<std::pair<int, int32_t>> found;
    std::vector<uint8_t> c(UnionBufferSize);
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, c.data());
        const boarddb::DbBox b = boarddb::getBox(c.data(), CompRec::extents);
        if (getField(c.data(), CompRec::footprint) == 0 || w->snapX < b.left || w->snapX > b.right ||
            w->snapY < b.bottom || w->snapY > b.top)
            continue;
        found.emplace_back(id, DistPointPoint(w->snapX, w->snapY, getField(c.data(), CompRec::x),
                                              getField(c.data(), CompRec::y)));
    }
    return fillAndSelect(0, found);
}

int PickConnectionAt() {
    EngineWindow* w = engine().currentWindow;
    if (!w || !designOpen())
        return 0;
    DbRec h;
    DbGet(&h);
    const int32_t reach = radius > 0 ? radius : std::max(1, int32_t(0.05 / std::max(h.inchesPerBase, 1e-9)));
    std::vector<std::pair<int, int32_t>> found;
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const int n = getField(c.data(), ConnRec::cornerCount);
        double best = 1e300;
        for (int k = 0; k + 1 < n; ++k) {
            const uint8_t* a = boarddb::element(c.data(), ConnRec::corners, k);
            const uint8_t* b = boarddb::element(c.data(), ConnRec::corners, k + 1);
            best = std::min(best, segmentDistance(w->snapX, w->snapY, getField(a, ConnCorner::x),
                                                  getField(a, ConnCorner::y), getField(b, ConnCorner::x),
                                                  getField(b, ConnCorner::y)));
        }
        if (best <= reach)
            found.emplace_back(id, int32_t(best));
    }
    return fillAndSelect(1, found);
}

} // namespace pcb
