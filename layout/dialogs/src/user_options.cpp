/*
 * Shows the program's preferences as check boxes and a width, and takes them back on OK or Save.
 * Both go through apply, which validates the width first, then switches the two engine modes, then
 * passes the remaining options on. The enabling rules are run again after each command, because
 * some boxes depend on others. A redraw is requested only if an option that affects the picture
 * has changed and an engine window is open.
 */
#include "pcb/dialogs/user_options.h"

#include "field_text.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/preferences.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/units.h"

#include <climits>

namespace pcb::dialogs {

namespace {

// The engine's commands that switch the on-line check and the real-time reconnection.
constexpr int ToggleOnlineCheck = 30446, ToggleReconnect = 30448;
constexpr int RedrawAll = 30034, RedrawNow = 30032;

bool engineWindowOpen() {
    return engine().currentWindow != nullptr;
}

// Brings the two modes to the wanted states, never both on at once: reconnection goes off
// first, or the check does.
void switchModes(bool check, bool reconnect) {
    Preferences& p = preferences();
    const bool checkChanges = (p.ACTIVATE_ON_LINE_DRC != 0) != check;
    const bool reconnectChanges = (p.INSTANTANEOUS_RECONN_MODE != 0) != reconnect;
    // Both ways flip the current state and do not set a given one, so a mode must be toggled only
    // when it differs from the wanted state. With a window open the engine gets the command, and
    // otherwise the preference is flipped directly.
    const auto toggle = [](int command, int32_t& value) {
        if (engineWindowOpen())
            uigraph_sendCommand(command);
        else
            value = !value;
    };
    if (reconnectChanges && !reconnect) {
        toggle(ToggleReconnect, p.INSTANTANEOUS_RECONN_MODE);
        if (checkChanges)
            toggle(ToggleOnlineCheck, p.ACTIVATE_ON_LINE_DRC);
        return;
    }
    // Reached when reconnection stays as it is or goes on. To go from check on to reconnection on,
    // the check is switched off here and reconnection on afterwards.
    if (checkChanges)
        toggle(ToggleOnlineCheck, p.ACTIVATE_ON_LINE_DRC);
    if (reconnectChanges)
        toggle(ToggleReconnect, p.INSTANTANEOUS_RECONN_MODE);
}

} // namespace

void CUserPreferencesDlg::OnInitDialog() {
    const Preferences& p = preferences();
    ControlStore& c = controls;
    c.check(UoFullScreenCursor, p.FULLSCREENCURSOR);
    c.check(UoAutoPan, p.AUTOPAN);
    c.check(UoOpaque, p.TRANSLUCENT);
    c.check(UoFillPads, !p.HOLLOWPADS);
    c.check(UoShow3d, p.TDEFFECTS);
    // Remembered so that apply can tell an untouched width from a typed one.
    shownWidth_ = lengthText(minTrueWidthBase());
    c.setText(UoMinTrueWidth, shownWidth_);
    c.check(UoOnlineDrc, p.ACTIVATE_ON_LINE_DRC);
    c.check(UoAllowErrors, p.ALLOW_DRC_ERRORS);
    // The two ways of choosing a tool exclude each other; the first wins when both were set.
    c.check(UoAutoTool, p.AUTOTOOL || !p.SELECTION_FILTER);
    // Derived from the other box, so exactly one of the two is checked. With neither preference
    // set, automatic tool choice is shown.
    c.check(UoUserSelection, !c.checked(UoAutoTool));
    c.check(UoTracesFollow, p.TRACES_FOLLOW_VIAS);
    c.check(UoRealtimeReconnect, p.INSTANTANEOUS_RECONN_MODE);
    c.check(UoReconnectMoved, p.AUTO_RECONNECT_MOVED_COMPS);
    c.check(UoFootprintEdits, p.ALLOW_COMP_EDITS);
    // Zero in the preference means that the warning is given, so the box shows the reverse of the
    // number.
    c.check(UoWarnFootprintEdits, p.ALLOW_COMP_EDITS_SWITCH_ASK == 0);
    c.check(UoMoveFreeVias, p.MOVE_FREE_VIAS);
    c.check(UoRenumberPins, p.RENUMBER_PINS);
    c.show(UoRenumberPins, footprintEditing_);
    c.setText(UoRenumberTip, "Tip: All pins are resequenced in the order they were added to the footprint.");
    c.show(UoRenumberTip, footprintEditing_);
    c.check(UoEnablePour, !p.DISABLE_COPPER_POUR);
    c.check(UoFastFill, p.FASTPOUR);
    c.check(UoSkeleton, p.SKELETONPOUR);
    c.check(UoPourConnectivity, p.CONNECT_THRU_POURS);
    enableRules();
}

// Reads the boxes and not the preferences, so it must run after they are filled and after a click.
// Realtime reconnection disables both check boxes of the on-line check, and fast fill disables
// pour connectivity.
void CUserPreferencesDlg::enableRules() {
    ControlStore& c = controls;
    const bool reconnect = c.checked(UoRealtimeReconnect);
    c.enable(UoOnlineDrc, !reconnect);
    c.enable(UoAllowErrors, c.checked(UoOnlineDrc) && !reconnect);
    const bool pour = c.checked(UoEnablePour);
    c.enable(UoFastFill, pour);
    c.enable(UoSkeleton, pour);
    c.enable(UoPourConnectivity, pour && !c.checked(UoFastFill));
}

void CUserPreferencesDlg::OnCommand(int id) {
    // Save applies the options without ending the dialog here. A bad width has already been
    // reported by apply.
    if (id == UoSave)
        apply(true);
    enableRules();
}

bool CUserPreferencesDlg::OnOK() {
    return apply(false);
}

// Returns false for a bad width alone, and at that point no preference has changed. A failed write
// of the ini file is reported but still returns true.
bool CUserPreferencesDlg::apply(bool save) {
    const ControlStore& c = controls;
    Preferences& p = preferences();
    // Every field is read before anything changes.
    int32_t width = minTrueWidthBase();
    const std::string typed = trimmed(c.text(UoMinTrueWidth));
    // An empty or untouched box keeps the exact width, which the shown text may have rounded.
    if (!typed.empty() && typed != shownWidth_) {
        const int32_t v = UiUnitsToBase(typed.c_str(), 0);
        if (v == INT32_MAX || v < 0) {
            host().information("Bad minimum true width");
            focusControl = UoMinTrueWidth;
            return false;
        }
        width = v;
    }
    // A switch the sheet shows disabled keeps its value (the rule that disables it decides).
    const bool reconnect = c.checked(UoRealtimeReconnect);
    // Reconnection wins: the disabled check box may still be ticked, but the check is then wanted
    // off.
    const bool check = reconnect ? false : c.checked(UoOnlineDrc);
    UserOptions o;
    o.AUTO_RECONNECT_MOVED_COMPS = c.checked(UoReconnectMoved);
    o.USERCLASS = p.USERCLASS;
    o.FASTPOUR = c.checked(UoFastFill);
    o.SKELETONPOUR = c.checked(UoSkeleton);
    o.HOLLOWPADS = !c.checked(UoFillPads);
    o.minTrueWidthBase = width;
    o.AUTOTOOL = c.checked(UoAutoTool);
    o.AUTOPAN = c.checked(UoAutoPan);
    o.FULLSCREENCURSOR = c.checked(UoFullScreenCursor);
    o.TDEFFECTS = c.checked(UoShow3d);
    o.TRANSLUCENT = c.checked(UoOpaque);
    o.CONNECT_THRU_POURS = c.checked(UoPourConnectivity);
    o.ALLOW_DRC_ERRORS = c.checked(UoAllowErrors);
    o.MOVE_FREE_VIAS = c.checked(UoMoveFreeVias);
    o.DISABLE_COPPER_POUR = !c.checked(UoEnablePour);
    o.TRACES_FOLLOW_VIAS = c.checked(UoTracesFollow);
    // The pin box is hidden outside footprint editing, so the stored value is kept there. The
    // selection filter is the opposite case and is kept during footprint editing.
    o.RENUMBER_PINS = footprintEditing_ ? int32_t(c.checked(UoRenumberPins)) : p.RENUMBER_PINS;
    o.SELECTION_FILTER = footprintEditing_ ? p.SELECTION_FILTER : int32_t(c.checked(UoUserSelection));

    // Must be worked out before switchModes and the calls that apply the options, since they
    // change the values compared here.
    const bool redraw = p.DISABLE_COPPER_POUR != o.DISABLE_COPPER_POUR || p.FASTPOUR != o.FASTPOUR ||
                        p.SKELETONPOUR != o.SKELETONPOUR || p.HOLLOWPADS != o.HOLLOWPADS ||
                        minTrueWidthBase() != o.minTrueWidthBase || p.TRANSLUCENT != o.TRANSLUCENT ||
                        p.CONNECT_THRU_POURS != o.CONNECT_THRU_POURS || p.TDEFFECTS != o.TDEFFECTS ||
                        (p.INSTANTANEOUS_RECONN_MODE != 0) != reconnect;
    switchModes(check, reconnect);
    p.ALLOW_COMP_EDITS = c.checked(UoFootprintEdits);
    // Ticking the box restores 0. Unticking it replaces 0 by 6 but leaves another nonzero value as
    // it was.
    if (c.checked(UoWarnFootprintEdits))
        p.ALLOW_COMP_EDITS_SWITCH_ASK = 0;
    else if (p.ALLOW_COMP_EDITS_SWITCH_ASK == 0)
        p.ALLOW_COMP_EDITS_SWITCH_ASK = 6;
    if (save) {
        // Takes the options, writes NimbPCB.ini and the design's share, and says so.
        if (!UPreferencesSave(o))
            host().information("The options could not be written to NimbPCB.ini.");
    } else {
        UPreferencesApply(o);
        UPreferencesToDesign();
    }
    // Save can leave the dialog in use, so a later apply compares against the width now in force.
    shownWidth_ = lengthText(minTrueWidthBase());
    if (redraw && engineWindowOpen()) {
        uigraph_sendCommand(RedrawAll);
        uigraph_sendCommand(RedrawNow);
    }
    return true;
}

int RunUserOptions(LayoutDialogHost& host, int startPage, bool footprintEditing) {
    if (!designOpen())
        return ResultCancel;
    CUserPreferencesDlg dialog(host, startPage, footprintEditing);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs
