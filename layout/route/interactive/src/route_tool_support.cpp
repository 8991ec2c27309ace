// The helpers the interactive route's files share.
#include "route_tool_internal.h"

#include "router_internal.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace pcb::rtool {

using namespace boarddb;

// The count is clamped to 0..maxCorners before the size is worked out, so a bad corner count in
// the source cannot make the copy longer than a full record. Bytes of the target past that size
// keep their old contents.
void connCopy(uint8_t* to, const uint8_t* from) {
    if (to == from)
        return;
    const int n = std::clamp(ncorners(from), 0, int(ConnRec::maxCorners));
    std::memmove(to, from, size_t(ConnRec::sizeFor(n)));
}

// The test only asks and leaves the count alone, so a caller adding several corners should ask for
// all of them at once, before the first insertion. With one place left, more = 1 passes and more =
// 2 is refused.
bool roomFor(const uint8_t* c, int more) {
    if (ncorners(c) + more <= ConnRec::maxCorners)
        return true;
    char text[160];
    std::snprintf(text, sizeof text,
                  "The connection has reached its limit of %d corners: the step is not taken",
                  int(ConnRec::maxCorners));
    UStatusBeepTimed(5, text);
    return false;
}

bool insertCorner(uint8_t* c, int at, int32_t x, int32_t y) {
    const int n = ncorners(c);
    // An index equal to n is allowed and appends. A full record is reported by roomFor, while an
    // index out of range is refused without a message.
    if (!roomFor(c, 1) || at < 0 || at > n)
        return false;
    // With n = 5 and at = 2, corners 2, 3 and 4 move to 3, 4 and 5. Source and target overlap,
    // which is why this has to be memmove.
    std::memmove(cc(c, at + 1), cc(c, at), size_t(n - at) * ConnCorner::size);
    std::memset(cc(c, at), 0, ConnCorner::size);
    setXY(c, at, x, y);
    setField(c, ConnRec::cornerCount, int16_t(n + 1));
    return true;
}

void deleteCorners(uint8_t* c, int first, int count) {
    const int n = ncorners(c);
    first = std::max(first, 0);
    // The count is cut to what follows first: with 6 corners, first = 4 and count = 5, two corners
    // go and 4 remain. When first lies past the end the count turns negative and nothing changes.
    count = std::min(count, n - first);
    if (count <= 0)
        return;
    std::memmove(cc(c, first), cc(c, first + count), size_t(n - first - count) * ConnCorner::size);
    setField(c, ConnRec::cornerCount, int16_t(n - count));
}

// The header is fetched anew on every call, so a function that needs several fields of one state
// keeps the returned copy.
DbRec designHeader() {
    DbRec h;
    DbGet(&h);
    return h;
}

void netRecord(int net, uint8_t* out) {
    // Clearing comes first because netWidth and netRestrictsVias read the record without checking
    // the net: an unknown net then has width 0 and no via rule.
    std::memset(out, 0, NetRec::size);
    const DbRec h = designHeader();
    if (net >= 1 && net <= h.netCount)
        NetGet(net, out);
}

namespace {

// The edit level's attribute, else the stored one (AltGetAttr answers 1 for the first only).
bool levelOrStoredAttr(uint8_t key, int kind, int id, int minor, uint8_t* a) {
    // The order gives an open edit precedence, and the short circuit keeps the stored attribute
    // from overwriting it. The buffer is meaningful only when the result is true.
    return AltGetAttr(key, kind, id, minor, a) == 1 || AttrGet(key, kind, id, minor, a) == 1;
}

} // namespace

int32_t netLayerWidth(int net, int layer) {
    uint8_t a[AttrRec::size];
    // The layer is the attribute's minor number, so each layer has its own rule. A stored width of
    // 0 looks the same to the caller as no rule.
    if (net >= 1 && levelOrStoredAttr(AttrKeyNetLayerWidth, DbKind::Net, net, layer, a))
        return getField(a, AttrRec::number);
    return 0;
}

int32_t netWidth(int net) {
    uint8_t n[NetRec::size];
    netRecord(net, n);
    return getField(n, NetRec::width);
}

