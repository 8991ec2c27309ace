// The nets pane.
#include "pcb/panes/nets_pane.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/part_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/board_edit/net_commands.h"
#include "pcb/board_edit/pin_net_dialog.h"
#include "pcb/commands.h"
#include "pcb/shell/scalable_view.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <cstdio>
#include <set>

namespace pcb::panes {

using namespace boarddb;

namespace {

// The order must match the column constants of CNetsPane, because buildRow and writeBack use those
// constants as positions. The field numbers are repeated in buildRow's cells and have to agree
// with them.
std::vector<SheetColumn> netColumns() {
    return {{623, "Net Name", 100},     {624, "Color", 80},        {625, "Min Width", 80},
            {626, "Use Width", 80},     {627, "Max Width", 80},    {628, "Allow Routing", 90},
            {629, "Share", 60},         {630, "Weight", 60},       {631, "Reconn Rule", 110},
            {632, "Allow Retry", 80},   {633, "Allow Shove", 80},  {634, "Testpoint", 70}};
}

std::vector<uint8_t> readNet(int16_t id) {
    std::vector<uint8_t> n(size_t{NetRec::size});
    AltGet(DbKind::Net, id, n.data());
    return n;
}

std::string ruleName(uint8_t style) {
    for (const ReconnRule& r : reconnRules())
        if (style & r.style)
            return r.name;
    return "???";
}

// The flag a check column shows, and whether the column shows it cleared.
uint16_t checkFlag(int column, bool* inverted) {
    *inverted = column != CNetsPane::TestPoint;
    // Four of these flags forbid what their column allows, so a set NetFlagNoShove means an
    // unticked Allow Shove. Testpoint alone is shown as stored.
    switch (column) {
    case CNetsPane::AllowRouting:
        return NetFlagDisabled;
    case CNetsPane::Share:
        return NetFlagNoSharing;
    case CNetsPane::AllowRetry:
        return NetFlagNoRipUp;
    case CNetsPane::AllowShove:
        return NetFlagNoShove;
    case CNetsPane::TestPoint:
        return NetFlagTestPoint;
    default:
        // A column without a flag gets no bit, so setting or clearing it in writeBack leaves the
        // flags unchanged.
        return 0;
    }
}

bool netHeld(int16_t id) {
    return findAltEntry(DbKind::Net, id) != 0;
}

} // namespace

// The names serve both ways: ruleName shows them and writeBack looks typed text up among them. The
// order matters to ruleName, which takes the first match.
const std::vector<ReconnRule>& reconnRules() {
    static const std::vector<ReconnRule> rules = {
        {"None", NetStyleNone},           {"Horizontal", NetStyleHorizontal}, {"Vertical", NetStyleVertical},
        {"High Speed", NetStyleEclTree},  {"Manhattan", NetStyleManhattan},   {"Std Orthogonal", NetStyleOrthogonal},
        {"No dynamic reconnect", NetStyleNoDynamic}};
    return rules;
}

CNetsPane::CNetsPane() : SpreadsheetPane(netColumns()) {}

int CNetsPane::recordKind() const {
    return DbKind::Net;
}

int CNetsPane::recordCount(const DbRec& h) const {
    return h.netCount;
}

// Builds the whole row from the net's record, starting from Count blank cells so that nothing of
// an earlier row remains.
void CNetsPane::buildRow(int16_t id, SheetRow& row) {
    const std::vector<uint8_t> n = readNet(id);
    const uint16_t flags = getField(n.data(), NetRec::flags);
    auto& c = row.cells;
    c.assign(Count, SheetCell{});
    c[Name] = textCell(623, 4, nameText(getField(n.data(), NetRec::name)));
    c[Name].allowEdit = false;
    c[Colour] = colourCell(624, uint32_t(getField(n.data(), NetRec::colour)));
    c[MinWidth] = coordCell(625, false, getField(n.data(), NetRec::minWidth));
    c[UseWidth] = coordCell(626, false, getField(n.data(), NetRec::width));
    c[MaxWidth] = coordCell(627, false, getField(n.data(), NetRec::maxWidth));
    c[Weight] = numberCell(630, 2, getField(n.data(), NetRec::weight));
    c[Reconn] = textCell(631, 4, ruleName(getField(n.data(), NetRec::style)));
    // The comparison applies the inversion in one step. With NetFlagNoSharing set, true != true
    // gives false and Share is unticked; with it clear, false != true gives true and Share is
    // ticked.
    for (const int col : {AllowRouting, Share, AllowRetry, AllowShove, TestPoint}) {
        bool inverted = false;
        const uint16_t bit = checkFlag(col, &inverted);
        c[size_t(col)] = checkCell(columns_[size_t(col)].field, ((flags & bit) != 0) != inverted);
    }
}

// Follows a selection made elsewhere by rebuilding the pane's selection from the working set. A
// refresh that arrives while the pane is pushing its own selection is ignored, as it would
// overwrite the rows being pushed.
void CNetsPane::onCommand(int command) {
    if (command != cmd::Refresh || guards.selection)
        return;
    ++mirrors;
    // While this is set, onGridSelectionChanged returns at once, so mirroring a selection does not
    // send it back to the engine.
    guards.refresh = true;
    DbRec h{};
    if (designOpen())
        DbGet(&h);
    // Rows are rebuilt only when the design is closed or the number of nets differs; otherwise the
    // existing rows are kept and just the selected ones are read again. A negative count is
    // treated as 0.
    if (!designOpen() || rows_.size() != size_t(std::max<int>(h.netCount, 0)))
        fill();
    // Refreshes the rows selected so far, before the mirror replaces them; the second call below
    // then covers the newly selected ones.
    refreshSelectedRows();
    // The nets the working set holds, or whose connections it holds.
    std::set<int> nets;
    AltView v{};
    std::vector<uint8_t> conn(size_t{ConnRec::bufferSize});
    // Positions in the working set run from 1 to AltGetMax(), so a closed design, with 0, skips
    // the loop. Entries not flagged as selected add no net.
    for (int32_t p = designOpen() ? AltGetMax() : 0; p > 0; --p) {
        if (!GetAltView(p, &v) || !shownAsSelected(v.flags))
            continue;
        if (v.kind == DbKind::Net) {
            nets.insert(v.id);
        } else if (v.kind == DbKind::Conn) {
            // A connection stands for its net, so selecting one trace in the view selects the
            // net's row. The set absorbs the repeats from nets with many connections.
            AltGet(DbKind::Conn, v.id, conn.data());
            nets.insert(getField(conn.data(), ConnRec::net));
        }
    }
    // Net ids are turned into row positions here, since the grid's selection is kept by row.
    std::set<size_t> now;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (nets.count(rows_[r].id))
            now.insert(r);
    mirrorSelection(now);
    refreshSelectedRows();
    guards.refresh = false;
    changed();
}

// Pushes the grid's selection to the engine: the engine is reset, then the selected nets and their
// connections are placed in the working set. It does nothing while a refresh or a command is
// running, because those change the selection themselves.
void CNetsPane::onGridSelectionChanged() {
    if (!designOpen() || guards.refresh || guards.command)
        return;
    ++pushes;
    guards.selection = true;
    // The count of edits is handed to the reset and only then cleared; clearing it first would
    // tell the reset that nothing had been edited.
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, seltool::Tracks);
    editsMade = 0;
    if (!selected_.empty()) {
        // The entries need a level to stand in, so one is pushed when there is none; an existing
        // level is used as it is.
        if (AltGetDepth() == 0)
            AltPush();
        std::set<int16_t> nets;
        for (const size_t r : selected_) {
            const int16_t id = rows_[r].id;
            nets.insert(id);
            // A net already held is left alone, so its entry is not put a second time.
            if (!netHeld(id)) {
                std::vector<uint8_t> n = readNet(id);
                AltPut(DbKind::Net, id, 0, n.data());
            }
        }
        // Every connection of the nets, held once.
        DbRec h;
        DbGet(&h);
        std::vector<uint8_t> conn(size_t{ConnRec::bufferSize});
        // The counter has the width of a record id. At 32767 the next step wraps to a negative
        // number, and the test c > 0 ends the loop where c <= connCount alone would not.
        for (int16_t c = 1; c > 0 && c <= h.connCount; ++c) {
            AltGet(DbKind::Conn, c, conn.data());
            if (nets.count(getField(conn.data(), ConnRec::net)) && !findAltEntry(DbKind::Conn, c))
                AltPut(DbKind::Conn, c, 0, conn.data());
        }
        // Runs after all nets and connections are in place, so the check and the zoom both see the
        // complete working set.
        validateRouterObjects(view);
        ZoomToWorkingSet(0);
    }
    UInvalidateViews();
    guards.selection = false;
}

