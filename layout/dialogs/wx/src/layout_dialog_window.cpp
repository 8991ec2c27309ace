#include "pcb/dialogs/wx/layout_dialog_window.h"

#include "pcb/dialogs/wx/table_grid.h"

#include "pcb/dialogs/list_helpers.h"
#include "pcb/plot/print_preview.h"

#include "graphics/print_preview_window.h"
#include "platform/message_box.h"

#include <algorithm>
#include <map>
#include <utility>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pcb::dialogs::wxui {

namespace {

// A grid's columns as the list helpers size them.
class GridColumns : public ListColumns {
public:
    explicit GridColumns(wxGrid& grid) : grid_(grid) {}
    int columnCount() const override { return grid_.GetNumberCols(); }
    int fitContents(int column) override {
        grid_.AutoSizeColumn(column, false);
        return grid_.GetColSize(column);
    }
    int fitContentsAndHeader(int column) override {
        grid_.AutoSizeColumn(column, false);
        const int cells = grid_.GetColSize(column);
        grid_.AutoSizeColLabelSize(column);
        return std::max(cells, grid_.GetColSize(column));
    }
    void setWidth(int column, int width) override { grid_.SetColSize(column, width); }
    void freeze(bool on) override { on ? grid_.BeginBatch() : grid_.EndBatch(); }

private:
    wxGrid& grid_;
};

// The toolkit's ids of OK and Cancel stand for controls 1 and 2.
int toolkitIdOf(int id) {
    return id == IdOk ? wxID_OK : id == IdCancel ? wxID_CANCEL : id;
}
int controlIdOf(int id) {
    return id == wxID_OK ? IdOk : id == wxID_CANCEL ? IdCancel : id;
}

std::string utf8(const wxString& s) {
    return std::string(s.utf8_str());
}

} // namespace

