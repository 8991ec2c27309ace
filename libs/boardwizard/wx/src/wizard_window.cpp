// The wizard dialog: a title over the current page, and Prev, Next, Finish and Cancel.
#include "boardwizard/wx/wizard_windows.h"

#include "boardwizard/design_data.h"
#include "controls/wx/cairo_image.h"
#include "controls/wx/control_windows.h"
#include "controls/wx/float_cell_editor.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace boardwizard::wxui {
namespace {

wxString text(const std::string& s) {
    return wxString::FromUTF8(s);
}

// The widths the dialog gives its grids' columns.
constexpr int holeWidths[] = {50, 112, 80, 80, 110};
// fitColumns reads one entry per grid column, so this array must keep four entries and holeWidths
// five, to match the grids made below.
constexpr int comparisonWidths[] = {200, 92, 92, 92};

// A grid's columns as wide as their titles and texts need (the screen's font may be wider than
// the one the widths were made for), never narrower than the dialog's widths.
void fitColumns(wxGrid& grid, const int* least) {
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
        // The false keeps the fitted width from becoming the column's minimum, so the user can
        // still make it narrower. With a least width of 112, a column that needs 90 gets 112 and
        // one that needs 130 gets 130.
        grid.AutoSizeColumn(c, false);
        grid.SetColSize(c, std::max(grid.GetColSize(c), least[c]));
    }
}

// A window that paints itself with Cairo through `paint`.
class PreviewWindow : public wxWindow {
public:
    PreviewWindow(wxWindow* parent, int id, std::function<void(cairo_t*, int, int)> paint)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(300, 220), wxBORDER_SIMPLE),
          paint_(std::move(paint)) {
        // wxAutoBufferedPaintDC requires this style. The system then does not erase the background
        // first, so whatever the window shows has to come from the paint handler.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetName("Form Factor Preview Control");
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            // The size is taken at each paint, so the picture follows the window when the dialog
            // is resized.
            const wxSize s = GetClientSize();
            controls::wxui::paintWithCairo(dc, s.x, s.y, [&](cairo_t* cr) { paint_(cr, s.x, s.y); });
        });
    }

private:
    std::function<void(cairo_t*, int, int)> paint_;
};

// Appends the texts in the order of items, so a selection's index is also an index into items. The
// handlers below rely on this to get from the selection to its data.
wxChoice* choiceOf(wxWindow* parent, int id, const std::vector<ComboItem>& items) {
    auto* c = new wxChoice(parent, id);
    for (const ComboItem& i : items)
        c->Append(text(i.text));
    return c;
}

// Selects the entry whose data matches, not the one at that position. Without a match the
// selection stays as it was. SetSelection sends no wxEVT_CHOICE, so the logic is not called back.
void select(wxChoice* c, const std::vector<ComboItem>& items, int32_t data) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].data == data)
            c->SetSelection(int(i));
}

// For lists whose entries change while the dialog is open. Clear drops the old selection too, so
// data that is not in items leaves nothing selected.
void fillChoice(wxChoice* c, const std::vector<ComboItem>& items, int32_t data) {
    c->Clear();
    for (const ComboItem& i : items)
        c->Append(text(i.text));
    select(c, items, data);
}

// Looks like a link but is a real button, so it sends wxEVT_BUTTON like the others.
wxButton* linkButton(wxWindow* parent, int id, const char* label) {
    auto* b =
        new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
    b->SetForegroundColour(wxColour(0, 102, 204));
    return b;
}

} // namespace