int32_t routeGridInUse() {
    int32_t g = designHeader().gridDiv;
    if (dispatchState().routeGridDoubled)
        g /= 2;
    // The floor of 1 keeps the result usable as a divisor: a grid of 25 halves to 12, and a grid
    // of 1 would halve to 0.
    return std::max(g, 1);
}

int32_t baseGrid() {
    return std::max(designHeader().resolution, 1);
}

int padstackShape(int padstack, int layer) {
    const DbRec h = designHeader();
    // Shape 0 also answers for numbers outside the design, and padstackOnLayer relies on that.
    // Layer 0 therefore never has copper, so callers that accept a corner without a layer test for
    // it first.
    if (padstack < 1 || padstack > h.padstackCount || layer < 1 || layer > h.layerCount)
        return 0;
    uint8_t pad[ThruPad::size] = {};
    ThruGetLev(padstack, layer, pad);
    return getField(pad, ThruPad::shape);
}

bool padstackOnLayer(int padstack, int layer) {
    return padstackShape(padstack, layer) != 0;
}

EndPad endPad(int comp, int pin, int layer) {
    EndPad p;
    if (comp < 1 || comp > designHeader().compCount)
        return p;
    const route_detail::PadShape s = route_detail::padShape(comp, pin, layer);
    if (!s.exists)
        return p;
    p.exists = true;
    p.x = s.x, p.y = s.y;
    // The centre need not be the middle of the box, so all four distances count. For centre (25,
    // 30) and box 10, 20, 50, 40 they are 15, 25, 10 and 10, giving 25.
    p.half = s.round ? s.radius : std::max({s.x - s.box[0], s.box[2] - s.x, s.y - s.box[1], s.box[3] - s.y});
    p.padstack = s.padstack;
    return p;
}

std::string layerName(int layer) {
    uint8_t l[LevRec::size] = {};
    LevGet(layer, l);
    const char* n = NameStr(getField(l, LevRec::name));
    return n ? n : std::to_string(layer);
}

int16_t layerFlags(int layer) {
    const DbRec h = designHeader();
    if (layer < 1 || layer > h.layerCount)
        return 0x36;
    uint8_t lev[LevRec::size];
    LevGet(layer, lev);
    return getField(lev, LevRec::flags);
}

bool layerEnabledForRouting(int layer) {
    // The layer indexes the strategy's table directly, so it must stay below layerSlots as well as
    // within the design's layers.
    if (layer < 1 || layer >= SfRec::layerSlots || layer > designHeader().layerCount)
        return false;
    uint8_t sf[SfRec::size] = {};
    SfGet(sf);
    return *element(sf, SfRec::layerEnabled, layer) != 0;
}

bool netRestrictsVias(int net) {
    uint8_t n[NetRec::size];
    netRecord(net, n);
    return (getField(n, NetRec::flags) & NetFlagViaRule) != 0;
}

bool netListsVia(int net, int padstack) {
    uint8_t a[AttrRec::size];
    // The padstack is the attribute's minor number, so only the presence of the attribute matters
    // and its contents are not read.
    return levelOrStoredAttr(AttrKeyNetVia, DbKind::Net, net, padstack, a);
}

bool isTestPointPadstack(int padstack) {
    const DbRec h = designHeader();
    if (padstack < 1 || padstack > h.padstackCount)
        return false;
    std::vector<uint8_t> t(size_t{ThruRec::size});
    ThruGet(padstack, t.data());
    return (getField(t.data(), ThruRec::flags) & 0x01) != 0;
}

namespace {

const std::map<int, const char*>& ownTexts() {
    static const std::map<int, const char*> texts = {
        {53015, "This track is locked. Unlock it to edit it?"},
        {53045, "No via could be added at this corner."},
        {53145, "There is no part at the pointer."},
        {56201, "Move the pointer to lay out the route first."},
        {56202, "The route cannot go there: it would break the design rules."},
        {56232, "This corner is locked. Unlock it to take it back?"},
        {56260, "The corner is off the via grid. Turn the via grid off to put a via there?"},
        {56315, "Change Width"},
        {56320, "Width"},
        {56325, "Apply to"},
        {56330, "Segment"},
        {56335, "Connection"},
        {56340, "Net"},
        {56371, "The width is outside the net's width rules. Use it?"},
        {56374, "The width cannot be read as a length."},
        {56381, "The test point's padstack has no pad on this layer."},
        {56382, "Please insert a corner first."},
        {56383, "The corner lies outside the routing window."},
        {56384, "The test point could not be added here."},
        {56385, "The via could not be changed here."},
        {56387, "There is no change of layer at this corner for a via."},
        {56388, "No via fits this corner."},
    };
    return texts;
}

} // namespace

