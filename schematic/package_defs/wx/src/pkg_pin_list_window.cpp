#include "capture/package_defs/wx/pkg_pin_list_window.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/sizer.h>

namespace capture::wxui {

namespace {

enum column : int { colPin, colName, colType, colHidden, colNet, colErc, columnCount };

class pinListWindow : public wxDialog {
public:
    pinListWindow(wxWindow* parent, mgrPlist& logic)
        : wxDialog(parent, wxID_ANY, "Pin List", wxDefaultPosition, wxSize(640, 420),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          logic_(logic) {
        auto* s = new wxBoxSizer(wxVERTICAL);
        grid_ = new wxGrid(this, 1112);
        grid_->CreateGrid(static_cast<int>(logic.rows.size()), columnCount);
        grid_->SetRowLabelSize(0);
        const char* labels[] = {"Pin", "Pin Name", "Type", "Hidden", "Net", "ERC Type"};
        for (int c = 0; c < columnCount; ++c)
            grid_->SetColLabelValue(c, labels[c]);
        grid_->SetColFormatBool(colHidden);
        for (size_t r = 0; r < logic.rows.size(); ++r) {
            const mgrPlist::row& row = logic.rows[r];
            const int at = static_cast<int>(r);
            grid_->SetCellValue(at, colPin, wxString::FromUTF8(row.number.c_str()));
            grid_->SetCellValue(at, colName, wxString::FromUTF8(row.name.c_str()));
            grid_->SetCellValue(at, colType, wxString(row.shape, 1));
            grid_->SetCellEditor(at, colType, new wxGridCellChoiceEditor(wxSplit("n,b,c,k,o,i,p,z,r,t,s,u", ',')));
            grid_->SetCellValue(at, colHidden, row.hidden ? "1" : "");
            grid_->SetCellValue(at, colNet, wxString::FromUTF8(row.net.c_str()));
            grid_->SetCellValue(at, colErc, wxString(row.erc, 1));
            grid_->SetCellEditor(at, colErc, new wxGridCellChoiceEditor(wxSplit("x,i,o,b,h,c,e,p", ',')));
        }
        grid_->AutoSizeColumns();
        grid_->EnableEditing(!logic.readOnly);
        if (!logic.rows.empty())
            grid_->SelectRow(logic.selected);
        s->Add(grid_, 1, wxEXPAND | wxALL, 6);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        auto* ok = new wxButton(this, wxID_OK, "&OK");
        ok->Enable(!logic.readOnly);
        buttons->Add(ok, 0, wxRIGHT, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"));
        s->Add(buttons, 0, wxEXPAND | wxALL, 6);
        SetSizer(s);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            if (e.GetId() == wxID_OK) {
                toLogic();
                if (logic_.ok())
                    EndModal(wxID_OK);
                return;
            }
            logic_.cancel();
            EndModal(wxID_CANCEL);
        });
    }

private:
    void toLogic() {
        grid_->SaveEditControlValue();
        for (size_t r = 0; r < logic_.rows.size(); ++r) {
            mgrPlist::row& row = logic_.rows[r];
            const int at = static_cast<int>(r);
            row.number = std::string(grid_->GetCellValue(at, colPin).utf8_str());
            row.name = std::string(grid_->GetCellValue(at, colName).utf8_str());
            const wxString shape = grid_->GetCellValue(at, colType);
            row.shape = shape.empty() ? 'n' : static_cast<char>(shape[0]);
            row.hidden = grid_->GetCellValue(at, colHidden) == "1";
            row.net = std::string(grid_->GetCellValue(at, colNet).utf8_str());
            const wxString erc = grid_->GetCellValue(at, colErc);
            row.erc = erc.empty() ? 'x' : static_cast<char>(erc[0]);
        }
    }
    mgrPlist& logic_;
    wxGrid* grid_ = nullptr;
};

} // namespace

bool runPinListWindow(wxWindow* parent, mgrPlist& logic, const std::function<void(wxWindow&)>& whileShown) {
    pinListWindow window(parent, logic);
    if (whileShown)
        window.CallAfter([&window, &whileShown] { whileShown(window); });
    return window.ShowModal() == wxID_OK;
}

} // namespace capture::wxui