// Keeps a reference to the logic, which must outlive the window: handlers, number fields and
// previews reach into it for as long as the dialog lives.
WizardWindow::WizardWindow(wxWindow* parent, CBoardWizardDlg& logic)
    : wxDialog(parent, wxID_ANY, CBoardWizardDlg::caption, wxDefaultPosition, wxSize(820, 640),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logic_(logic) {
    SetBackgroundColour(*wxWHITE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    title_ = new wxStaticText(this, wxID_ANY, "");
    title_->SetFont(wxFont(wxFontInfo(15).Bold().Italic()));
    title_->SetForegroundColour(wxColour(0, 139, 215));
    column->Add(title_, 0, wxALL, 12);
    // The index in pages_ is the page number that logic_.current() gives, so the order matters.
    // The three pages share one place in the column; fromLogic shows one of them, and the sizer
    // gives hidden ones no room.
    pages_[0] = buildWelcome(this);
    pages_[1] = buildFormFactor(this);
    pages_[2] = buildTechnology(this);
    for (wxPanel* p : pages_)
        column->Add(p, 1, wxEXPAND | wxLEFT | wxRIGHT, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    for (auto [id, label] : {std::pair{int(IdPrev), "Prev"},
                             {int(IdNext), "Next"},
                             {int(wxID_OK), "Finish"},
                             {int(wxID_CANCEL), "Cancel"}})
        buttons->Add(new wxButton(this, id, label), 0, wxALL, 6);
    column->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizer(column);
    FindWindow(IdPrev)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run([this] { logic_.OnPrev(); }); });
    FindWindow(IdNext)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run([this] { logic_.OnNext(); }); });
    // This handler does not call Skip, so wxDialog's own OK handling, which would close the
    // dialog, is not reached. The window closes only when the logic has ended with true; otherwise
    // it stays open and shows the state that run has just refreshed.
    FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        run([this] { logic_.OnFinish(); });
        if (logic_.ended().value_or(false))
            EndModal(wxID_OK);
    });
    // Bound on the dialog rather than the button, so the Escape key and the close box, which
    // wxWidgets turns into a cancel event, come here as well. It bypasses run, since a window
    // about to close need not be refreshed.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            logic_.OnCancel();
            EndModal(wxID_CANCEL);
        },
        wxID_CANCEL);
    // Has to follow the building of the pages and buttons, because fromLogic uses their controls
    // without checking for null.
    fromLogic();
}

// Changes that arrive while fromLogic is filling the controls are dropped. They come from the
// window and not the user, and would start another refresh inside the running one.
void WizardWindow::run(const std::function<void()>& change) {
    if (syncing_)
        return;
    change();
    fromLogic();
}

wxPanel* WizardWindow::buildWelcome(wxWindow* parent) {
    auto* p = new wxPanel(parent);
    auto* s = new wxBoxSizer(wxVERTICAL);
    auto* disclaimer = new wxTextCtrl(p, 1050, text(CWelcomeWzdPage::disclaimer()), wxDefaultPosition,
                                      wxSize(-1, 120), wxTE_MULTILINE | wxTE_READONLY);
    accept_ = new wxCheckBox(p, IdAccept, CWelcomeWzdPage::acceptText);
    accept_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
        run([this, on = e.IsChecked()] { logic_.welcome.OnAccept(on); });
    });
    s->Add(disclaimer, 0, wxEXPAND | wxALL, 8);
    s->Add(accept_, 0, wxALL, 8);
    p->SetSizer(s);
    return p;
}