namespace {

// The pane's commands with the engine's net command each runs (0: Modify Net, the pin/net dialog).
struct NetPaneCommand {
    // The id sent by the user interface, which runCommand matches against this table.
    int id;
    const char* label;
    bool inMenu;
    int engine;
};
constexpr NetPaneCommand netPaneCommands[] = {
    {ui::PaneAddNet, "Add Net", false, netcmd::NewNet},
    {ui::PaneDeleteNet, "Delete Net", false, netcmd::DeleteNets},
    {ui::PaneRemoveTackPoints, "Remove Tack Point(s)", true, netcmd::MergeUnrouted},
    {ui::PaneUnroutePartialTrace, "Unroute Partial Trace", true, netcmd::UnroutePartial},
    {ui::PaneUnrouteCentrePartial, "Unroute Center Partial", true, netcmd::UnrouteMiddle},
    {ui::PaneUnrouteNets, "Unroute", true, netcmd::UnrouteAll},
    {ui::PaneUnrouteUnlockedTacks, "Unroute Unlocked Tack(s)", true, netcmd::UnrouteUnlocked},
    {ui::PaneApplyWidthByLayer, "Apply Width By Layer", true, netcmd::LayerWidths},
    {ui::PaneApplyMinMaxWidths, "Apply Min/Max widths", true, netcmd::ClampWidths},
    {ui::PaneMinimizeConnections, "Minimize connections", true, netcmd::Minimize},
    {ui::PaneLockNets, "Lock", true, netcmd::LockRoutes},
    {ui::PaneUnlockNets, "Unlock", true, netcmd::UnlockRoutes},
    {ui::PaneAssignViaPerNet, "Assign Via per net", true, netcmd::AssignVias},
    {ui::PaneModifyNet, "Modify Net", true, 0},
};

} // namespace

