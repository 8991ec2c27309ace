#include "pcb/settings/wx/settings_dialog_host.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/grid.h>

namespace pcb::settings::wxui {

namespace {

// Runs before the grid's own handler: once an edit has reached the dialog's logic, the other
// controls show what it changed there (pass 0 of a grid mirrors into the page's edits, record
// 0's 45-degree word into the diagonal box), so that the next button does not copy stale
// widgets back over it.
class GridEchoes : public wxEvtHandler {
public:
    explicit GridEchoes(dialogs::wxui::LayoutDialogWindow& window) : window_(window) {
        Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
            window_.CallAfter([w = &window_] { w->fromLogic(); });
            e.Skip();
        });
    }

private:
    dialogs::wxui::LayoutDialogWindow& window_;
};

// A button may change what a grid shows (the plane assignments): the grids show their models
// again once the window has run the command.
void refillGrids(dialogs::LayoutDialog& dialog, const std::vector<std::pair<int, wxGrid*>>& grids) {
    for (const auto& [id, grid] : grids) {
        const dialogs::TableModel* model = dialog.table(id);
        if (!model)
            continue;
        for (int r = 0; r < std::min(model->rowCount(), grid->GetNumberRows()); ++r)
            for (int c = 0; c < grid->GetNumberCols(); ++c)
                grid->SetCellValue(r, c, wxString::FromUTF8(model->cell(r, c)));
    }
}

} // namespace

int SettingsDialogHost::runModal(dialogs::LayoutDialog& dialog) {
    const dialogs::wxui::DialogLayout& layout = settingsLayout(dialog.templateId());
    if (layout.empty())
        return WxLayoutDialogHost::runModal(dialog);
    dialog.OnInitDialog();
    dialogs::wxui::LayoutDialogWindow window(nullptr, dialog, layout);
    std::vector<std::unique_ptr<GridEchoes>> echoes;
    std::vector<std::pair<int, wxGrid*>> grids;
    for (const auto& row : layout)
        for (const auto& w : row)
            if (w.kind == dialogs::wxui::WidgetSpec::Table)
                if (auto* grid = dynamic_cast<wxGrid*>(window.widget(w.id))) {
                    echoes.push_back(std::make_unique<GridEchoes>(window));
                    grid->PushEventHandler(echoes.back().get());
                    grids.emplace_back(w.id, grid);
                }
    // Bound after the window's own handler, so called before it: the refill waits until it ran.
    window.Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        e.Skip();
        window.CallAfter([&] { refillGrids(dialog, grids); });
    });
    window.showPage(dialog.firstPage());
    if (whileShown)
        window.CallAfter([this, &window] { whileShown(window); });
    const int answer = window.ShowModal();
    for (const auto& [id, grid] : grids)
        grid->PopEventHandler(false);
    return answer == wxID_OK ? dialogs::ResultOk : dialogs::ResultCancel;
}

} // namespace pcb::settings::wxui
