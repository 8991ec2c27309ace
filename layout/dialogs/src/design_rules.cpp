/*
 * Lets the user edit the clearances per layer, the default net parameters and the design check
 * switches of the open design in one sheet. Opening the sheet starts an edit level holding copies
 * of net, connection and layer records, and clearance edits go into that level until OK keeps them
 * or Cancel drops them. Default net values and check switches stay in the controls until they are
 * applied; the switches go to the preferences and the profile, also just before a check is run
 * from the sheet.
 */
#include "pcb/dialogs/design_rules.h"

#include "field_text.h"

#include "pcb/board_edit/verify_board.h"
#include "pcb/commands.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/quad_tree.h"

#include "pcb/dialogs/print_plot.h"

#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <climits>
#include <optional>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

// The layer field of each column of the clearance table, and its message.
struct SpacingColumn {
    const char* title;
    int lengthIndex;
    int message;
};
// lengthIndex is the slot in the layer record, not the table column: column 1, Trace to Trace, is
// spacingColumns[0] and reads length 2.
const SpacingColumn spacingColumns[] = {
    {"Trace to Trace", 2, 54571}, {"Trace to Via", 5, 54572}, {"Trace to Pad", 1, 54573},
    {"Via to Via", 3, 54574},     {"Via to Pad", 4, 54575},   {"Pad to Pad", 0, 54576},
};

// The "not allowed" bits shown inverted, and the test point bit.
struct NetSwitch {
    int control;
    uint16_t bit;
    bool inverted;
};
const NetSwitch netSwitches[] = {
    {DrAllowRouting, NetFlagDisabled, true}, {DrShare, NetFlagNoSharing, true},
    {DrAllowRetry, NetFlagNoRipUp, true},    {DrAllowShove, NetFlagNoShove, true},
    {DrTestpoint, NetFlagTestPoint, false},
};

// The check boxes of the "DRC_RULES" bits.
struct RuleBit {
    int control;
    int32_t bit;
};
const RuleBit ruleBits[] = {
    {DrNetRules, 0x40},   {DrContinuity, 0x02}, {DrViaSpacing, 0x200}, {DrOffGridVias, 0x08},
    {DrPadEntry, 0x20},   {DrSmdPlanes, 0x04},  {DrTestPoints, 0x10},
};
// Works the other way round from ruleBits: the bit is set when the DrDetailShapes box is cleared,
// so it is kept out of that table.
constexpr int32_t detailShapesBit = 0x100;
// Gives 0x27E for the seven entries above; applyCheckSwitches clears these bits before setting
// those of the checked boxes.
int32_t ruleBitsShown() {
    int32_t bits = 0;
    for (const RuleBit& r : ruleBits)
        bits |= r.bit;
    return bits;
}
// The boxes that DrSelectAll and DrClearAll switch; the window, detail shape and known good boxes
// are not among them and keep their state.
const int checkBoxes[] = {DrPlaceCheck, DrSpacingCheck, DrNetRules,  DrContinuity, DrViaSpacing,
                          DrOffGridVias, DrPadEntry,    DrSmdPlanes, DrTestPoints, DrPourSpacing};

} // namespace

// The position in this list is also the selected index of the DrReconnect control, both when it is
// filled and when it is read back.
const std::vector<ReconnectRule>& reconnectRules() {
    static const std::vector<ReconnectRule> rules = {
        {"None", NetStyleNone},         {"Horizontal", NetStyleHorizontal},       {"Vertical", NetStyleVertical},
        {"High Speed", NetStyleEclTree}, {"Manhattan", NetStyleManhattan},        {"Std Orthogonal", NetStyleOrthogonal},
        {"No dynamic reconnect", NetStyleNoDynamic},
    };
    return rules;
}

// ---- the clearance table ----

void SpacingTable::fill() {
    layers_.clear();
    DbRec h{};
    DbGet(&h);
    for (int32_t layer = 1; layer <= h.layerCount; ++layer) {
        uint8_t r[LevRec::size] = {};
        AltGet(DbKind::Lev, layer, r); // the level's record, else the design's
        // Flagged layers get no row, so a row is not simply a layer number less one: with layer 2
        // of 4 flagged, layers_ is 1, 3, 4.
        if (getField(r, LevRec::flags) & LevFlagNoReference4)
            continue;
        layers_.push_back(layer);
    }
}

std::vector<std::string> SpacingTable::columns() const {
    std::vector<std::string> titles = {"Layer"};
    for (const SpacingColumn& c : spacingColumns)
        titles.push_back(c.title);
    return titles;
}

std::string SpacingTable::cell(int row, int column) const {
    uint8_t r[LevRec::size] = {};
    AltGet(DbKind::Lev, layerOf(row), r);
    if (column == 0)
        return NameStr(getField(r, LevRec::name));
    return lengthText(getField(r, LevRec::length(spacingColumns[column - 1].lengthIndex)));
}