wxPanel* WizardWindow::buildFormFactor(wxWindow* parent) {
    CFormFactorWzdPage& page = logic_.formFactor;
    auto* p = new wxPanel(parent);
    auto* s = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts a new group; the two buttons created next join it, so exactly one of the
    // three can be on. Their order of creation therefore matters.
    formWizard_ = new wxRadioButton(p, IdFormWizard, "Use Form Factor wizard", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    formDxf_ = new wxRadioButton(p, IdFormDxf, "Import a DXF form factor");
    formManual_ = new wxRadioButton(p, IdFormManual, "Manually create form factor in NimbPCB editor");
    // The numbers are the values of formFactorType that fromLogic reads back: 0 wizard, 1 DXF, 2
    // manual. They have to agree in both places.
    for (auto [button, type] : {std::pair{formWizard_, 0}, {formDxf_, 1}, {formManual_, 2}})
        button->Bind(wxEVT_RADIOBUTTON, [this, type = type](wxCommandEvent&) {
            run([this, type] { logic_.formFactor.OnFormFactor(type); });
        });
    auto* dxfRow = new wxBoxSizer(wxHORIZONTAL);
    dxfPath_ = new wxTextCtrl(p, IdDxfPath, "");
    // Each keystroke goes straight to the logic, without the full refresh that run adds. That is
    // why syncing_ is tested here again.
    dxfPath_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!syncing_)
            logic_.formFactor.OnDxfPathChange(dxfPath_->GetValue().utf8_string());
    });
    auto* browse = new wxButton(p, IdBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run([this] { logic_.formFactor.OnBrowse(); }); });
    dxfRow->Add(dxfPath_, 1, wxRIGHT, 4);
    dxfRow->Add(browse);
    s->Add(formWizard_, 0, wxTOP, 4);
    s->Add(formDxf_, 0, wxTOP, 4);
    s->Add(dxfRow, 0, wxEXPAND | wxLEFT | wxTOP, 4);
    s->Add(formManual_, 0, wxTOP, 4);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    technologyText_ = new wxTextCtrl(p, 1013, "", wxDefaultPosition, wxSize(180, -1), wxTE_READONLY);
    units_ = choiceOf(p, IdUnits, CFormFactorWzdPage::unitItems());
    precision_ = choiceOf(p, IdPrecision, CFormFactorWzdPage::precisionItems());
    origin_ = choiceOf(p, IdOrigin, CFormFactorWzdPage::originItems());
    // The index is turned into the item's data, so the logic never sees positions. No selection (a
    // negative index) is passed on as -1; the precision and origin lists do the same.
    units_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        run([this, i = e.GetSelection()] {
            logic_.formFactor.OnUnits(i < 0 ? -1 : CFormFactorWzdPage::unitItems()[size_t(i)].data);
        });
    });
    precision_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        run([this, i = e.GetSelection()] {
            logic_.formFactor.OnPrecision(i < 0 ? -1 : CFormFactorWzdPage::precisionItems()[size_t(i)].data);
        });
    });
    origin_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        run([this, i = e.GetSelection()] {
            logic_.formFactor.OnOrigin(i < 0 ? -1 : CFormFactorWzdPage::originItems()[size_t(i)].data);
        });
    });
    // The edit windows work directly on the page's own xField and yField, so there is no second
    // copy of the sizes to keep in step.
    sizeX_ = new controls::wxui::FloatEditWindow(p, IdSizeX, page.xField, wxSize(120, -1));
    sizeY_ = new controls::wxui::FloatEditWindow(p, IdSizeY, page.yField, wxSize(120, -1));
    auto* spinX = new controls::wxui::FloatSpinWindow(p, 1042, page.xSpin, sizeX_);
    auto* spinY = new controls::wxui::FloatSpinWindow(p, 1043, page.ySpin, sizeY_);
    // Skip lets the control finish its own handling of the lost focus. OnSizeLeave is put off with
    // CallAfter until that is over, because run refreshes the whole window and may disable the
    // very controls between which the focus is moving.
    for (auto [field, x] : {std::pair{sizeX_, true}, {sizeY_, false}})
        field->Bind(wxEVT_KILL_FOCUS, [this, x = x](wxFocusEvent& e) {
            e.Skip();
            CallAfter([this, x] { run([this, x] { logic_.formFactor.OnSizeLeave(x); }); });
        });
    // A step of the arrows is taken as a size typed and left.
    for (auto [spin, x] : {std::pair{spinX, true}, {spinY, false}})
        spin->onStepped = [this, x = x] { run([this, x] { logic_.formFactor.OnSizeLeave(x); }); };
    // The grid has two columns, so each call must add exactly two cells. The control and its
    // optional spin arrows share a sizer of their own to count as one.
    const auto row = [&](const char* label, wxWindow* control, wxWindow* extra = nullptr) {
        grid->Add(new wxStaticText(p, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        r->Add(control);
        if (extra)
            r->Add(extra);
        grid->Add(r);
    };
    row("Current technology:", technologyText_);
    row("Units:", units_);
    row("Precision:", precision_);
    row("Origin:", origin_);
    row("X Dimension:", sizeX_, spinX);
    row("Y Dimension:", sizeY_, spinY);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(grid);
    area_ = new wxStaticText(p, 1014, "");
    left->Add(area_, 0, wxTOP, 6);
    auto* limits = linkButton(p, IdLimits, "Maximum PCB sizes and restrictions");
    limits->Bind(wxEVT_BUTTON,
                 [this](wxCommandEvent&) { run([this] { logic_.formFactor.OnLimitsLink(); }); });
    left->Add(limits, 0, wxTOP, 4);
    limitNote_ = new wxStaticText(p, 1056, "");
    left->Add(limitNote_, 0, wxTOP, 4);
    body->Add(left, 0, wxRIGHT, 12);
    // The painter reads the design data at the time of painting, so a Refresh is enough to show a
    // change.
    formPreview_ = new PreviewWindow(
        p, 1033, [this](cairo_t* cr, int w, int h) { paintFormFactorPreview(cr, w, h, &logic_.data()); });
    body->Add(formPreview_, 1, wxEXPAND);
    s->Add(body, 0, wxEXPAND | wxTOP, 8);

    holes_ = new wxGrid(p, IdHoleGrid);
    // Four rows, one for each entry of holeRows that fromLogic shows. The row number is handed
    // unchanged to OnGridChanged, so the two must stay in the same order.
    holes_->CreateGrid(4, 5);
    holes_->HideRowLabels();
    for (int c = 0; c < 5; ++c) {
        holes_->SetColLabelValue(c, CFormFactorWzdPage::gridColumns()[size_t(c)]);
        holes_->SetColSize(c, holeWidths[c]);
    }
    for (int r = 0; r < 4; ++r) {
        // The grid takes over the renderer and editor passed to it and frees them, so each cell is
        // given new ones and nothing is deleted here.
        holes_->SetCellRenderer(r, 0, new wxGridCellBoolRenderer);
        holes_->SetCellEditor(r, 0, new wxGridCellBoolEditor);
        // The location names the hole's place and is only shown, never typed.
        holes_->SetReadOnly(r, 1);
        // The offsets are numbers in the board's units, typed as in every number field.
        for (const int c : {2, 3})
            holes_->SetCellEditor(r, c, new controls::wxui::FloatCellEditor([this](controls::CFloatEdit& e) {
                // Read from the design inside the callback, not copied while the grid is built, so
                // each call takes the units and decimals in force at that moment.
                const CPCBDesignData& d = logic_.data();
                e.allowNegative(true);
                e.setFormat(d.DisplayWidth(), d.DisplayDecimals());
                e.setUnits(" " + d.UnitsAbbreviation());
            }));
    }
    // Column 0 is a check box, whose cell text is "1" when ticked and empty when not. The logic
    // gets "1" or "0" instead: unticking row 2 calls OnGridChanged(2, 0, "0"). Other columns pass
    // their text as it stands.
    holes_->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        const int r = e.GetRow(), c = e.GetCol();
        const std::string cell = holes_->GetCellValue(r, c).utf8_string();
        const bool checked = cell == "1";
        const std::string value = c == 0 ? std::string(1, checked ? '1' : '0') : cell;
        // Deferred, because run rewrites the cells and replaces the editors of column 4, which
        // must not happen while the grid is still inside its own change event. The outer lambda
        // copies r, c and value; the inner one may refer to those copies, since run calls it at
        // once.
        CallAfter([this, r, c, value] { run([&] { logic_.formFactor.OnGridChanged(r, c, value); }); });
    });
    s->Add(holes_, 0, wxTOP, 8);
    p->SetSizer(s);
    return p;
}