LayoutDialogWindow::LayoutDialogWindow(wxWindow* parent, LayoutDialog& logic, const DialogLayout& layout)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(logic.caption()), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logic_(logic) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxNotebook* notebook = nullptr;
    wxWindow* page = this;         // where the widgets of the rows go
    wxSizer* pageColumn = column;  // the rows of the page
    wxSizer* box = column;         // the rows of the current group
    wxWindow* boxParent = this;
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The labels of a page given one width stand in a column before their fields.
    std::map<std::pair<wxWindow*, int>, std::vector<wxStaticText*>> labelColumns;
    for (const std::vector<WidgetSpec>& row : layout) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        int lineProportion = 0;
        // The row of OK goes to the bottom of the dialog; other buttons stand where they are.
        const bool closingRow = std::any_of(row.begin(), row.end(), [](const WidgetSpec& w) {
            return w.kind == WidgetSpec::Button && (w.id == IdOk || w.id == IdCancel);
        });
        for (const WidgetSpec& w : row) {
            const wxString text = wxString::FromUTF8(w.text);
            wxWindow* made = nullptr;
            switch (w.kind) {
            case WidgetSpec::Page: {
                if (!notebook) {
                    notebook = new wxNotebook(this, wxID_ANY);
                    notebook_ = notebook;
                    column->Add(notebook, 1, wxEXPAND | wxALL, 6);
                }
                auto* panel = new wxPanel(notebook);
                pageColumn = new wxBoxSizer(wxVERTICAL);
                panel->SetSizer(pageColumn);
                notebook->AddPage(panel, text);
                page = boxParent = panel;
                box = pageColumn;
                break;
            }
            case WidgetSpec::Group: {
                auto* group = new wxStaticBoxSizer(wxVERTICAL, page, text);
                pageColumn->Add(group, 0, wxEXPAND | wxALL, 4);
                box = group;
                boxParent = group->GetStaticBox();
                break;
            }
            case WidgetSpec::Label: {
                auto* label = new wxStaticText(boxParent, w.id ? w.id : wxID_ANY, text, wxDefaultPosition,
                                               wxSize(w.width, -1));
                if (w.width > 0)
                    labelColumns[{page, w.width}].push_back(label);
                made = label;
                line->Add(made, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
                break;
            }
            case WidgetSpec::Link:
                made = new wxHyperlinkCtrl(boxParent, w.id, text, text);
                line->Add(made, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
                break;
            case WidgetSpec::Edit:
                made = new wxTextCtrl(boxParent, w.id, "", wxDefaultPosition, wxSize(w.width > 0 ? w.width : 120, -1));
                line->Add(made, w.width > 0 ? 0 : 1, wxRIGHT, 6);
                // The focus leaving an edit is its own event, which does not rise to the dialog.
                if (w.id != 0)
                    made->Bind(wxEVT_KILL_FOCUS, [this, id = w.id](wxFocusEvent& e) {
                        e.Skip();
                        onEdit(id, false);
                    });
                break;
            case WidgetSpec::Slider:
                // Its range and position come from the logic (fromLogic); a slider laid out narrower
                // than its thumb's travel makes the toolkit complain, so it has a width of its own.
                made = new wxSlider(boxParent, w.id, 0, 0, 1, wxDefaultPosition,
                                    wxSize(w.width > 0 ? w.width : 160, -1), wxSL_HORIZONTAL);
                made->SetMinSize(wxSize(w.width > 0 ? w.width : 160, -1));
                // The toolkit draws a slider in a group box without clearing what it drew before,
                // so a dragged thumb left a trail of thumbs: the slider paints its own background,
                // in the colour the toolkit gives a notebook's page or else the dialog.
                sliderBackgrounds_[w.id] = page != this ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)
                                                        : GetBackgroundColour();
                made->SetBackgroundColour(sliderBackgrounds_[w.id]);
                line->Add(made, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
                break;
            case WidgetSpec::Check:
                made = new wxCheckBox(boxParent, w.id, text);
                line->Add(made, 0, wxRIGHT, 10);
                break;
            case WidgetSpec::Radio:
                made = new wxRadioButton(boxParent, w.id, text);
                line->Add(made, 0, wxRIGHT, 10);
                break;
            case WidgetSpec::Choice:
                made = new wxChoice(boxParent, w.id, wxDefaultPosition, wxSize(w.width > 0 ? w.width : 200, -1));
                line->Add(made, 1, wxRIGHT, 6);
                break;
            case WidgetSpec::Combo:
                made = new wxComboBox(boxParent, w.id, "", wxDefaultPosition,
                                      wxSize(w.width > 0 ? w.width : 200, -1));
                line->Add(made, 1, wxRIGHT, 6);
                break;
            case WidgetSpec::Button:
                if (closingRow) {
                    made = new wxButton(this, toolkitIdOf(w.id), text);
                    buttons->Add(made, 0, wxLEFT, 8);
                } else {
                    made = new wxButton(boxParent, w.id, text);
                    line->Add(made, 0, wxRIGHT, 8);
                }
                break;
            case WidgetSpec::Table: {
                TableModel* model = logic_.table(w.id);
                if (!model)
                    break;
                auto* grid = new TableGrid(boxParent, w.id, *model, wxSize(w.width > 0 ? w.width : 640, 220));
                grids_[w.id] = grid;
                {
                    GridColumns sizer(*grid);
                    ListCtrlAutoSizeColumns(sizer, -1);
                }
                // An edit of the grid may change what other controls show (a pass mirrored into
                // the page's fields): the controls go to the logic first and come back after.
                grid->beforeEdit = [this] { toLogic(); };
                grid->edited = [this] { fromLogic(); };
                made = grid;
                line->Add(grid, 1, wxEXPAND);
                lineProportion = 1;
                break;
            }
            }
            if (made && w.id != 0) {
                widgets_[w.id] = made;
                kinds_[w.id] = w.kind;
            }
        }
        if (line->GetItemCount() > 0)
            box->Add(line, lineProportion, wxEXPAND | wxALL, 3);
        else
            delete line;
    }
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    // A column of labels is as wide as its widest text, so that no label is cut (in the
    // toolkit's font "Number of Backup Copies to Maintain:" is wider than its table's width)
    // and the fields after them still line up.
    for (const auto& [place, labels] : labelColumns) {
        int width = place.second;
        for (const wxStaticText* label : labels)
            width = std::max(width, label->GetTextExtent(label->GetLabel()).x + 2);
        for (wxStaticText* label : labels)
            label->SetMinSize({width, -1});
    }
    SetSizerAndFit(column);
    if (auto* ok = FindWindow(wxID_OK))
        static_cast<wxButton*>(ok)->SetDefault();
    fromLogic();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onCommand(controlIdOf(e.GetId())); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { onCommand(e.GetId()); });
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) { onCommand(e.GetId()); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { onCommand(e.GetId()); });
    // Each step of a drag, a click beside the thumb or a key; a position the logic sets sends none.
    Bind(wxEVT_SLIDER, [this](wxCommandEvent& e) { onSlider(e.GetId()); });
    // Typing in an edit (its text changed by the designer; what the logic writes back is no
    // change of this kind). Grids' cell editors and combo boxes send the same event: only the
    // dialog's own edits are forwarded. The logic hears of it once the toolkit has finished
    // with the key: text written back into an edit from inside the toolkit's own change would
    // meet the rest of the key's handling (a typed 150 turned into 0100, not 100).
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        const auto kind = kinds_.find(e.GetId());
        if (kind != kinds_.end() && kind->second == WidgetSpec::Edit && e.GetEventObject() == widget(e.GetId()))
            CallAfter([this, id = e.GetId()] { onEdit(id, true); });
        else
            e.Skip();
    });
    // The logic opens the link, not the widget.
    Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent& e) { onCommand(e.GetId()); });
    if (notebook_)
        notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
            if (e.GetEventObject() != notebook_)
                return;
            toLogic();
            logic_.OnPageChanged(e.GetSelection());
            fromLogic();
        });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { onCommand(IdCancel); });
    // Escape while a cell is being edited ends that edit (the cell keeps its value), not the
    // dialog.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            for (const auto& [id, grid] : grids_)
                if (grid->IsCellEditControlShown()) {
                    grid->cancelEdit();
                    return;
                }
        e.Skip();
    });
}