bool SpacingTable::edit(const std::vector<int>& rows, int column, const std::string& text) {
    if (column < 1 || column > 6)
        return false;
    const SpacingColumn& c = spacingColumns[column - 1];
    const std::optional<int32_t> value = lengthOf(text);
    // The text is parsed once for all the rows, so a bad length shows the column's message and
    // leaves each record as it was.
    if (!value) {
        host_.information(dialogText(c.message));
        return false;
    }
    for (int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        // The whole record is read again for each row, so the other five clearances keep their
        // values when it is put back.
        uint8_t r[LevRec::size] = {};
        AltGet(DbKind::Lev, layerOf(row), r);
        setField(r, LevRec::length(c.lengthIndex), *value);
        AltPut(DbKind::Lev, layerOf(row), 0, r);
    }
    modified = true;
    return true;
}

// ---- the edit level ----

bool BeginRulesEdit() {
    UCancelTool();
    // Levels left open by earlier work are popped first, so that the level pushed next is the only
    // one and a single AltPop ends the sheet's edit.
    while (AltGetDepth() > 0)
        AltPop(0);
    AltPush();
    DbRec h{};
    DbGet(&h);
    bool stored = false;
    for (int32_t net = 1; net <= h.netCount; ++net) {
        uint8_t n[NetRec::size] = {};
        AltGet(DbKind::Net, net, n);
        AltPut(DbKind::Net, net, 0, n);
        stored = true;
    }
    // The connections of the nets: every one, once.
    for (int32_t conn = 1; conn <= h.connCount; ++conn) {
        if (AltFind(DbKind::Conn, conn))
            continue;
        std::vector<uint8_t> c(ConnRec::bufferSize);
        AltGet(DbKind::Conn, conn, c.data());
        const int16_t net = getField(c.data(), ConnRec::net);
        // A connection whose net number lies outside 1 to netCount, such as 0, is not copied into
        // the level.
        if (net >= 1 && net <= h.netCount) {
            AltPut(DbKind::Conn, conn, 0, c.data());
            stored = true;
        }
    }
    for (int32_t layer = 1; layer <= h.layerCount; ++layer) {
        uint8_t r[LevRec::size] = {};
        AltGet(DbKind::Lev, layer, r);
        AltPut(DbKind::Lev, layer, 0, r);
        stored = true;
    }
    // With no net and no layer nothing was stored; the empty level is then popped, and false tells
    // the sheet that it has no level to close.
    if (stored)
        AltSetFlag(4);
    else
        AltPop(0);
    return stored;
}

// ---- the sheet ----

namespace {
std::function<int()>& analyzerPrompt() {
    // One prompt is shared by all sheets. It starts out empty, and OnOK then skips the question.
    static std::function<int()> prompt;
    return prompt;
}
} // namespace

void setAnalyzerPrompt(std::function<int()> prompt) {
    analyzerPrompt() = std::move(prompt);
}

bool CSetUpDesignRulesDlg::modified() const {
    // The spacing flag stays set after an edit until clearModified, while the controls are
    // compared with the snapshot taken there, so a control set back to its old value no longer
    // counts.
    return spacing.modified || nets.modified || routingLayers.modified || layerWidths.modified ||
           !controls.sameValues(unchanged_);
}

void CSetUpDesignRulesDlg::clearModified() {
    spacing.modified = nets.modified = routingLayers.modified = layerWidths.modified = false;
    unchanged_ = controls;
}

CSetUpDesignRulesDlg::~CSetUpDesignRulesDlg() {
    // A sheet that never closed through OK or Cancel leaves no open level behind.
    if (levelOpen_ && AltGetDepth() > 0)
        AltPop(0);
}

