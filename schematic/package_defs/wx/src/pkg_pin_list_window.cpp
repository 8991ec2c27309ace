/*
 * Shows the rows of a pin list logic object in an editable grid and returns whether the edit was
 * accepted. The logic fills pins_, the grid window works on it, and OK hands it back through
 * takeGrid() before the logic decides whether the dialog may close. Properties edits one pin's
 * attributes through a separate table dialog in between.
 */
#include "capture/package_defs/wx/pkg_pin_list_window.h"

#include "capture/attr_list.h"
#include "capture/capture_controls/pins_grids.h"
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/dialogs/dialog.h"
#include "capture/sheet_dialogs/attribute_table.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

namespace capture::wxui {

namespace {

// The pins in the shared pins grid: a name is checked as it is committed, an edit of one of
// several selected pins goes to all of them, and OK reads the cells back into the rows.
class pinListWindow : public wxDialog {
public:
    pinListWindow(wxWindow* parent, mgrPlist& logic)
        : wxDialog(parent, wxID_ANY, "Pin List", wxDefaultPosition, wxSize(900, 420),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          logic_(logic) {
        // pins_ is filled before the grid window is built on it.
        logic_.fillGrid(pins_);
        auto* s = new wxBoxSizer(wxVERTICAL);
        grid_ = new PinsGridWindow(this, pins_);
        grid_->SetId(1112);
        grid_->EnableEditing(!logic.readOnly);
        // An empty list has no row to select, so the stored index is used only when rows exist.
        if (!logic.rows.empty())
            grid_->SelectRow(logic.selected);
        s->Add(grid_, 1, wxEXPAND | wxALL, 6);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* properties = new wxButton(this, propertiesId, "&Properties");
        properties->Enable(!logic.readOnly);
        buttons->Add(properties);
        buttons->AddStretchSpacer();
        auto* ok = new wxButton(this, wxID_OK, "&OK");
        ok->Enable(!logic.readOnly);
        buttons->Add(ok, 0, wxRIGHT, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"));
        s->Add(buttons, 0, wxEXPAND | wxALL, 6);
        SetSizer(s);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            if (e.GetId() == propertiesId) {
                showProperties();
                return;
            }
            if (e.GetId() == wxID_OK) {
                // Commits the cell still being edited; without this its text would be missing when
                // takeGrid() reads pins_. The rows are taken before ok() runs, so they are already
                // updated even if it refuses and the dialog stays open.
                grid_->SaveEditControlValue();
                logic_.takeGrid(pins_);
                if (logic_.ok())
                    EndModal(wxID_OK);
                return;
            }
            logic_.cancel();
            EndModal(wxID_CANCEL);
        });
    }

private:
    static constexpr int propertiesId = 1360;

    // The attribute table on the selected row's pin; the row shows its number and type again.
    void showProperties() {
        grid_->SaveEditControlValue();
        const wxArrayInt chosen = grid_->GetSelectedRows();
        // A selected row takes precedence over the cursor row. A negative cursor row means there
        // is no row to work on.
        const int shown = !chosen.empty() ? chosen[0] : grid_->GetGridCursorRow();
        if (shown < 0)
            return;
        const auto edit = [](const symdef& symbol, attrList& properties) {
            CAttributeTableDlg table;
            table.setup(&symbol, &properties, nullptr);
            if (table.run() != dlgid::ok)
                return false;
            // The table edits a working list of its own, which is copied back only after OK, so
            // cancelling leaves properties unchanged.
            table.copyWorkingList(properties);
            return true;
        };
        // modelRow() translates the displayed row into the row of pins_; the selection is restored
        // with the displayed index.
        if (logic_.properties(pins_, grid_->modelRow(shown), edit)) {
            grid_->ForceRefresh();
            grid_->SelectRow(shown);
        }
    }

    mgrPlist& logic_;
    CPinsGrid pins_;
    PinsGridWindow* grid_ = nullptr;
};

} // namespace

bool runPinListWindow(wxWindow* parent, mgrPlist& logic, const std::function<void(wxWindow&)>& whileShown) {
    pinListWindow window(parent, logic);
    if (whileShown)
        window.CallAfter([&window, &whileShown] { whileShown(window); });
    // True only if logic_.ok() accepted the rows, since nothing else ends the dialog with wxID_OK.
    return window.ShowModal() == wxID_OK;
}

} // namespace capture::wxui