void LayoutDialogWindow::showPage(int index) {
    if (auto* notebook = dynamic_cast<wxNotebook*>(notebook_))
        if (index >= 0 && size_t(index) < notebook->GetPageCount())
            notebook->ChangeSelection(size_t(index));
}


wxWindow* LayoutDialogWindow::widget(int id) const {
    const auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

void LayoutDialogWindow::onEdit(int id, bool changed) {
    const platform::ui::FocusRequests::Handling handling(focus_);
    if (ending_ || IsBeingDeleted() || !IsShown())
        return;
    toLogic();
    if (!changed) {
        logic_.OnEditKillFocus(id);
        // What a focus loss writes may show in a grid (pass 0's numbers on the Passes page).
        showLogic(true);
        return;
    }
    // A keystroke that the logic answers with nothing leaves the widgets as they are.
    const ControlStore before = logic_.controls;
    logic_.OnEditChange(id);
    if (!(logic_.controls == before) || logic_.endResult)
        showLogic(false);
}

void LayoutDialogWindow::onSlider(int id) {
    const platform::ui::FocusRequests::Handling handling(focus_);
    if (ending_ || IsBeingDeleted() || !IsShown())
        return;
    toLogic();
    logic_.OnSliderScroll(id);
    // What the slider's position reaches may show in a grid (pass 0's numbers on the Passes page).
    showLogic(true);
}

void LayoutDialogWindow::onCommand(int id) {
    const platform::ui::FocusRequests::Handling handling(focus_);
    toLogic();
    if (id == IdOk || id == IdCancel) {
        if (id == IdOk ? logic_.OnOK() : logic_.OnCancel()) {
            ending_ = true;
            EndModal(id == IdOk ? wxID_OK : wxID_CANCEL);
            return;
        }
        showLogic(false);
        return;
    }
    logic_.OnCommand(id);
    // A button may change what a grid shows (the plane assignments).
    showLogic(true);
}

void LayoutDialogWindow::showLogic(bool refillGrids) {
    if (refillGrids)
        for (const auto& [table, grid] : grids_)
            grid->fill();
    fromLogic();
    if (logic_.endResult) {
        ending_ = true;
        EndModal(logic_.endResult == ResultOk ? wxID_OK : wxID_CANCEL);
        return;
    }
    if (const int id = std::exchange(logic_.focusControl, 0))
        focusControl(id);
}

void LayoutDialogWindow::focusControl(int id) {
    focus_.request([this, id] {
        wxWindow* w = widget(id);
        if (w && !ending_)
            focusOn(*w);
    });
}

void LayoutDialogWindow::focusOn(wxWindow& w) {
    if (auto* notebook = dynamic_cast<wxNotebook*>(notebook_))
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (notebook->GetPage(i)->IsDescendant(&w) && notebook->GetSelection() != int(i)) {
                // As a click on the tab would: the logic hears of the page shown.
                notebook->SetSelection(i);
                break;
            }
    w.SetFocus();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(&w))
        edit->SelectAll();
}