void CSetUpDesignRulesDlg::OnInitDialog() {
    // The level must be open before the tables fill, because BeginRulesEdit pops earlier levels
    // and the tables could otherwise show records about to be dropped.
    levelOpen_ = BeginRulesEdit();
    spacing.fill();
    nets.fill();
    routingLayers.fill();
    layerWidths.fill();
    ControlStore& c = controls;
    DbRec h{};
    DbGet(&h);
    const uint8_t* def = h.defaultNet;
    c.setText(DrDefColour, std::to_string(getField(def, NetRec::colour) & 0xFFFFFF));
    c.setText(DrWeight, std::to_string(getField(def, NetRec::weight)));
    DialogControl& reconnect = c[DrReconnect];
    reconnect.items.clear();
    reconnect.selected = -1;
    const uint8_t style = getField(def, NetRec::style);
    // The loop does not stop at a match, so the last rule whose bit is in style wins; without a
    // match selected stays -1 and applyDefaultNet leaves the style alone.
    for (size_t i = 0; i < reconnectRules().size(); ++i) {
        reconnect.items.push_back(reconnectRules()[i].text);
        if (style & reconnectRules()[i].rule)
            reconnect.selected = int(i);
    }
    c.setText(DrMinWidth, lengthText(getField(def, NetRec::minWidth)));
    c.setText(DrUseWidth, lengthText(getField(def, NetRec::width)));
    c.setText(DrMaxWidth, lengthText(getField(def, NetRec::maxWidth)));
    const uint16_t flags = getField(def, NetRec::flags);
    // A box is checked when its bit differs from inverted: NetFlagNoSharing set gives true !=
    // true, so DrShare is cleared.
    for (const NetSwitch& s : netSwitches)
        c.check(s.control, ((flags & s.bit) != 0) != s.inverted);
    const Preferences& p = preferences();
    c.check(DrPlaceCheck, p.DO_PLACE_SPACE_CHECK != 0);
    c.check(DrSpacingCheck, p.DO_ROUTE_SPACE_CHECK != 0);
    for (const RuleBit& r : ruleBits)
        c.check(r.control, (p.DRC_RULES & r.bit) != 0);
    c.check(DrPourSpacing, p.DO_COPPER_POUR_CHECK != 0);
    c.check(DrDetailShapes, (p.DRC_RULES & detailShapesBit) == 0);
    c.check(DrWindowOnly, p.CHECK_WINDOW_ONLY != 0);
    c.check(DrPreserveKnownGood, p.DELETE_KNOWN_GOOD_DRC != 0);
    c.check(DrConcealKnownGood, p.HIDE_KNOWN_GOOD_DRC != 0);
    c.enable(DrConcealKnownGood, c.checked(DrPreserveKnownGood));
    c.enable(DrPlaceCheck, !c.checked(DrWindowOnly));
    c.enable(DrRunCheck, !orderingWizard);
    // Comes last, since it takes the filled controls as the unchanged state; taken earlier, the
    // sheet could count as modified at once.
    clearModified();
}

void CSetUpDesignRulesDlg::OnCommand(int id) {
    ControlStore& c = controls;
    switch (id) {
    case DrPreserveKnownGood:
        c.enable(DrConcealKnownGood, c.checked(DrPreserveKnownGood));
        break;
    case DrWindowOnly:
        c.enable(DrPlaceCheck, !c.checked(DrWindowOnly));
        break;
    case DrSelectAll:
    case DrClearAll:
        for (int box : checkBoxes)
            c.check(box, id == DrSelectAll);
        break;
    case DrRunCheck:
        if (!c.enabled(DrRunCheck))
            break;
        // RunDesignCheck builds its options from the preferences, so the switches have to be
        // stored first. OnCancel does not take them back.
        applyCheckSwitches();
        if (runCheck)
            runCheck();
        else
            RunDesignCheck();
        break;
    default:
        break;
    }
}

// Validates the entered numbers before the first setField, so a false result, which follows a
// message to the user, means that nothing was stored.
bool CSetUpDesignRulesDlg::applyDefaultNet() {
    const ControlStore& c = controls;
    int weight = 0;
    if (!wholeNumber(c.text(DrWeight), weight) || weight < 0 || weight > 100) {
        host().information("The weight must be a whole number from 0 to 100.");
        return false;
    }
    int colour = 0;
    if (!wholeNumber(c.text(DrDefColour), colour) || colour < 0 || colour > 0xFFFFFF) {
        host().information("The colour must be a number from 0 to 16777215.");
        return false;
    }
    const std::optional<int32_t> minW = lengthOf(c.text(DrMinWidth)), useW = lengthOf(c.text(DrUseWidth)),
                                 maxW = lengthOf(c.text(DrMaxWidth));
    if (!minW || !useW || !maxW) {
        host().information("A connection width is not a valid length.");
        return false;
    }
    // A maximum of 0 means none is set.
    if (*minW > *useW || (*maxW != 0 && *useW > *maxW)) {
        // For example, widths 8, 10 and 0 pass, while 8, 10 and 9 end here because the use width
        // exceeds the maximum.
        host().information(dialogText(1206));
        return false;
    }
    DbRec h{};
    DbGet(&h);
    uint8_t* def = h.defaultNet;
    setField(def, NetRec::colour, int32_t(colour));
    setField(def, NetRec::weight, uint8_t(weight));
    uint16_t flags = getField(def, NetRec::flags);
    const DialogControl& reconnect = c.at(DrReconnect);
    if (reconnect.selected >= 0 && size_t(reconnect.selected) < reconnectRules().size()) {
        const uint8_t rule = reconnectRules()[size_t(reconnect.selected)].rule;
        setField(def, NetRec::style, rule);
        if (rule == NetStyleNone)
            flags |= NetFlagNoReconnect;
    }
    setField(def, NetRec::minWidth, *minW);
    setField(def, NetRec::width, *useW);
    setField(def, NetRec::maxWidth, *maxW);
    for (const NetSwitch& s : netSwitches) {
        // Undoes the inversion from OnInitDialog: a cleared DrShare gives false != true, so
        // NetFlagNoSharing is set.
        const bool bitSet = c.checked(s.control) != s.inverted;
        flags = bitSet ? uint16_t(flags | s.bit) : uint16_t(flags & ~s.bit);
    }
    setField(def, NetRec::flags, flags);
    DbPut(&h);
    return true;
}

