/*
 * Runs the routing settings dialog: an interactive page, a fanout page and three strategy grids.
 * Opening it starts an edit level and then loads the controls from preferences, the design header,
 * the strategy records and the fanout settings. Grid edits and the diagonal box are stored in the
 * records at once, while the other controls are read when OK applies their page. OK installs the
 * level only if both pages accept, and Cancel discards it. Strategy record 0 is shared by the
 * interactive page and the grids, so refresh() brings both views back in line.
 */
#include "pcb/settings/routing_settings.h"

#include "pcb/cleanup/fanout.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"

#include <array>

namespace pcb::settings {

using namespace boarddb;
using dialogs::LayoutDialogHost;

namespace {

// Bits of the design header's flags. kOnGridOnly is the reverse of the off-grid box, so it is
// inverted on both load and store.
constexpr uint16_t kOnGridOnly = 0x01, kAllVias = 0x08, kShoveParts = 0x80;
const std::vector<std::string> intensities{"High Intensity", "Medium Intensity", "Low Intensity"};
const std::vector<std::string> hints{"Never", "Pad/Via Exit Only", "Always"};
// The list order must match cornerPrefs(), which maps the same index to a preference, and
// kOrthogonal, which is an index into this list.
const std::vector<std::string> corners{"Any Angle", "Diagonal", "Orthogonal", "Arc"};
constexpr int kOrthogonal = 2;
// Entry i belongs to RtSliders[i], both when the sliders are loaded and when they are stored.
const RecArray passRuns[4] = {SfRec::viaValues, SfRec::retryValues, SfRec::limits, SfRec::attempts};

const std::string kFreeViasQuestion =
    "Using free vias for fanouts may result in decreased router performance. Free vias cannot be shoved or removed "
    "during autorouting. Continue?";

// Copy of strategy record 0, read on construction and written back whole by put(). Two copies
// alive together would overwrite each other's changes, so create one only after the previous one
// is stored.
struct Record0 {
    std::array<uint8_t, SfRec::size> b{};
    Record0() { AltGet(DbKind::Sf, 0, b.data()); }
    void put() { AltPut(DbKind::Sf, 0, 0, b.data()); }
    uint8_t* p() { return b.data(); }
};

std::array<int32_t*, 4> cornerPrefs(Preferences& p) {
    return {&p.ANYANGLEROUTING, &p.DEGREE45ROUTING, &p.DEGREE90ROUTING, &p.CURVEROUTING};
}

// True as soon as one layer from 1 to layers has a definition for the padstack.
bool thruHasPad(int padstack, int layers) {
    for (int l = 1; l <= layers; ++l)
        if (ThruIsDefined(padstack, l))
            return true;
    return false;
}

bool testPoint(int padstack) {
    std::vector<uint8_t> t(ThruRec::size);
    ThruGet(padstack, t.data());
    return (getField(t.data(), ThruRec::flags) & ThruFlagTestPoint) != 0;
}

std::string padstackName(int padstack) {
    std::vector<uint8_t> t(ThruRec::size);
    ThruGet(padstack, t.data());
    const char* n = NameStr(NameId(getField(t.data(), ThruRec::name)));
    return n ? n : "";
}

} // namespace

dialogs::TableModel* CRoutingSettingsDlg::table(int id) {
    switch (id) {
    case RtLayersGrid: return &layers_;
    case RtPassesGrid: return &passes_;
    case RtSweepsGrid: return &sweeps_;
    default: return nullptr;
    }
}

void CRoutingSettingsDlg::OnInitDialog() {
    // Levels another command left open are discarded first; the dialog's own level holds the
    // strategy records until OK or Cancel.
    level_.open(true);
    initInteractive();
    initFanout();
    // The grids get their message handler before they are filled, while recordZeroChanged is
    // attached only after the sweeps are in place.
    for (SettingsGrid* g : std::initializer_list<SettingsGrid*>{&layers_, &passes_, &sweeps_})
        g->inform = [this](const std::string& text) { host().information(text); };
    layers_.fill();
    passes_.fill();
    sweeps_.fill();
    sweeps_.recordZeroChanged = [this] { refresh(); };
}

// Rereads record 0 and updates both places that show its diagonal setting, the check box and the
// 45s cell. It runs after an edit on either side.
void CRoutingSettingsDlg::refresh() {
    Record0 r;
    controls.check(RtDiagonal, (getField(r.p(), SfRec::diagonal) & 2) != 0);
    sweeps_.refreshRecordZero();
}

// ---- Interactive Route ----

void CRoutingSettingsDlg::initInteractive() {
    const Preferences& p = preferences();
    std::array<uint8_t, SfRec::size> current{};
    SfGet(current.data());
    const EngineWindow* w = engine().currentWindow;
    const int tool = w ? w->tool : 0;
    int mode = 0;
    // The preferences count only while the route tool is active, and AUTORIP wins if both are 1.
    // With any other tool except shove, mode stays 0 and matches no routing mode.
    if (tool == ToolRoute && p.AUTORIP == 1)
        mode = RtFollow;
    else if (tool == ToolRoute && p.AUTOSEG == 1)
        mode = RtEdit;
    else if (tool == ToolShove)
        mode = RtShove;
    for (int id : RoutingModes)
        controls.check(id, id == mode);
    // ToolHeadsUpVias checks both boxes; applyInteractive() turns the pair back into that tool.
    controls.check(RtHeadsUp, tool == ToolHeadsUp || tool == ToolHeadsUpVias);
    controls.check(RtSuggestVias, tool == ToolHeadsUpVias);

    const int16_t intensity = getField(current.data(), SfRec::shoveIntensity);
    controls[RtIntensity].items = intensities;
    // A value outside the list becomes -1, no selection. applyInteractive() skips a negative
    // selection, so the stored value survives an OK.
    controls[RtIntensity].selected = intensity >= 0 && intensity <= 2 ? intensity : -1;

    DbRec h;
    DbGet(&h);
    controls.check(RtOffGrid, (h.flags & kOnGridOnly) == 0);
    controls.check(RtShoveParts, (h.flags & kShoveParts) != 0);
    controls.check(RtAllVias, (h.flags & kAllVias) != 0);
    controls.check(RtDiagonal, (getField(current.data(), SfRec::diagonal) & 2) != 0);
    controls.check(RtSnapToGrid, p.SNAPTOGRIDROUTING == 1);

    controls[RtHints].items = hints;
    controls[RtHints].selected = p.ROUTINGGESTURE >= 0 && p.ROUTINGGESTURE <= 2 ? p.ROUTINGGESTURE : -1;
    controls[RtCorners].items = corners;
    controls[RtCorners].selected = -1;
    const auto prefs = cornerPrefs(preferences());
    // Counting down lets the lowest index win when several preferences are set: with
    // DEGREE45ROUTING and CURVEROUTING both on, Diagonal is selected.
    for (int i = 3; i >= 0; --i)
        if (*prefs[size_t(i)])
            controls[RtCorners].selected = i;
    // With no corner preference set, Any Angle is selected and its preference switched on right
    // here, not on OK.
    if (controls[RtCorners].selected < 0) {
        preferences().ANYANGLEROUTING = 1;
        controls[RtCorners].selected = 0;
    }
    // The sliders show slot 0 of the four pass runs; the passes grid shows slots 1 to 3.
    Record0 r;
    for (int i = 0; i < 4; ++i)
        RtSliders[i].set(controls, getField(r.p(), fieldAt<uint8_t>(passRuns[i], 0)));
    enableInteractive();
}

// Derives the enabled state from the checked mode alone, so it can be called again after any mode
// change. Heads-up and shove share the sliders, while grid snap, corners and hints are off during
// heads-up.
void CRoutingSettingsDlg::enableInteractive() {
    const bool headsUp = controls.checked(RtHeadsUp), shove = controls.checked(RtShove);
    controls.enable(RtIntensity, shove);
    for (int id : {RtSuggestVias, RtOffGrid, RtShoveParts})
        controls.enable(id, headsUp);
    // The corner list itself is disabled in heads-up mode, but its selection still decides whether
    // the diagonal box is available.
    controls.enable(RtDiagonal, headsUp && controls.at(RtCorners).selected == kOrthogonal);
    for (int id : {RtSnapToGrid, RtCorners, RtHints})
        controls.enable(id, !headsUp);
    for (const SliderEdit& s : RtSliders) {
        controls.enable(s.slider, headsUp || shove);
        controls.enable(s.edit, headsUp || shove);
    }
}

// Stores the page in preferences, header and record 0, switches the tool, and always returns true.
// Unlike the fanout page it has no input to refuse.
bool CRoutingSettingsDlg::applyInteractive() {
    Preferences& p = preferences();
    // All are cleared first, so at most one of AUTOSEG and AUTORIP ends up set.
    p.AUTORIP = p.AUTOVERTEX = p.AUTOSEG = 0;
    if (controls.checked(RtEdit))
        p.AUTOSEG = 1;
    else if (controls.checked(RtFollow))
        p.AUTORIP = 1;
    const auto prefs = cornerPrefs(p);
    for (int32_t* c : prefs)
        *c = 0;
    const int corner = controls.at(RtCorners).selected;
    if (corner >= 0 && corner < 4)
        *prefs[size_t(corner)] = 1;
    if (controls.at(RtHints).selected >= 0)
        p.ROUTINGGESTURE = controls.at(RtHints).selected;

    // Suggest vias is tested before heads-up because both boxes are checked together; the other
    // order would never reach ToolHeadsUpVias. If no mode is checked, tool stays 0 and the current
    // tool is kept.
    int tool = 0;
    if (controls.checked(RtFollow) || controls.checked(RtEdit))
        tool = ToolRoute;
    else if (controls.checked(RtShove))
        tool = ToolShove;
    else if (controls.checked(RtSuggestVias))
        tool = ToolHeadsUpVias;
    else if (controls.checked(RtHeadsUp))
        tool = ToolHeadsUp;
    if (tool && engine().currentWindow)
        uigraph_initMenu(tool);

    DbRec h;
    DbGet(&h);
    Record0 r;
    if (controls.at(RtIntensity).selected >= 0)
        setField(r.p(), SfRec::shoveIntensity, int16_t(controls.at(RtIntensity).selected));
    auto bit = [&](uint16_t b, bool on) { h.flags = on ? uint16_t(h.flags | b) : uint16_t(h.flags & ~b); };
    bit(kShoveParts, controls.checked(RtShoveParts));
    bit(kAllVias, controls.checked(RtAllVias));
    bit(kOnGridOnly, !controls.checked(RtOffGrid));
    p.SNAPTOGRIDROUTING = controls.checked(RtSnapToGrid) ? 1 : 0;
    DbPut(&h);
    r.put();

    const std::pair<const char*, int32_t> keys[] = {
        {"ROUTINGGESTURE", p.ROUTINGGESTURE}, {"ANYANGLEROUTING", p.ANYANGLEROUTING},
        {"DEGREE45ROUTING", p.DEGREE45ROUTING}, {"DEGREE90ROUTING", p.DEGREE90ROUTING},
        {"CURVEROUTING", p.CURVEROUTING},     {"AUTOSEG", p.AUTOSEG},
        {"AUTORIP", p.AUTORIP},               {"SNAPTOGRIDROUTING", p.SNAPTOGRIDROUTING}};
    for (const auto& [key, value] : keys)
        UWriteProfileString("PREFERENCES", key, std::to_string(value));

    // A fresh copy, read after r.put(), so the shove intensity stored above is included when the
    // whole record is written again.
    Record0 again;
    const RecField<int16_t> pass0 = fieldAt<int16_t>(SfRec::passWords, 0);
    // Keeps only bits 0xC028 of the old word and sets 0x1012, which in the pass bits of
    // routing_grids.cpp is Enabled, Partial and Maze. An old word of 0x2801, Done with Fanout and
    // Heuristics, becomes 0x1012.
    setField(again.p(), pass0, int16_t((uint16_t(getField(again.p(), pass0)) & 0xC028) | 0x1012));
    for (int i = 0; i < 4; ++i)
        setField(again.p(), fieldAt<uint8_t>(passRuns[i], 0), uint8_t(RtSliders[i].takeEdit(controls)));
    again.put();
    pcb::host().notifyPanes(RefreshCommand);
    return true;
}

// ---- Fanout ----

void CRoutingSettingsDlg::initFanout() {
    FanoutDefaults();
    const FanoutSettings s = fanoutSettings();
    const std::pair<int, int> boxes[] = {
        {FoPlaneNets, s.planeNets},   {FoPlaneLock, s.planeLock},     {FoPlaneDisable, s.planeDisable},
        {FoPlaneShare, s.planeShare}, {FoPlaneFreeVias, s.planeFreeVias}, {FoSignalNets, s.signalNets},
        {FoSignalLock, s.signalLock}, {FoSignalShare, s.signalShare}, {FoSignalFreeVias, s.signalFreeVias},
        {FoUnder, s.under},           {FoOutside, s.outside},         {FoOverrideVia, s.overrideViaRule}};
    for (const auto& [id, value] : boxes)
        controls.check(id, value != 0);
    controls.setText(FoLength, BaseToStr(s.maxLength));

    DbRec h;
    DbGet(&h);
    auto& via = controls[FoVia];
    via.items.clear();
    via.selected = -1;
    // A via number of 0 or beyond the padstack count falls back to padstack 1: with three
    // padstacks, 5 shows as 1.
    const int shown = s.via == 0 || s.via > h.viaPadstackCount ? 1 : s.via;
    for (int ps = 1; ps <= h.viaPadstackCount; ++ps) {
        // Padstacks without a pad and test points are left out, so list positions differ from
        // padstack numbers. If 2 is a test point, padstack 3 is item 1. That is why applyFanout()
        // looks the choice up by name.
        if (!thruHasPad(ps, h.layerCount) || testPoint(ps))
            continue;
        // Tested before the push, while the list size is still the index this entry will get.
        if (ps == shown)
            via.selected = int(via.items.size());
        via.items.push_back(padstackName(ps));
    }
    // Names the via even if the filter kept it out of the list; applyFanout() falls back to this
    // text when nothing is selected.
    via.text = h.viaPadstackCount >= shown ? padstackName(shown) : std::string();
    enableFanout();
}

void CRoutingSettingsDlg::enableFanout() {
    const bool plane = controls.checked(FoPlaneNets), signal = controls.checked(FoSignalNets);
    for (int id : {FoPlaneLock, FoPlaneDisable, FoPlaneShare, FoPlaneFreeVias})
        controls.enable(id, plane);
    for (int id : {FoSignalLock, FoSignalShare, FoSignalFreeVias})
        controls.enable(id, signal);
    // Free vias are never shared.
    if (plane)
        controls.enable(FoPlaneShare, !controls.checked(FoPlaneFreeVias));
    // Only done while signal fanout is on; otherwise it could enable a box that the loop above has
    // just disabled.
    if (signal)
        controls.enable(FoSignalShare, !controls.checked(FoSignalFreeVias));
}

// Checks run in turn, and the first failure returns false before putFanoutSettings(), so the
// design gets a complete set of values or none.
bool CRoutingSettingsDlg::applyFanout() {
    // A batch run skips the question and carries on as if the answer were yes. Free vias for plane
    // nets are not asked about.
    if (controls.checked(FoSignalFreeVias) && !batchRun() && !host().askYesNo(kFreeViasQuestion))
        return false;
    // Starting from the stored settings preserves any field this page does not set.
    FanoutSettings s = fanoutSettings();
    s.planeNets = controls.checked(FoPlaneNets), s.planeLock = controls.checked(FoPlaneLock);
    s.planeDisable = controls.checked(FoPlaneDisable), s.planeShare = controls.checked(FoPlaneShare);
    s.planeFreeVias = controls.checked(FoPlaneFreeVias), s.signalNets = controls.checked(FoSignalNets);
    s.signalLock = controls.checked(FoSignalLock), s.signalShare = controls.checked(FoSignalShare);
    s.signalFreeVias = controls.checked(FoSignalFreeVias);
    s.under = controls.checked(FoUnder), s.outside = controls.checked(FoOutside);
    // A refused page stores nothing: the switches go into the design with the length and via.
    if (!s.planeNets && !s.signalNets) {
        host().information("Nothing selected to fanout.");
        return false;
    }
    if (!s.under && !s.outside) {
        host().information("At least one fanout direction must be checked.");
        return false;
    }
    const std::string& text = controls.text(FoLength);
    // Blank text gets its own message here, before the conversion is tried.
    if (text.find_first_not_of(" \t") == std::string::npos) {
        host().information("A maximum distance must be specified");
        return false;
    }
    const int32_t length = UiUnitsToBase(text.c_str(), 0);
    if (length == DbNoValue) {
        host().information("Cannot convert distance");
        return false;
    }
    // A length of 0 is accepted.
    if (length < 0) {
        host().information("Distance cannot be less than 0");
        return false;
    }
    const auto& via = controls.at(FoVia);
    const std::string name = via.selected >= 0 && size_t(via.selected) < via.items.size() ? via.items[size_t(via.selected)]
                                                                                           : via.text;
    // An empty name gives padstack 0, which still has to pass FanoutViaCheck() like any other
    // choice.
    const int32_t padstack = name.empty() ? 0 : ThruFind(name.c_str());
    if (!FanoutViaCheck(padstack))
        return false;
    s.maxLength = length;
    s.overrideViaRule = controls.checked(FoOverrideVia) ? 1 : 0;
    s.via = uint8_t(padstack);
    putFanoutSettings(s);
    return true;
}

// ---- the dialog ----

void CRoutingSettingsDlg::OnCommand(int id) {
    // Typed slider values are taken over before any command is handled, whichever control sent it.
    for (const SliderEdit& s : RtSliders)
        s.takeEdit(controls);
    if (id == RtFollow || id == RtEdit || id == RtShove || id == RtHeadsUp || id == RtCorners)
        enableInteractive();
    else if (id == RtDiagonal) {
        Record0 r;
        const int16_t w = getField(r.p(), SfRec::diagonal);
        // The box shows bit 2 but sets or clears both low bits, so it switches between MAX and
        // Off. A stored 1, On in the grid, shows as unchecked; checking the box makes it 3.
        setField(r.p(), SfRec::diagonal, int16_t(controls.checked(RtDiagonal) ? w | 3 : w & ~3));
        r.put();
        // The record is already stored here, so the box and the sweeps grid both reload the new
        // value.
        refresh();
    } else if (id >= FoPlaneNets && id <= FoOutside)
        enableFanout();
    else if (id == RefreshCommand)
        refresh();
}

void CRoutingSettingsDlg::OnEditChange(int id) {
    for (const SliderEdit& s : RtSliders)
        if (s.edit == id)
            s.takeEdit(controls);
}

void CRoutingSettingsDlg::OnSliderScroll(int id) {
    for (const SliderEdit& s : RtSliders)
        s.scrolled(controls, id);
}

// A refusal by the fanout page leaves the level open with the interactive page already stored in
// it, so a later OK or Cancel still decides about the level.
bool CRoutingSettingsDlg::OnOK() {
    // Every page applies, even after a refusal; the pages with grids stored each edit already.
    const bool interactive = applyInteractive();
    const bool fanout = applyFanout();
    if (!interactive || !fanout)
        return false;
    pcb::host().notifyPanes(RefreshCommand);
    level_.install();
    return true;
}

// Discarding the level also drops the grid edits and diagonal changes that were stored as they
// were made.
bool CRoutingSettingsDlg::OnCancel() {
    level_.discard();
    return true;
}

int RunRoutingSettings(LayoutDialogHost& host) {
    // The dialog edits the open design; without one there is nothing to set up.
    if (!designOpen())
        return dialogs::ResultCancel;
    CRoutingSettingsDlg dialog(host);
    return host.runModal(dialog);
}

} // namespace pcb::settings