void LayoutDialogWindow::toLogic() {
    for (const auto& [id, w] : widgets_) {
        DialogControl& c = logic_.controls[id];
        switch (kinds_[id]) {
        case WidgetSpec::Edit:
            c.text = utf8(static_cast<wxTextCtrl*>(w)->GetValue());
            break;
        case WidgetSpec::Check:
            c.checked = static_cast<wxCheckBox*>(w)->GetValue();
            break;
        case WidgetSpec::Radio:
            c.checked = static_cast<wxRadioButton*>(w)->GetValue();
            break;
        case WidgetSpec::Choice:
            c.selected = static_cast<wxChoice*>(w)->GetSelection();
            break;
        case WidgetSpec::Combo:
            c.text = utf8(static_cast<wxComboBox*>(w)->GetValue());
            c.selected = static_cast<wxComboBox*>(w)->GetSelection();
            break;
        case WidgetSpec::Slider:
            c.selected = static_cast<wxSlider*>(w)->GetValue();
            break;
        default:
            break;
        }
    }
}

void LayoutDialogWindow::fromLogic() {
    for (const auto& [id, w] : widgets_) {
        if (!logic_.controls.has(id))
            continue;
        const DialogControl& c = logic_.controls.at(id);
        switch (kinds_[id]) {
        case WidgetSpec::Edit:
            static_cast<wxTextCtrl*>(w)->ChangeValue(wxString::FromUTF8(c.text));
            break;
        case WidgetSpec::Check:
            static_cast<wxCheckBox*>(w)->SetValue(c.checked);
            break;
        case WidgetSpec::Radio:
            if (c.checked)
                static_cast<wxRadioButton*>(w)->SetValue(true);
            break;
        case WidgetSpec::Label:
            if (!c.text.empty())
                static_cast<wxStaticText*>(w)->SetLabel(wxString::FromUTF8(c.text));
            break;
        case WidgetSpec::Link:
            if (!c.text.empty()) {
                static_cast<wxHyperlinkCtrl*>(w)->SetLabel(wxString::FromUTF8(c.text));
                static_cast<wxHyperlinkCtrl*>(w)->SetURL(wxString::FromUTF8(c.text));
            }
            break;
        case WidgetSpec::Choice: {
            auto* list = static_cast<wxChoice*>(w);
            list->Clear();
            for (const std::string& item : c.items)
                list->Append(wxString::FromUTF8(item));
            list->SetSelection(c.selected >= 0 && size_t(c.selected) < c.items.size() ? c.selected : wxNOT_FOUND);
            break;
        }
        case WidgetSpec::Combo: {
            auto* list = static_cast<wxComboBox*>(w);
            wxArrayString items;
            for (const std::string& item : c.items)
                items.Add(wxString::FromUTF8(item));
            if (list->GetStrings() != items)
                list->Set(items);
            list->ChangeValue(wxString::FromUTF8(c.text));
            break;
        }
        case WidgetSpec::Slider: {
            auto* slider = static_cast<wxSlider*>(w);
            if (c.high > c.low && (slider->GetMin() != c.low || slider->GetMax() != c.high))
                slider->SetRange(c.low, c.high);
            if (c.selected >= slider->GetMin() && c.selected <= slider->GetMax() &&
                slider->GetValue() != c.selected)
                slider->SetValue(c.selected);
            // A disabled slider with a background of its own draws its trough only beyond the
            // thumb, so that the thumb seemed to stand at 0 beside an edit reading 50; it cannot
            // be dragged, so it needs no background of its own.
            if (const auto bg = sliderBackgrounds_.find(id);
                bg != sliderBackgrounds_.end() && slider->UseBackgroundColour() != c.enabled)
                slider->SetBackgroundColour(c.enabled ? bg->second : wxNullColour);
            break;
        }
        default:
            break;
        }
        w->Enable(c.enabled);
        w->Show(c.visible);
    }
    Layout();
}

