/*
 * Lets the user edit the placement passes held in one edit-store record, through a grid of all
 * passes and a page of controls for pass 0. The dialog opens an edit level first, so grid edits
 * and the final apply write into that level until OK installs it or Cancel discards it. Pass 0
 * values appear in both places: callbacks carry grid changes to the slider pairs, and setPassZero
 * carries the pairs' values to the grid.
 */
#include "pcb/settings/placement_settings.h"

#include "pcb/commands.h"
#include "pcb/messages.h"

#include "boarddb/edit_store.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_kinds.h"

#include <vector>

namespace pcb::settings {

using namespace boarddb;
using dialogs::LayoutDialogHost;

namespace {

constexpr int kPlacementId = 1;
// Indexes run parallel to PlacementOperations, and kAssignClusters is an index into both;
// reordering one list alone would show and store the wrong operation.
const std::vector<std::string> operationNames{"Assign Clusters", "Proximity Place", "Adjust Parts",
                                              "Place Parts",     "Swap Parts",      "Swap Pins"};
constexpr int kAssignClusters = 0;
constexpr int16_t kPassEnabled = 0x1, kPassDone = 0x2, kPassFastReconnect = 0x4, kPassSwapGates = 0x8;

// A working copy of the whole record: construction reads it, the setters change only the copy, and
// nothing is stored until put(). As put() writes every field, a copy held across another edit
// would overwrite that edit, so each change starts with a fresh one.
struct PsBuffer {
    std::array<uint8_t, PsRec::size> b{};
    PsBuffer() { AltGet(DbKind::Ps, kPlacementId, b.data()); }
    void put() { AltPut(DbKind::Ps, kPlacementId, 0, b.data()); }
    RecField<int16_t> word(RecArray run, int pass) const { return fieldAt<int16_t>(run, pass); }
    int16_t get(RecArray run, int pass) const { return getField(b.data(), word(run, pass)); }
    void set(RecArray run, int pass, int value) { setField(b.data(), word(run, pass), int16_t(value)); }
};

// The operation's name: the last of the list's bits set in the low byte, "???" for none.
std::string operationText(int16_t word) {
    std::string text = "???";
    for (size_t i = 0; i < PlacementOperations.size(); ++i)
        if (word & 0xFF & PlacementOperations[i])
            text = operationNames[i];
    return text;
}

int16_t flagBit(int column) {
    switch (column) {
    case CPlacementStrategyGrid::Enabled: return kPassEnabled;
    case CPlacementStrategyGrid::Done: return kPassDone;
    case CPlacementStrategyGrid::FastReconnect: return kPassFastReconnect;
    // Swap Gates is the default, so this may be called only for the four check columns, as apply
    // does.
    default: return kPassSwapGates;
    }
}

} // namespace

CPlacementStrategyGrid::CPlacementStrategyGrid() {
    using K = GridColumn;
    // The order here has to agree with the column constants used in apply and with the order of
    // the texts in fill.
    cols_ = {{"Pass"},
             {"Enabled", K::Check},
             {"Done", K::Check},
             {"Operation", K::List, 0, 0, operationNames},
             {"Iterations", K::Number, 0, 100},
             {"Attempts", K::Number, 0, 100},
             {"Clusters", K::Number, 0, 255},
             {"Fast Reconnect", K::Check},
             {"Swap Gates", K::Check}};
}

void CPlacementStrategyGrid::fill() {
    clearRows();
    const PsBuffer r;
    for (int i = 0; i < PsRec::passCount; ++i) {
        const int16_t flags = r.get(PsRec::passFlags, i);
        // The pass number travels as row data, and apply reads it back from there instead of
        // relying on the row's position.
        addRow(uint32_t(i), {"Pass " + std::to_string(i), checkText(flags & kPassEnabled),
                             checkText(flags & kPassDone), operationText(r.get(PsRec::methods, i)),
                             std::to_string(r.get(PsRec::iterations, i)), std::to_string(r.get(PsRec::attempts, i)),
                             std::to_string(r.get(PsRec::further, i)), checkText(flags & kPassFastReconnect),
                             checkText(flags & kPassSwapGates)});
    }
}

// Stores one changed cell and returns the text to show, which can differ from what was entered.
// Each stored case falls out of the switch to the single put(); an unknown column returns its
// current text and writes nothing.
std::string CPlacementStrategyGrid::apply(int row, int column, const GridValue& v) {
    const int pass = int(rowData(row));
    PsBuffer r;
    std::string shown;
    switch (column) {
    case Enabled:
    case Done:
    case FastReconnect:
    case SwapGates: {
        const int16_t bit = flagBit(column);
        const int16_t old = r.get(PsRec::passFlags, pass);
        // Only the column's own bit changes: flags 0x9 with Done switched on become 0xB, and
        // switching it off again gives 0x9.
        r.set(PsRec::passFlags, pass, v.on ? old | bit : old & ~bit);
        shown = checkText(v.on);
        break;
    }
    case Operation:
        r.set(PsRec::methods, pass, PlacementOperations[size_t(v.index)]);
        shown = v.text;
        // Assigning clusters needs a count of at least 1. Choosing the operation with a stored
        // count of 0 raises it to 1, and the neighbouring cell is set by hand because the return
        // value covers only the edited one.
        if (v.index == kAssignClusters && r.get(PsRec::further, pass) < 1) {
            if (inform && !batchRun())
                inform(PlacementClusterMessage);
            r.set(PsRec::further, pass, 1);
            setCell(row, Clusters, "1");
        }
        break;
    case Iterations:
    case Attempts:
        r.set(column == Iterations ? PsRec::iterations : PsRec::attempts, pass, v.number);
        shown = std::to_string(v.number);
        // Row 0 is mirrored by the slider pairs, so they are told about the new value; other
        // passes have no such controls.
        if (pass == 0 && passZeroChanged)
            passZeroChanged(column, v.number);
        break;
    case Clusters: {
        int n = v.number;
        // The same rule from the other side: 0 clusters is allowed for the other operations but
        // becomes 1 when the pass assigns clusters. The user is told only outside a batch run.
        if (n < 1 && r.get(PsRec::methods, pass) == PlacementOperations[kAssignClusters]) {
            if (inform && !batchRun())
                inform(PlacementClusterMessage);
            n = 1;
        }
        r.set(PsRec::further, pass, n);
        shown = std::to_string(n);
        break;
    }
    default:
        return cell(row, column);
    }
    r.put();
    return shown;
}

// The comparison ends the round trip between the grid and the slider pairs, and it saves an edit
// when a handler passes on a value the grid already shows.
void CPlacementStrategyGrid::setPassZero(int column, int value) {
    const std::string text = std::to_string(value);
    if (cell(0, column) == text)
        return;
    edit({0}, column, text);
}

void CSetUpPlacementDlg::OnInitDialog() {
    // Opened before the first read, so that every later write of the dialog lands in this level;
    // levels already open are left in place.
    level_.open(false);
    const PsBuffer r;
    const int16_t matrix = getField(r.b.data(), PsRec::matrixFlags);
    controls.check(PlOverlap, (matrix & PsMatrixNoRuleCheck) != 0);
    // The stored bit forbids swapping while the box allows it, so the box is checked when the bit
    // is clear. applyAutoplace inverts it in the same way.
    controls.check(PlSwapping, (matrix & PsMatrixNoSwapping) == 0);
    controls.check(PlFastReconnect, (r.get(PsRec::passFlags, 0) & kPassFastReconnect) != 0);
    PlIterationsPair.set(controls, r.get(PsRec::iterations, 0));
    PlAttemptsPair.set(controls, r.get(PsRec::attempts, 0));
    grid_.fill();
    grid_.passZeroChanged = [this](int column, int value) {
        (column == CPlacementStrategyGrid::Iterations ? PlIterationsPair : PlAttemptsPair).set(controls, value);
    };
    grid_.inform = [this](const std::string& text) { host().information(text); };
}

// Typed values may not have reached the grid yet, because typing alone does not update it. Every
// command and OK therefore come through here first.
void CSetUpPlacementDlg::editsChanged() {
    grid_.setPassZero(CPlacementStrategyGrid::Iterations, PlIterationsPair.takeEdit(controls));
    grid_.setPassZero(CPlacementStrategyGrid::Attempts, PlAttemptsPair.takeEdit(controls));
}

void CSetUpPlacementDlg::OnCommand(int) { editsChanged(); }

// While typing, only the pair itself is brought up to date. The grid waits until the field loses
// focus or a command runs, so half-typed numbers are not stored as edits.
void CSetUpPlacementDlg::OnEditChange(int id) {
    for (const SliderEdit* pair : {&PlIterationsPair, &PlAttemptsPair})
        if (pair->edit == id)
            pair->takeEdit(controls);
}

void CSetUpPlacementDlg::OnEditKillFocus(int id) {
    if (id == PlIterations)
        grid_.setPassZero(CPlacementStrategyGrid::Iterations, PlIterationsPair.takeEdit(controls));
    else if (id == PlAttempts)
        grid_.setPassZero(CPlacementStrategyGrid::Attempts, PlAttemptsPair.takeEdit(controls));
}

void CSetUpPlacementDlg::OnSliderScroll(int id) {
    if (PlIterationsPair.scrolled(controls, id))
        grid_.setPassZero(CPlacementStrategyGrid::Iterations, PlIterationsPair.position(controls));
    else if (PlAttemptsPair.scrolled(controls, id))
        grid_.setPassZero(CPlacementStrategyGrid::Attempts, PlAttemptsPair.position(controls));
}

// Writes the page's pass 0 values and the matrix options with one put(). Bits without a control on
// this page keep the values read at the start, which include the grid's edits.
bool CSetUpPlacementDlg::applyAutoplace() {
    PsBuffer r;
    r.set(PsRec::iterations, 0, PlIterationsPair.takeEdit(controls));
    r.set(PsRec::attempts, 0, PlAttemptsPair.takeEdit(controls));
    const int16_t flags = r.get(PsRec::passFlags, 0);
    r.set(PsRec::passFlags, 0, controls.checked(PlFastReconnect) ? flags | kPassFastReconnect : flags & ~kPassFastReconnect);
    int16_t matrix = getField(r.b.data(), PsRec::matrixFlags);
    matrix = controls.checked(PlSwapping) ? int16_t(matrix & ~PsMatrixNoSwapping) : int16_t(matrix | PsMatrixNoSwapping);
    matrix = controls.checked(PlOverlap) ? int16_t(matrix | PsMatrixNoRuleCheck) : int16_t(matrix & ~PsMatrixNoRuleCheck);
    setField(r.b.data(), PsRec::matrixFlags, matrix);
    r.put();
    return true;
}

// The order matters: both steps write into the open level, so they must finish before it is
// installed.
bool CSetUpPlacementDlg::OnOK() {
    editsChanged();
    // Both pages apply (the Passes page has nothing left to store); the Autoplace page's pass-0
    // values are the ones kept.
    if (!applyAutoplace())
        return false;
    level_.install();
    return true;
}

// Grid edits were stored in the level as they were made, so discarding the level is what takes
// them back.
bool CSetUpPlacementDlg::OnCancel() {
    level_.discard();
    return true;
}

int RunSetUpPlacement(LayoutDialogHost& host) {
    // The dialog edits the open design; without one there is nothing to set up.
    if (!designOpen())
        return dialogs::ResultCancel;
    CSetUpPlacementDlg dialog(host);
    return host.runModal(dialog);
}

} // namespace pcb::settings