wxPanel* WizardWindow::buildTechnology(wxWindow* parent) {
    CPCBTechnologyWzdPage& page = logic_.technology;
    auto* p = new wxPanel(parent);
    auto* s = new wxBoxSizer(wxVERTICAL);
    // Starts a radio group of its own on this panel; the full-feature button joins it.
    standard_ = new wxRadioButton(p, IdStandard, "Use Standard Technology (Lowest Cost)", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    fullFeature_ = new wxRadioButton(p, IdFullFeature,
                                     "Use Manufacturer's Full Feature Technology (Greatest Flexibility)");
    standard_->Bind(wxEVT_RADIOBUTTON,
                    [this](wxCommandEvent&) { run([this] { logic_.technology.OnStandard(); }); });
    fullFeature_->Bind(wxEVT_RADIOBUTTON,
                       [this](wxCommandEvent&) { run([this] { logic_.technology.OnFullFeature(); }); });
    standardCombo_ = choiceOf(p, IdStandardCombo, CPCBTechnologyWzdPage::standardItems());
    // Unlike the unit list, an empty selection is ignored here and the logic keeps its technology.
    standardCombo_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        run([this, i = e.GetSelection()] {
            if (i >= 0)
                logic_.technology.OnStandardCombo(CPCBTechnologyWzdPage::standardItems()[size_t(i)].data);
        });
    });
    // Starts without rows; fromLogic adds as many as the logic has comparison lines.
    comparison_ = new wxGrid(p, 1027);
    comparison_->CreateGrid(0, 4);
    comparison_->HideRowLabels();
    comparison_->EnableEditing(false);
    for (int c = 0; c < 4; ++c) {
        comparison_->SetColLabelValue(c, CPCBTechnologyWzdPage::comparisonColumns()[size_t(c)]);
        comparison_->SetColSize(c, comparisonWidths[c]);
    }
    auto* standardSheets = linkButton(p, IdStandardSpecs, "View Standard PCB Technology Data Sheet");
    standardSheets->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { run([this] { logic_.technology.OnViewStandardSpecs(); }); });
    s->Add(standard_);
    s->Add(standardCombo_, 0, wxLEFT | wxTOP, 6);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(comparison_, 0, wxRIGHT, 8);
    // Here page is a reference, so capturing it by reference binds to the page object inside the
    // logic and stays valid after this function returns.
    boardPreview_ = new PreviewWindow(
        p, 1032, [this, &page](cairo_t* cr, int w, int h) { page.preview.paint(cr, w, h, logic_.data()); });
    top->Add(boardPreview_, 1, wxEXPAND);
    s->Add(top, 0, wxEXPAND | wxTOP, 6);
    s->Add(standardSheets, 0, wxTOP, 4);
    s->Add(fullFeature_, 0, wxTOP, 10);
    auto* ff = new wxFlexGridSizer(4, 4, 6);
    manufacturer_ = new wxTextCtrl(p, 1070, "", wxDefaultPosition, wxSize(180, -1), wxTE_READONLY);
    // The area text of the form factor page has the same id, 1014. Use the members layerCount_ and
    // area_ to reach the two, since FindWindow by id would find just one of them.
    layerCount_ = new wxTextCtrl(p, 1014, "", wxDefaultPosition, wxSize(60, -1), wxTE_READONLY);
    auto* layers = new wxButton(p, IdLayers, "Layers...");
    layers->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run([this] { logic_.technology.OnLayers(); }); });
    // Both lists are created empty, because fromLogic refills them from spacingItems and
    // widthItems at each refresh. The handlers index those same vectors, so an index means the
    // same entry in the list and in the logic.
    spacing_ = new wxChoice(p, IdSpacing);
    width_ = new wxChoice(p, IdWidth);
    spacing_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        run([this, i = e.GetSelection()] {
            if (i >= 0)
                logic_.technology.OnSpacing(logic_.technology.spacingItems[size_t(i)].data);
        });
    });
    width_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        run([this, i = e.GetSelection()] {
            if (i >= 0)
                logic_.technology.OnWidth(logic_.technology.widthItems[size_t(i)].data);
        });
    });
    ff->Add(new wxStaticText(p, wxID_ANY, "Manufacturer:"));
    ff->Add(manufacturer_);
    ff->Add(new wxStaticText(p, wxID_ANY, "Layers:"));
    auto* layerRow = new wxBoxSizer(wxHORIZONTAL);
    layerRow->Add(layerCount_);
    layerRow->Add(layers, 0, wxLEFT, 4);
    ff->Add(layerRow);
    ff->Add(new wxStaticText(p, wxID_ANY, "Min Trace Spacing:"));
    ff->Add(spacing_);
    ff->Add(new wxStaticText(p, wxID_ANY, "Min Trace Width:"));
    ff->Add(width_);
    s->Add(ff, 0, wxLEFT | wxTOP, 6);
    auto* links = new wxBoxSizer(wxHORIZONTAL);
    auto* specs = linkButton(p, IdFullFeatureSpecs, "View Data Sheets");
    auto* details = linkButton(p, IdDetails, "Details");
    specs->Bind(wxEVT_BUTTON,
                [this](wxCommandEvent&) { run([this] { logic_.technology.OnViewFullFeatureSpecs(); }); });
    details->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run([this] { logic_.technology.OnDetails(); }); });
    links->Add(specs);
    links->Add(details, 0, wxLEFT, 12);
    s->Add(links, 0, wxTOP, 4);
    p->SetSizer(s);
    return p;
}