int WxLayoutDialogHost::runModal(LayoutDialog& dialog) {
    dialog.OnInitDialog();
    if (dialog.confirmAtOnce) {
        dialog.confirmAtOnce = false;
        if (dialog.OnOK())
            return ResultOk;
    }
    LayoutDialogWindow window(nullptr, dialog, dialogLayout(dialog.templateId()));
    window.showPage(dialog.firstPage());
    dialog.OnPageChanged(dialog.firstPage());
    window.fromLogic();
    wxWindow* outer = current_;
    current_ = &window;
    if (whileShown)
        window.CallAfter([this, &window] { whileShown(window); });
    const int answer = window.ShowModal();
    current_ = outer;
    return answer == wxID_OK ? ResultOk : ResultCancel;
}

void WxLayoutDialogHost::information(const std::string& text) {
    platform::messageBox({text, "NimbPCB", platform::MbButtons::Ok, platform::MbIcon::Information});
    if (current_)
        current_->SetFocus();
}

bool WxLayoutDialogHost::askYesNo(const std::string& text) {
    platform::MessageBoxRequest ask{text, "NimbPCB", platform::MbButtons::YesNo, platform::MbIcon::Question};
    ask.batchAnswer = platform::MbResult::No;
    return platform::messageBox(ask) == platform::MbResult::Yes;
}

int WxLayoutDialogHost::showPrintPreview(const PrintPreview& pages) {
    capture::previewSource shown;
    shown.title = "Print Preview";
    shown.count = pages.pageCount();
    shown.paperWidth = pages.paperWidth();
    shown.paperHeight = pages.paperHeight();
    shown.render = [&pages](int32_t page) { return pages.render(page); };
    shown.print = [] {}; // the caller opens the Print/Plot dialog
    wxWindow* parent = current_ ? current_ : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    switch (capture::showPrintPreview(parent, shown)) {
    case capture::previewShown:
        return PreviewClosed;
    case capture::previewPrintAsked:
        return PreviewPrintAsked;
    default:
        return PreviewNotShown;
    }
}

std::optional<std::string> WxLayoutDialogHost::chooseFolder(const std::string& title) {
    wxDirDialog box(current_, wxString::FromUTF8(title), wxEmptyString, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (box.ShowModal() != wxID_OK)
        return std::nullopt;
    return std::string(box.GetPath().utf8_str());
}

std::optional<std::string> WxLayoutDialogHost::chooseOpenFile(const std::string& filters, const std::string& initial) {
    wxFileDialog box(current_, "Open", wxEmptyString, wxString::FromUTF8(initial), wxString::FromUTF8(filters),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (box.ShowModal() != wxID_OK)
        return std::nullopt;
    return std::string(box.GetPath().utf8_str());
}

} // namespace pcb::dialogs::wxui
