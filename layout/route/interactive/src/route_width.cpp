// The route's width: the rule check, the width step while routing and the width dialog of the
// held segment, connection or net.
#include "pcb/route/interactive/route_width.h"

#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/manual_install.h"

#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/route_mode.h"
#include "pcb/runtime_dialogs.h"
#include "pcb/selection.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <climits>
#include <optional>
#include <string>
#include <cstdio>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {
// Checks and changes the trace width of the held route, by steps while routing or through a dialog
// that also asks for a scope. Both ways pass WidthRuleCheck. A step changes only the goal's track
// width, which later layouts read, while TrackWidthDialog also writes the width into the
// connection records. The dialog callbacks hand over their result through rememberedWidth and
// rememberedScope, which supply the next dialog's defaults until WidthStepReset clears them.
bool askOnStep = true;
// Zero stands for nothing remembered yet and cannot clash with an entered width, since widthOf
// accepts nothing below 1.
int32_t rememberedWidth = 0;
int rememberedScope = 0;
constexpr int kWidthField = 56320, kSegment = 56330, kConnection = 56335, kNet = 56340;
// The position here is the scope index exchanged with the width window, so 0, 1 and 2 must stay
// segment, connection and net.
constexpr int kScopes[] = {kSegment, kConnection, kNet};
// The widest trace the board's coordinates can hold.
constexpr int32_t kMostWidth = int32_t(1) << 30;
WidthChooser widthChooser;

// A width typed in display units; nothing when it does not read or lies outside 1..kMostWidth.
std::optional<int32_t> widthOf(const std::string& text) {
    if (text.empty() || text.size() > 255)
        return std::nullopt;
    const int32_t w = UiUnitsToBase(text.c_str(), 0);
    if (w == INT32_MAX || w < 1 || w > kMostWidth)
        return std::nullopt;
    return w;
}

// A code other than Ok returns 1 without reading the fields. An empty or unreadable width returns
// 0 and leaves the remembered values as they were.
int dialogOk(unsigned code) {
    if (code != dlg::Ok)
        return 1;
    const std::string text = UDlgGetText(kWidthField);
    if (text.empty())
        return 0;
    const auto w = widthOf(text);
    if (!w) {
        UStatusBeepTimed(2, rtText(56374));
        return 0;
    }
    rememberedWidth = *w;
    rememberedScope = UDlgGetCheck(kNet) == 1          ? kNet
                      : UDlgGetCheck(kConnection) == 1 ? kConnection
                                                       : kSegment;
    return 1;
}

// Corner i carries the segment to corner i + 1, so the last corner is left out: four corners give
// segments 0 to 2. Segments on layer 0 are not laid and keep their width.
void setAllWidths(uint8_t* c, int32_t w) {
    for (int i = 0; i + 1 < ncorners(c); ++i)
        if (layerOf(c, i) != 0)
            setWidth(c, i, w);
}

} // namespace

void WidthStepReset() {
    askOnStep = true;
    rememberedWidth = 0;
    rememberedScope = 0;
}

// A width rule for the net and layer takes precedence, and the net's limits are then not
// consulted. With ask at 0, a width of 1 or more passes. With limits of 8 and 20 and no layer
// rule, 25 brings up the question, and only OK returns 1.
int WidthRuleCheck(const uint8_t* conn, int i, int32_t w, int ask) {
    if (w < 1)
        return 0;
    const int net = netOf(conn);
    const int layer = i >= 0 && i < ncorners(conn) ? layerOf(conn, i) : 0;
    if (const int32_t rule = netLayerWidth(net, layer)) {
        if (w == rule || !ask)
            return 1;
        char text[120];
        std::snprintf(text, sizeof text, "Width already specified for layer %d. Override?", layer);
        return UAskOkCancel(text) == 1 ? 1 : 0;
    }
    uint8_t n[NetRec::size];
    netRecord(net, n);
    const int32_t lo = getField(n, NetRec::minWidth), hi = getField(n, NetRec::maxWidth);
    // A limit of zero or less means no limit on that side.
    if ((lo <= 0 || w >= lo) && (hi <= 0 || w <= hi))
        return 1;
    if (!ask)
        return 1;
    return UAskOkCancel(rtText(56371)) == 1 ? 1 : 0;
}

int SetRouteWidth(int32_t w, int ask) {
    MzGoal& g = mzGoal();
    ConnBuffer c;
    if (g.connId)
        AltGet(DbKind::Conn, g.connId, c.data());
    // The layer comes from the segment before the held corner: crn1Index 3 looks at segment 2,
    // while 0 and 1 both look at segment 0.
    if (!WidthRuleCheck(c.data(), std::max(g.crn1Index - 1, 0), w, ask))
        return 0;
    g.trackWidth = w;
    if (g.crn1Index == 0)
        g.arcAdjacent = 0;
    return 1;
}

