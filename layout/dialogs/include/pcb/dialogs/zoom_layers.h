#pragma once
// Two small choosers: "Zoom" (template 10118), a fixed magnification, the whole board or a
// typed percentage; and "Select Layers for Printing" (template 1088), the layers a
// layer-by-layer print prints, in layer order.

#include "pcb/dialogs/editable_list.h"
#include "pcb/dialogs/float_edit.h"
#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <vector>

namespace pcb::dialogs {

inline constexpr int ZoomTemplate = 10118, SelectLayersTemplate = 1088;
enum ZoomControl {
    Zoom400 = 2339, Zoom200, Zoom150, Zoom100, Zoom75, Zoom50, ZoomWholeBoard, ZoomPercentage,
    ZoomPercentEdit = 2347, ZoomPercentSpin = 2348,
};
inline constexpr int SelectLayersList = 2602;

class CZoomDlg : public LayoutDialog {
public:
    CZoomDlg(LayoutDialogHost& host, int current) : LayoutDialog(host), percentage(current) {}
    int templateId() const override { return ZoomTemplate; }
    std::string caption() const override { return "Zoom"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;
    // The spin's arrows: up (true) or down by 25 within 1..5000.
    void spin(bool up);
    static const std::vector<int>& radios();

    int percentage;          // the current one on entry, the chosen one after OK
    bool wholeBoard = false; // "Whole board" was chosen (percentage 0)

private:
    CFloatEdit edit_;
    CFloatSpin spin_;
};

// The layers as a list with a check box each ("Print") and the layer's name.
class LayerCheckList : public CEditableListCtrl {
public:
    LayerCheckList();
    int rowCount() const override { return int(names.size()); }
    std::string GetCellText(int row, int column) const override;
    int GetCheckState(int row, int) const override { return checked.at(size_t(row)); }
    void SetCheckState(int row, int, int state) override { checked.at(size_t(row)) = state == 1; }
    std::vector<std::string> names;
    std::vector<char> checked;
};

class CSelectLayersDlg : public LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return SelectLayersTemplate; }
    std::string caption() const override { return "Select Layers for Printing"; }
    // Every layer of the design, each checked.
    void OnInitDialog() override;
    bool OnOK() override;
    TableModel* table(int id) override { return id == SelectLayersList ? &list_ : nullptr; }
    LayerCheckList& list() { return list_; }
    // After OK: the checked layers in layer order.
    std::vector<int16_t> result;

private:
    LayerCheckList list_;
};

// The names of the design's layers 1..count, in layer order.
std::vector<std::string> designLayerNames();

// Runs the Zoom dialog on `percentage`; true after OK (then `percentage` and `wholeBoard` hold
// the choice).
bool RunZoomDialog(LayoutDialogHost& host, int& percentage, bool& wholeBoard);
// The layers chosen for a layer-by-layer print; empty after Cancel or with none checked.
std::vector<int16_t> RunSelectLayers(LayoutDialogHost& host);

} // namespace pcb::dialogs