// Copies the whole state of the logic into the controls, hidden pages included, so it can be
// called after any change without knowing what changed. It only reads the logic.
void WizardWindow::fromLogic() {
    // From here until the end, run and the DXF path handler ignore events, so setting a control
    // cannot come back as a change by the user.
    syncing_ = true;
    const WizardButtons& b = logic_.buttons();
    title_->SetLabel(text(logic_.title()));
    FindWindow(IdPrev)->Enable(b.prevEnabled);
    FindWindow(IdNext)->Show(b.nextShown);
    FindWindow(IdNext)->Enable(b.nextEnabled);
    FindWindow(wxID_OK)->Show(b.finishShown);
    for (int i = 0; i < 3; ++i)
        pages_[i]->Show(i == logic_.current());

    accept_->SetValue(logic_.welcome.accepted);

    // Turning on one radio button turns off the others in its group. Any type other than 1 or 2
    // shows as the wizard choice.
    const CFormFactorWzdPage& f = logic_.formFactor;
    (f.formFactorType == 1 ? formDxf_ : f.formFactorType == 2 ? formManual_ : formWizard_)->SetValue(true);
    // Written only when it differs, so that the caret does not jump while the user types a path.
    // ChangeValue, unlike SetValue, sends no text event.
    if (dxfPath_->GetValue().utf8_string() != f.dxfPath)
        dxfPath_->ChangeValue(text(f.dxfPath));
    dxfPath_->Enable(f.dxfEnabled);
    FindWindow(IdBrowse)->Enable(f.dxfEnabled);
    // These controls belong to the form factor wizard and are greyed out together when another way
    // of making the outline is chosen.
    for (wxWindow* w : std::initializer_list<wxWindow*>{technologyText_, units_, precision_, origin_, sizeX_,
                                                        sizeY_, holes_, area_, formPreview_})
        w->Enable(f.wizardEnabled);
    technologyText_->ChangeValue(text(f.technologyText));
    area_->SetLabel(text(f.areaText));
    limitNote_->SetLabel(text(f.limitNote));
    select(units_, CFormFactorWzdPage::unitItems(), logic_.data().units);
    select(precision_, CFormFactorWzdPage::precisionItems(), logic_.data().precision);
    select(origin_, CFormFactorWzdPage::originItems(), logic_.data().origin);
    sizeX_->showLogic();
    sizeY_->showLogic();
    for (int r = 0; r < 4; ++r) {
        const HoleRow& h = f.holeRows[size_t(r)];
        // An empty cell is how the check box renderer shows an unticked box, so "0" is not used
        // here.
        holes_->SetCellValue(r, 0, h.enabled ? "1" : "");
        holes_->SetCellValue(r, 1, text(h.location));
        holes_->SetCellValue(r, 2, text(h.x));
        holes_->SetCellValue(r, 3, text(h.y));
        holes_->SetCellValue(r, 4, text(h.diameter));
        // Each row has its own list of diameters, which can differ after a change of technology,
        // so the editor is made anew at every refresh.
        wxArrayString options;
        for (const std::string& d : h.diameters)
            options.Add(text(d));
        // The drill sizes the technology offers, and no other.
        holes_->SetCellEditor(r, 4, new wxGridCellChoiceEditor(options, false));
    }
    // Has to follow the filling of the cells, because the columns are fitted to the texts now in
    // them.
    fitColumns(*holes_, holeWidths);
    formPreview_->Refresh();

    const CPCBTechnologyWzdPage& t = logic_.technology;
    (t.standardChecked ? standard_ : fullFeature_)->SetValue(true);
    select(standardCombo_, CPCBTechnologyWzdPage::standardItems(), t.standardSelection);
    standardCombo_->Enable(t.standardEnabled);
    comparison_->Enable(t.standardEnabled);
    FindWindow(IdStandardSpecs)->Enable(t.standardEnabled);
    // The old rows go before the new ones are appended, so a shorter comparison leaves no stale
    // lines behind. On the first call the grid has no rows and there is nothing to delete.
    if (comparison_->GetNumberRows() > 0)
        comparison_->DeleteRows(0, comparison_->GetNumberRows());
    comparison_->AppendRows(int(t.comparison.size()));
    for (size_t r = 0; r < t.comparison.size(); ++r)
        for (int c = 0; c < 4; ++c)
            comparison_->SetCellValue(int(r), c, text(t.comparison[r][size_t(c)]));
    fitColumns(*comparison_, comparisonWidths);
    manufacturer_->ChangeValue(text(t.manufacturer));
    layerCount_->ChangeValue(text(t.layerCount));
    // The spacing and width lists are rebuilt with their items, not just reselected, because the
    // logic can offer other values than before.
    fillChoice(spacing_, t.spacingItems, t.spacingSelection);
    fillChoice(width_, t.widthItems, t.widthSelection);
    // The layers button and the two links have no members of their own, so they are looked up by
    // id. These ids must stay unique in the dialog.
    for (wxWindow* w :
         std::initializer_list<wxWindow*>{manufacturer_, layerCount_, FindWindow(IdLayers), spacing_, width_,
                                          FindWindow(IdFullFeatureSpecs), FindWindow(IdDetails)})
        w->Enable(t.fullFeatureEnabled);
    boardPreview_->Refresh();
    // Showing another page, hiding a button or changing a label alters the sizes the sizers need,
    // and the window does not rearrange itself for that.
    Layout();
    // Must be reached on every way out of this method. A return before this line would leave run
    // dropping all later changes, and the dialog would stop responding to its fields.
    syncing_ = false;
}

} // namespace boardwizard::wxui