std::string rtText(int id) {
    const std::string t = engineText(id);
    // A text starting with "Msg #" is taken as the catalogue having no entry. If the tool has no
    // wording either, that placeholder is returned.
    if (t.rfind("Msg #", 0) != 0)
        return t;
    const auto it = ownTexts().find(id);
    return it == ownTexts().end() ? t : it->second;
}

void paintConnSegs(const uint8_t* c, int mode, int first, int last, int highlight) {
    if (const auto& f = routeModeHooks().paintConnSegs)
        f(c, mode == 2 ? 1 : 0, first, last, highlight || mode == 1);
}

void paintConnWhole(const uint8_t* c) {
    paintConnSegs(c, 0, 0, ncorners(c) - 1, 0);
}

void paintRubberBand(int action, const uint8_t* c) {
    if (const auto& f = routeModeHooks().paintRubberBand)
        f(action, c);
}

void paintPad(int comp, int pin, int mode) {
    if (const auto& f = routeModeHooks().paintPad)
        f(comp, pin, mode);
}

void paintWorkingSet() {
    if (const auto& f = routeModeHooks().paintWorkingSet)
        f();
}

void snappedPointer(int32_t& x, int32_t& y) {
    const EngineWindow* w = engine().currentWindow;
    x = w ? w->snapX : 0;
    y = w ? w->snapY : 0;
}

void rawPointer(int32_t& x, int32_t& y) {
    if (const auto& f = routeModeHooks().rawPointer; f && f(&x, &y))
        return;
    snappedPointer(x, y);
}

void popAll(int keep) {
    // The depth is read again after each pop, so nested levels all close with the same keep value.
    while (AltGetDepth() > 0)
        AltPop(keep);
}

uint16_t objIndexOf(int32_t connId) {
    if (!urObjValid() || connId < 1)
        return 0;
    return uint16_t(UrObjFindConn(connId));
}

int32_t putConn(int32_t id, const uint8_t* c) {
    return AltPut(DbKind::Conn, id, objIndexOf(id), c);
}

int32_t putConnFlagged(int32_t id, const uint8_t* c, uint16_t viewFlags) {
    const int32_t at = putConn(id, c);
    AltView v{};
    std::vector<uint8_t> r(size_t(ConnRec::bufferSize) + 64 * 1024);
    AltLoad(at, &v, r.data());
    // The flags are added to those the put already gave the view, and storing writes view and
    // record back together.
    v.flags = uint16_t(v.flags | viewFlags);
    AltStore(&v, r.data());
    return at;
}

int32_t freeConnId() {
    // With 40 connections in the design and id 43 in the working set the answer is 44. Nothing is
    // reserved, so a second call before the connection is put returns the same id.
    int32_t id = designHeader().connCount;
    for (int32_t p = 1, n = AltGetDepth() > 0 ? AltGetMax() : 0; p <= n; ++p) {
        AltView v{};
        if (GetAltView(p, &v) && v.kind == DbKind::Conn)
            id = std::max<int32_t>(id, v.id);
    }
    return id + 1;
}

void trace(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Formatting happens even with debugging off, so the arguments must always be valid. Text
    // beyond 511 characters is cut.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (DebugMode)
        OutFormat("%s\n", line);
}

int reportRouterError(const RouterError& e) {
    char text[160];
    std::snprintf(text, sizeof text, "The route tool stopped: internal error %d (%d)", e.code, e.value);
    UStatusBeepTimed(5, text);
    // The tool is left with no callback, no open edit level and no held connection, so its next
    // step finds nothing half done. guardedTool ignores the 0 returned here and answers with its
    // own failure value.
    engine().toolCallback = nullptr;
    popAll(0);
    MzGoal& g = mzGoal();
    g.connId = 0;
    g.objIndex = 0;
    g.fastSearch = 0;
    return 0;
}

} // namespace pcb::rtool
