/*
 * Runs two modal dialogs, one for a zoom given as a percentage or as the whole board, and one for
 * a choice of design layers. Both are built on the stack, run by the host, and have their results
 * read only after OK. The layer list is filled from the board database when its dialog opens, and
 * its row order carries the layer numbers.
 */
#include "pcb/dialogs/zoom_layers.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace pcb::dialogs {

using namespace boarddb;

namespace {
// Same order as the first six entries of radios(), because OnOK pairs the two by index.
constexpr int kFixed[] = {400, 200, 150, 100, 75, 50};
}

const std::vector<int>& CZoomDlg::radios() {
    static const std::vector<int> ids{Zoom400, Zoom200, Zoom150, Zoom100, Zoom75, Zoom50, ZoomWholeBoard, ZoomPercentage};
    return ids;
}

void CZoomDlg::OnInitDialog() {
    edit_.width = 4;
    edit_.decimals = 0;
    edit_.setUnits("%");
    spin_.buddy = &edit_;
    spin_.minimum = 1;
    spin_.maximum = 5000;
    spin_.step = 25;
    spin_.pushRange();
    edit_.setValue(percentage);
    edit_.refreshText();
    controls.setText(ZoomPercentEdit, edit_.text());
    controls.checkRadio(radios(), ZoomPercentage);
    // Enables the percentage box and its spinner to match the radio just checked.
    OnCommand(ZoomPercentage);
}

void CZoomDlg::OnCommand(int id) {
    const bool typed = id == ZoomPercentage ? true : controls.checked(ZoomPercentage);
    if (id == ZoomPercentage || (id >= Zoom400 && id <= ZoomWholeBoard)) {
        controls.enable(ZoomPercentEdit, typed);
        controls.enable(ZoomPercentSpin, typed);
    }
}

void CZoomDlg::spin(bool up) {
    // The box is read first so that a step starts from what was typed, not from the last value
    // shown.
    edit_.setText(controls.text(ZoomPercentEdit));
    spin_.onDeltaPos(up ? -1 : 1);
    controls.setText(ZoomPercentEdit, edit_.text());
}

bool CZoomDlg::OnOK() {
    wholeBoard = false;
    for (size_t i = 0; i < 6; ++i)
        if (controls.checked(radios()[i])) {
            percentage = kFixed[i];
            return true;
        }
    if (controls.checked(ZoomWholeBoard)) {
        // 0 is no real percentage here, so a caller has to look at wholeBoard first.
        percentage = 0;
        wholeBoard = true;
        return true;
    }
    // The box as it would stand after losing the focus: the range applied; no number keeps
    // the percentage.
    const std::string& typed = controls.text(ZoomPercentEdit);
    char* end = nullptr;
    // Only asks whether the text begins with a number: "80%" goes on, while "abc" or an empty box
    // closes with the old percentage.
    std::strtod(typed.c_str(), &end);
    if (end == typed.c_str())
        return true; // no number in the box
    edit_.setText(typed);
    edit_.onKillFocus();
    if (edit_.present)
        percentage = int(std::trunc(edit_.value));
    controls.setText(ZoomPercentEdit, edit_.text());
    return true;
}

LayerCheckList::LayerCheckList() {
    AddColumn("Print", CellCheck);
    AddColumn("Layer", CellReadOnly);
}

std::string LayerCheckList::GetCellText(int row, int column) const {
    return column == 1 && row >= 0 && row < rowCount() ? names[size_t(row)] : std::string();
}

void CSelectLayersDlg::OnInitDialog() {
    list_.names = designLayerNames();
    list_.checked.assign(list_.names.size(), 1);
    list_.message = [this](const std::string& text) { host().information(text); };
}

bool CSelectLayersDlg::OnOK() {
    result.clear();
    // Row i is layer i + 1, so checks on rows 0 and 2 give {1, 3}.
    for (size_t i = 0; i < list_.checked.size(); ++i)
        if (list_.checked[i])
            result.push_back(int16_t(i + 1));
    return true;
}

std::vector<std::string> designLayerNames() {
    DbRec h{};
    DbGet(&h);
    std::vector<std::string> names;
    // Layers count from 1. One without a name still gets an empty entry, since a skipped row would
    // shift the numbers OnOK derives.
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        std::array<uint8_t, LevRec::size> lev{};
        LevGet(l, lev.data());
        const char* n = NameStr(NameId(getField(lev.data(), LevRec::name)));
        names.push_back(n ? n : "");
    }
    return names;
}

bool RunZoomDialog(LayoutDialogHost& host, int& percentage, bool& wholeBoard) {
    CZoomDlg dialog(host, percentage);
    if (host.runModal(dialog) != ResultOk)
        return false;
    percentage = dialog.percentage;
    wholeBoard = dialog.wholeBoard;
    return true;
}

// An empty result means either Cancel or OK with no layer checked.
std::vector<int16_t> RunSelectLayers(LayoutDialogHost& host) {
    CSelectLayersDlg dialog(host);
    if (host.runModal(dialog) != ResultOk)
        return {};
    return dialog.result;
}

} // namespace pcb::dialogs