std::vector<PaneCommand> CNetsPane::commands() const {
    std::vector<PaneCommand> out;
    for (const NetPaneCommand& c : netPaneCommands)
        out.push_back({c.id, c.label, c.inMenu});
    return out;
}

// Relies on the ids from PaneRemoveTackPoints to PaneModifyNet being consecutive; these need a
// selected net as well as an open design. Any other id, such as Add Net, needs the design only.
bool CNetsPane::commandEnabled(int id) {
    if (id >= ui::PaneRemoveTackPoints && id <= ui::PaneModifyNet)
        return !selected_.empty() && designOpen();
    return designOpen();
}

// An enabled id that is not in the table matches no entry and runs nothing.
void CNetsPane::runCommand(int id) {
    if (!commandEnabled(id))
        return;
    for (const NetPaneCommand& c : netPaneCommands)
        if (c.id == id)
            runNetCommand(c.engine, true);
}

// Sends the selection to the engine if asked, runs the command inside an engine bracket, and then
// redraws. Without an active view or an open design nothing happens.
void CNetsPane::runNetCommand(int engineCommand, bool pushFirst) {
    CPCBEditorScalableView* view = activeView();
    if (!view || !designOpen())
        return;
    // Has to come before the command guard is set, because onGridSelectionChanged returns at once
    // under that guard and the command would then work on an older working set.
    if (pushFirst)
        onGridSelectionChanged();
    guards.command = true;
    {
        // The inner block ends the bracket before the reset below, so the reset is not run inside
        // the command.
        EngineCommand bracket(*view);
        if (engineCommand == 0) {
            // Modify Net: the held net's pins, added or taken off.
            if (heldNets().empty())
                errorBox("No net is selected.");
            else
                pinNetDialog();
        } else {
            netCommand(engineCommand);
        }
    }
    // A new or deleted net changes the rows: the selection starts afresh.
    if (engineCommand == netcmd::NewNet || engineCommand == netcmd::DeleteNets)
        ResetEngineForPane(1, seltool::Tracks);
    // Cleared only after the reset, so a selection change it causes in the grid is not pushed
    // back.
    guards.command = false;
    UInvalidateViews();
}