void CSetUpDesignRulesDlg::applyCheckSwitches() {
    const ControlStore& c = controls;
    Preferences& p = preferences();
    // Bits no box of the sheet shows (0x1, which the shipped settings set, and 0x80) keep
    // their value.
    int32_t rules = p.DRC_RULES & ~(ruleBitsShown() | detailShapesBit);
    for (const RuleBit& r : ruleBits)
        if (c.checked(r.control))
            rules |= r.bit;
    if (!c.checked(DrDetailShapes))
        rules |= detailShapesBit;
    // Has to be worked out before DRC_RULES is overwritten; MzQTreeInit is called further down
    // only if the detail shapes bit changed.
    const bool detailChanged = ((rules ^ p.DRC_RULES) & detailShapesBit) != 0;
    p.DRC_RULES = rules;
    p.DO_PLACE_SPACE_CHECK = c.checked(DrPlaceCheck) ? 1 : 0;
    p.DO_ROUTE_SPACE_CHECK = c.checked(DrSpacingCheck) ? 1 : 0;
    p.DO_COPPER_POUR_CHECK = c.checked(DrPourSpacing) ? 1 : 0;
    p.CHECK_WINDOW_ONLY = c.checked(DrWindowOnly) ? 1 : 0;
    p.DELETE_KNOWN_GOOD_DRC = c.checked(DrPreserveKnownGood) ? 1 : 0;
    // Clearing the preserve box only disables the conceal box and leaves its tick, so both are
    // tested here.
    p.HIDE_KNOWN_GOOD_DRC = c.checked(DrConcealKnownGood) && c.checked(DrPreserveKnownGood) ? 1 : 0;
    DrcLoadOptions();
    if (detailChanged)
        MzQTreeInit();
    const std::pair<const char*, int32_t> keys[] = {
        {"DRC_RULES", p.DRC_RULES},
        {"DO_PLACE_SPACE_CHECK", p.DO_PLACE_SPACE_CHECK},
        {"DO_ROUTE_SPACE_CHECK", p.DO_ROUTE_SPACE_CHECK},
        {"DO_COPPER_POUR_CHECK", p.DO_COPPER_POUR_CHECK},
        {"CHECK_WINDOW_ONLY", p.CHECK_WINDOW_ONLY},
        {"DELETE_KNOWN_GOOD_DRC", p.DELETE_KNOWN_GOOD_DRC},
        {"HIDE_KNOWN_GOOD_DRC", p.HIDE_KNOWN_GOOD_DRC},
    };
    for (const auto& [key, value] : keys)
        UWriteProfileString("PREFERENCES", key, std::to_string(value));
}

bool CSetUpDesignRulesDlg::OnOK() {
    // Changed parameters may be looked at by the design analyzer first; the sheet then stays open.
    if (modified() && analyzerPrompt() && analyzerPrompt()() == 1) {
        // A result of 1 keeps the sheet open and clears the modified state, so pressing OK again
        // without further changes goes on to store the values.
        clearModified();
        return false;
    }
    // The default net parameters are checked before anything is stored.
    if (!applyDefaultNet())
        return false;
    applyCheckSwitches();
    if (levelOpen_) {
        AltPop(1);
        levelOpen_ = false;
    }
    return true;
}

bool CSetUpDesignRulesDlg::OnCancel() {
    if (levelOpen_) {
        AltPop(0);
        levelOpen_ = false;
    }
    return true;
}

void RunDesignCheck() {
    // The options are rebuilt from the preferences before each run, so switches changed since the
    // last check take effect.
    verifyOptions() = verifyOptionsFromPreferences();
    VerifyBoardDesign();
    pcb::host().invalidateView();
}

int RunDesignRules(LayoutDialogHost& host, int startPage) {
    if (!designOpen())
        return ResultCancel; // the sheet edits the open design
    CSetUpDesignRulesDlg sheet(host);
    sheet.startPage = startPage;
    return host.runModal(sheet);
}

} // namespace pcb::dialogs