int WidthStep(int32_t delta) {
    const EngineWindow* w = engine().currentWindow;
    const int t = w ? w->tool : 0;
    if (t != tool::Route4 && t != tool::Track) {
        UStatusBeepTimed(2, "Please use one of the manual route modes to change width.");
        return 0;
    }
    if (!mzGoal().connId) {
        UStatusBeepTimed(2, "Please select the track whose width you want to change.");
        return 0;
    }
    // Asking is allowed until a first step is accepted, then off until WidthStepReset. A step from
    // 10 by -10 gives 0 and is refused without a question.
    if (!SetRouteWidth(mzGoal().trackWidth + delta, askOnStep ? 1 : 0))
        return 0;
    USetPrompt(std::string("New width: ") + BaseToStr(mzGoal().trackWidth));
    UStatusLineUpdate();
    askOnStep = false;
    return 1;
}

void setWidthChooser(WidthChooser chooser) {
    widthChooser = std::move(chooser);
}

namespace {

// The engine's run-time dialog: 1 when OK gave a width and scope.
int askInEngineDialog() {
    if (UDlgCreate(dialogOk, 56315, rtText(56315)) != 1)
        return 0;
    UDlgAddEdit(0, kWidthField, 0, 8, BaseToStr(rememberedWidth), 0, 1);
    UDlgSetLabel(kWidthField, rtText(56320), 0);
    UDlgBeginGroup(56325, 0, 1);
    // The group's title is the route tool's own text, not one of the engine's catalogue.
    if (RuntimeDialog* d = currentDialog())
        d->controls.back().text = rtText(56325);
    for (const int scope : {kSegment, kConnection, kNet}) {
        UDlgAddButton(dlg::Radio, scope, 0, scope == rememberedScope, 1);
        UDlgSetLabel(scope, rtText(scope), 0);
    }
    UDlgEndGroup();
    if (UDlgRun() != 1)
        return 0;
    const MzGoal& g = mzGoal();
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    // The rules are checked after the dialog has closed, so a refusal ends the command, though
    // dialogOk has already remembered the width.
    return WidthRuleCheck(c.data(), std::max(g.crn1Index - 1, 0), rememberedWidth, 1);
}

// The program's window: the width and the rules are checked at its OK, which a refusal keeps open.
int askInWindow() {
    const MzGoal& g = mzGoal();
    int scope = 0;
    while (kScopes[scope] != rememberedScope && scope < 2)
        ++scope;
    // An empty optional accepts. An unreadable width returns a message, while a declined rule
    // question returns an empty string, as the user has already answered it.
    const WidthAccept accept = [&g](const std::string& typed, int chosen) -> std::optional<std::string> {
        const auto w = widthOf(typed);
        if (!w)
            return rtText(56374);
        ConnBuffer c;
        AltGet(DbKind::Conn, g.connId, c.data());
        if (!WidthRuleCheck(c.data(), std::max(g.crn1Index - 1, 0), *w, 1))
            return std::string();
        rememberedWidth = *w;
        rememberedScope = kScopes[chosen >= 0 && chosen <= 2 ? chosen : 0];
        return std::nullopt;
    };
    return widthChooser(BaseToStr(rememberedWidth), scope, accept) == 1 ? 1 : 0;
}

} // namespace

int TrackWidthDialog() {
    MzGoal& g = mzGoal();
    if (!g.connId)
        return 0;
    if (rememberedWidth == 0)
        rememberedWidth = g.trackWidth;
    if (rememberedScope == 0)
        rememberedScope = kSegment;
    if ((widthChooser ? askInWindow() : askInEngineDialog()) != 1)
        return 0;
    // The width goes onto the connection as installed: the rubber band a route holds in the open
    // level is tentative, and laid out again after the change.
    popAll(0);
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    const int net = netOf(c.data());
    const int32_t w = rememberedWidth;
    // The changed records go into one level, so popAll can drop or keep them together.
    AltPush();
    if (rememberedScope == kSegment) {
        const int i = std::max<int>(g.crn1Index, 0);
        // The last corner starts no segment and layer 0 is not laid, so in either case the record
        // is put back with its widths unchanged.
        if (i < ncorners(c.data()) - 1 && layerOf(c.data(), i) != 0)
            setWidth(c.data(), i, w);
        putConn(g.connId, c.data());
    } else if (rememberedScope == kConnection) {
        setAllWidths(c.data(), w);
        putConn(g.connId, c.data());
    } else {
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            AltGet(DbKind::Conn, id, c.data());
            setAllWidths(c.data(), w);
            putConn(id, c.data());
        }
    }
    g.trackWidth = w;
    if (routeSwitches().routerActive && routeSwitches().mapValid) {
        // The user is asked only when the check does not return 1, and a no drops the changes to
        // the records.
        if (RouteCheckWorkingSet(0) != 1 && UAskYesNo("Width change will create errors. Is this Ok?") != 1) {
            popAll(0);
            return 0;
        }
        AltMapOld(1);
        AltMapAll(0);
    }
    paintWorkingSet();
    popAll(1);
    return 1;
}

} // namespace pcb