// Applies one typed value to each selected net in turn. The first refused value stops the loop,
// and the final AltPop then gets 0 for the whole level, including nets already put. The edit guard
// turns away a nested call, which could otherwise arise from the error box or the refresh.
bool CNetsPane::writeBack(size_t, int column, const SheetCell& typed, const SheetCell&) {
    if (guards.edit || column < 0 || column >= Count)
        return false;
    guards.edit = true;
    AltPush();
    bool valid = true, changedAny = false;
    for (const size_t r : selected_) {
        const int16_t id = rows_[r].id;
        if (!netHeld(id))
            break; // a net the selection does not hold ends the edit
        std::vector<uint8_t> n = readNet(id);
        // Kept to compare against after the edit, so a net that already has the typed value is not
        // put again and does not count as a change.
        const std::vector<uint8_t> old = n;
        const int32_t minW = getField(n.data(), NetRec::minWidth), useW = getField(n.data(), NetRec::width),
                      maxW = getField(n.data(), NetRec::maxWidth);
        switch (column) {
        case Colour:
            setField(n.data(), NetRec::colour, typed.value);
            break;
        case MinWidth:
            // A minimum of 0 skips the comparison with the use width. With a use width of 10, a
            // minimum of 12 is refused, while 10 and 0 are accepted.
            if (typed.value > LengthLimit || (typed.value && typed.value > useW)) {
                errorBox("The minimum width may not exceed the use width.");
                valid = false;
            } else {
                setField(n.data(), NetRec::minWidth, typed.value);
            }
            break;
        case UseWidth:
            // A stored minimum or maximum of 0 sets no bound. With minimum 8 and maximum 0, 7 is
            // refused and 500 passes if it is within LengthLimit. The use width itself must be
            // above 0.
            if (typed.value <= 0 || typed.value > LengthLimit || (minW && typed.value < minW) ||
                (maxW && typed.value > maxW)) {
                errorBox("The use width must lie between the minimum and the maximum width.");
                valid = false;
            } else {
                setField(n.data(), NetRec::width, typed.value);
            }
            break;
        case MaxWidth:
            // A maximum of 0 is accepted whatever the use width is; any other value must be at
            // least the use width.
            if (typed.value > LengthLimit || (typed.value && typed.value < useW)) {
                errorBox("The maximum width may not be below the use width.");
                valid = false;
            } else {
                setField(n.data(), NetRec::maxWidth, typed.value);
            }
            break;
        case Weight:
            if (typed.value < 0 || typed.value > 100) {
                errorBox("The weight lies between 0 and 100.");
                valid = false;
            } else {
                // The range check above guarantees that the value fits the single byte it is
                // narrowed to.
                setField(n.data(), NetRec::weight, uint8_t(typed.value));
            }
            break;
        case Reconn: {
            const ReconnRule* rule = nullptr;
            // Case and trailing blanks are ignored in the comparison, but abbreviations are not
            // accepted.
            for (const ReconnRule& rr : reconnRules())
                if (upperCased(rr.name) == upperCased(trimmedRight(typed.text)))
                    rule = &rr;
            if (!rule) {
                errorBox("There is no reconnection rule \"" + trimmedRight(typed.text) + "\".");
                valid = false;
                // Leaves only the switch; the test of valid after it is what ends the loop over
                // the nets.
                break;
            }
            setField(n.data(), NetRec::style, rule->style);
            uint16_t flags = getField(n.data(), NetRec::flags);
            if (rule->style == NetStyleNone)
                flags = uint16_t(flags | NetFlagNoReconnect);
            setField(n.data(), NetRec::flags, flags);
            break;
        }
        default: {
            bool inverted = false;
            const uint16_t bit = checkFlag(column, &inverted);
            const uint16_t flags = getField(n.data(), NetRec::flags);
            // Undoes the inversion buildRow applied. Ticking Allow Shove gives true != true, so
            // NetFlagNoShove is cleared; unticking it sets the flag.
            const bool set = typed.check != inverted;
            setField(n.data(), NetRec::flags, set ? uint16_t(flags | bit) : uint16_t(flags & ~bit));
            break;
        }
        }
        if (!valid)
            break;
        if (n != old) {
            AltPut(DbKind::Net, id, 0, n.data());
            changedAny = true;
        }
    }
    // The level opened above is closed on every path with 1 only when all values were accepted and
    // at least one record differed.
    AltPop(valid && changedAny ? 1 : 0);
    if (valid && changedAny)
        keepCellEdit();
    // Done after a refusal too, so that the cells show the records again and not the typed value.
    refreshSelectedRows();
    changed();
    guards.edit = false;
    return valid && changedAny;
}

} // namespace pcb::panes
