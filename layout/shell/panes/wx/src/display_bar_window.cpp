/*
 * Shows the display bar: a toolbar, the layer and colour grids on two tabs, an overview miniature
 * and a zoom slider, all over one `CDisplayBar` that holds the state. Clicks, commands and slider
 * moves go to the bar. The bar answers through `WxDisplayBarHost`, whose callbacks the window sets
 * once its controls exist and clears in its destructor. `fromLogic` then refills both grids from
 * the bar, so the controls follow the bar's state.
 */
#include "pcb/panes/wx/display_bar_window.h"

#include "platform/message_box.h"
#include "platform/ui/dialog_toolbar.h"
#include "platform/ui/grid_rows.h"
#include "pcb/dialogs/wx/colour_palette_window.h"
#include "pcb/settings/wx/world_view_window.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

namespace pcb::panes::wxui {

namespace db = displaybar;
namespace pui = platform::ui;

namespace {

// Used as column indices, so the order must match the table of headings in `makeGrid`.
enum Column { ShowColumn, NameColumn, ColourColumn };

// Red sits in the lowest byte: 0x336699 gives red 0x99 (153), green 0x66 (102) and blue 0x33 (51).
// The top byte is ignored.
wxColour toColour(uint32_t rgb) {
    return wxColour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

pui::ToolButton button(int command) {
    const std::string text = displayBarCommandText(command);
    return {command, text, text, {}};
}

// Starts without rows; `fillGrid` adds them. The parent owns the grid.
wxGrid* makeGrid(wxWindow* parent, int id) {
    auto* grid = new wxGrid(parent, id);
    grid->CreateGrid(0, 3, wxGrid::wxGridSelectRows);
    // The three columns of both grids: "Show" 40 pixels, "Name" 156, "Color" 40.
    const std::pair<const char*, int> columns[] = {{"Show", 40}, {"Name", 156}, {"Color", 40}};
    for (int c = 0; c < 3; ++c) {
        grid->SetColLabelValue(c, columns[c].first);
        grid->SetColSize(c, columns[c].second);
    }
    grid->SetRowLabelSize(0);
    grid->SetColLabelSize(20);
    // Cells are changed by clicks that go through `onGridClick`, not by typing into the grid.
    grid->EnableEditing(false);
    grid->EnableDragRowSize(false);
    grid->DisableDragGridSize();
    return grid;
}

} // namespace

// ---- the overview ----

namespace {

// The overview's miniature: the board as the layout engine draws it, into the bitmap of the
// world the overview shows; the frame and its drags are the overview's own.
wxBitmap overviewMiniature(CDisplayBar& bar, const settings::WorldArea& world, int width, int height) {
    // `world` is only checked here. For an area or a bitmap without extent the answer is an
    // invalid bitmap instead of a call to the bar.
    if (width < 1 || height < 1 || world.width <= 0 || world.height <= 0)
        return wxBitmap();
    const OverviewImage drawn = bar.miniature(width, height);
    if (drawn.pixels.empty())
        return wxBitmap();
    // The size is the one the bar drew, not the one asked for. `false` skips clearing the image
    // because the loop overwrites it, which relies on `pixels` holding exactly width * height
    // entries, row after row.
    wxImage image(drawn.width, drawn.height, false);
    unsigned char* rgb = image.GetData();
    for (const uint32_t p : drawn.pixels) {
        *rgb++ = uint8_t(p & 0xff);
        *rgb++ = uint8_t((p >> 8) & 0xff);
        *rgb++ = uint8_t((p >> 16) & 0xff);
    }
    return wxBitmap(image);
}

// Turns the picture's edges into a centre and a size, with y growing upwards. Left 0, right 1000,
// bottom -200 and top 600 give 1000 by 800 around (500, 200). An empty or reversed picture gives
// the default area, on which `valid` is not set here.
settings::WorldArea overviewWorld(CDisplayBar& bar) {
    const OverviewPicture& p = bar.overview();
    settings::WorldArea w;
    if (p.empty || p.world.right <= p.world.left || p.world.top <= p.world.bottom)
        return w;
    w.width = p.world.right - p.world.left;
    w.height = p.world.top - p.world.bottom;
    // Added in 64 bits: edges of 2000000000 and 2100000000 sum to more than 32 bits hold, while
    // their middle, 2050000000, fits again.
    w.centreX = int32_t((int64_t(p.world.left) + p.world.right) / 2);
    w.centreY = int32_t((int64_t(p.world.bottom) + p.world.top) / 2);
    w.valid = true;
    return w;
}

// The three callbacks keep `bar` by reference, so they may run only while it exists. They ask it
// anew at each call, so the window needs no copy of the view.
settings::wxui::WorldViewWindow* makeOverview(wxWindow* parent, CDisplayBar& bar) {
    settings::wxui::WorldViewWindow::Source source;
    source.visible = [&bar] {
        settings::VisibleWindow v;
        // While the bar has no view, the default window is returned. Note the order of the fields:
        // left, right, bottom, top.
        if (const std::optional<OverviewBox>& b = bar.overview().view)
            v = {b->left, b->right, b->bottom, b->top};
        return v;
    };
    source.render = [&bar](const settings::WorldArea& world, int width, int height) {
        return overviewMiniature(bar, world, width, height);
    };
    source.zoomTo = [&bar](const settings::ZoomRequest& z) { bar.zoomViewTo(z.centreX, z.centreY, z.width, z.height); };
    auto* window = new settings::wxui::WorldViewWindow(parent, std::move(source));
    window->SetMinSize({150, 50});
    // Gives the new window its first world; later ones come through the host's `onOverview`.
    window->invalidateBoard(overviewWorld(bar));
    return window;
}

} // namespace

// ---- the host ----

bool WxDisplayBarHost::runAddColourRule(AddColourRuleDialog& dialog) {
    // Returns true only when OK was pressed and `dialog` had no refusal. Choices are written into
    // `dialog` as they are made, so after Cancel it may differ from what the caller passed in.
    wxDialog box(parent_, wxID_ANY, "Add Object Color");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    auto* kinds = new wxChoice(&box, idAddColourKind);
    for (const auto& k : dialog.kinds)
        kinds->Append(wxString::FromUTF8(k.text));
    kinds->SetSelection(dialog.kind);
    auto* layers = new wxChoice(&box, idAddColourLayer);
    for (const auto& l : dialog.layers)
        layers->Append(wxString::FromUTF8(l.text));
    layers->SetSelection(dialog.layer);
    // The colour is chosen from the program's palette, as the bar's colour cells choose theirs.
    auto* picker = new wxButton(&box, idAddColourPicker, "Color...");
    picker->SetBackgroundColour(toColour(dialog.colour));
    // The handlers capture locals by reference, which holds because `ShowModal` returns before
    // those locals end.
    picker->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        // Without a chosen colour both the rule and the button keep the old one.
        if (const std::optional<uint32_t> chosen = chooseColour(dialog.colour)) {
            dialog.colour = *chosen;
            picker->SetBackgroundColour(toColour(*chosen));
            picker->Refresh();
        }
    });
    grid->Add(new wxStaticText(&box, wxID_ANY, "Object:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(kinds, 1, wxEXPAND);
    grid->Add(new wxStaticText(&box, wxID_ANY, "Layer:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(layers, 1, wxEXPAND);
    grid->Add(new wxStaticText(&box, wxID_ANY, "Color:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(picker);
    auto* explanation = new wxStaticText(&box, wxID_ANY, AddColourRuleDialog::explanation);
    explanation->Wrap(box.FromDIP(360));
    sizer->Add(explanation, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxStaticLine(&box), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
    sizer->Add(box.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    box.SetSizerAndFit(sizer);
    const auto toLogic = [&] {
        dialog.kind = kinds->GetSelection();
        dialog.layer = layers->GetSelection();
    };
    const auto fromLogic = [&] {
        // The list reports -1 when nothing is selected, so the index is checked before use. The
        // layer list is enabled only for a kind that is set per layer.
        const bool perLayer = dialog.kind >= 0 && size_t(dialog.kind) < dialog.kinds.size() &&
                              dialog.kinds[size_t(dialog.kind)].perLayer;
        layers->Enable(perLayer);
    };
    // The kind must reach `dialog` first, since `fromLogic` reads it from there to enable or
    // disable the layer list.
    kinds->Bind(wxEVT_CHOICE, [&](wxCommandEvent&) {
        toLogic();
        fromLogic();
    });
    // Button events travel up from the children, so this sees OK and Cancel. The colour button's
    // handler does not skip its event, so that one stops there. Cancel is skipped on to the
    // toolkit, which closes the box.
    box.Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        if (e.GetId() != wxID_OK) {
            e.Skip();
            return;
        }
        // The choices are copied first so that the refusal judges what the box shows now.
        // Returning without `Skip` after the message keeps the box open for a correction.
        toLogic();
        if (const std::string refusal = dialog.refusal(); !refusal.empty()) {
            platform::MessageBoxRequest r;
            r.text = refusal;
            r.caption = "Add Object Color";
            r.icon = platform::MbIcon::Error;
            platform::messageBox(r);
            return;
        }
        box.EndModal(wxID_OK);
    });
    fromLogic();
    // Queued so that it runs inside the modal loop started below.
    if (whileShown)
        box.CallAfter([this, &box] { whileShown(box); });
    return box.ShowModal() == wxID_OK;
}

std::optional<uint32_t> WxDisplayBarHost::chooseColour(uint32_t colour) {
    // When set, this function replaces the palette altogether, and its answer counts even when it
    // is no colour.
    if (chooseColourAnswer)
        return chooseColourAnswer(colour);
    // The program's palette under the pointer, as the rules' colour cells offer it.
    return dialogs::wxui::choosePaletteColour(parent_, wxGetMousePosition(), colour);
}

void WxDisplayBarHost::gridsReloaded() {
    // The host is handed to the bar before the window sets its callbacks, and the destructor
    // clears them again, so a notice may find none. The same check guards the two methods below.
    if (onReload)
        onReload();
}

void WxDisplayBarHost::overviewInvalidated() {
    if (onOverview)
        onOverview();
}

void WxDisplayBarHost::sliderMoved(int position) {
    if (onSlider)
        onSlider(position);
}

// ---- the window ----

DisplayBarWindow::DisplayBarWindow(wxWindow* parent, CMainFrame& frame)
    : wxPanel(parent, wxID_ANY), host_(this), bar_(std::make_unique<CDisplayBar>(frame, host_)) {
    const std::vector<pui::MenuEntry> options = {
        {db::ShowAll, displayBarCommandText(db::ShowAll), false, false, true, {}},
        {db::ShowNone, displayBarCommandText(db::ShowNone), false, false, true, {}},
        {0, "", false, false, true, {}},
        {db::ConcealUnused, displayBarCommandText(db::ConcealUnused), true, false, true, {}},
        {db::ConcealNonPcb, displayBarCommandText(db::ConcealNonPcb), true, false, true, {}}};
    pui::ToolButton list = button(db::ListOptions);
    list.dropDown = options;
    toolbar_ = new pui::DialogToolBar(
        this, idDisplayToolbar,
        {button(db::AddColor), button(db::DeleteColor), button(db::LoadScheme), button(db::SaveScheme), list},
        [this](int command) -> std::optional<pui::ButtonState> {
            const CommandState s = bar_->commandState(command);
            return pui::ButtonState{s.enabled, s.checked};
        },
        [this](int command) {
            // Rows can also be selected without a cell click, for example from the keyboard, and
            // then `onGridClick` has not told the bar. The grid's present selection is therefore
            // handed over just before the deletion.
            if (command == db::DeleteColor) {
                std::vector<int> rows;
                for (const int r : colourGrid_->GetSelectedRows())
                    rows.push_back(r);
                bar_->setColourRowsSelected(rows);
            }
            bar_->runCommand(command);
        });

    tabs_ = new wxNotebook(this, idDisplayTabs, wxDefaultPosition, {128, 128}, wxNB_BOTTOM);
    // Never squeezed below its tabs, which the toolkit cannot draw in less.
    tabs_->SetMinSize({128, 96});
    layerGrid_ = makeGrid(tabs_, idLayerGrid);
    colourGrid_ = makeGrid(tabs_, idColourGrid);
    tabs_->AddPage(layerGrid_, "Layers");
    tabs_->AddPage(colourGrid_, "Other");
    tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        // Page 1 is "Other" because of the order of the `AddPage` calls above; changing that order
        // means changing this test.
        bar_->setActiveTab(e.GetSelection() == 1 ? CDisplayBar::Tab::Other : CDisplayBar::Tab::Layers);
        toolbar_->refreshStates();
        e.Skip();
    });
    for (auto [grid, layers] : {std::pair{layerGrid_, true}, std::pair{colourGrid_, false}})
        grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this, grid = grid, layers = layers](wxGridEvent& e) {
            // A Show box or a colour of a selected row edits the whole selection: the grid keeps
            // it (its own click would make the clicked row the only one).
            const std::vector<int> chosen = pui::selectedGridRows(*grid);
            const bool inSelection = std::find(chosen.begin(), chosen.end(), e.GetRow()) != chosen.end();
            // With rows 2 to 4 selected, a plain click on the Show box of row 3 gives true: the
            // event is not skipped and all three rows stay selected. A click on its name, or with
            // Ctrl or Shift held, gives false and the grid selects as usual.
            const bool keep = e.GetCol() != NameColumn && inSelection && !e.ControlDown() && !e.ShiftDown();
            onGridClick(*grid, layers, e.GetRow(), e.GetCol(), keep);
            if (!keep)
                e.Skip();
        });

    overview_ = makeOverview(this, *bar_);
    auto* zoomIn = new wxButton(this, db::ZoomIn, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* zoomOut = new wxButton(this, db::ZoomOut, "-", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    zoomIn->SetToolTip(wxString::FromUTF8(displayBarCommandText(db::ZoomIn)));
    zoomOut->SetToolTip(wxString::FromUTF8(displayBarCommandText(db::ZoomOut)));
    // The range ends at `ZoomSliderPositions - 1` because positions count from 0.
    slider_ = new wxSlider(this, idZoomSlider, bar_->sliderPosition(), 0, ZoomSliderPositions - 1,
                           wxDefaultPosition, {28, 120}, wxSL_VERTICAL);
    zoomIn->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { bar_->runCommand(db::ZoomIn); });
    zoomOut->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { bar_->runCommand(db::ZoomOut); });
    // Dragging and letting go are reported with different codes, so the bar can tell a passing
    // position from the final one.
    slider_->Bind(wxEVT_SCROLL_THUMBTRACK,
                  [this](wxScrollEvent& e) { bar_->sliderScrolled(db::ThumbTrack, e.GetPosition()); });
    slider_->Bind(wxEVT_SCROLL_THUMBRELEASE,
                  [this](wxScrollEvent& e) { bar_->sliderScrolled(db::ThumbPosition, e.GetPosition()); });
    // Line and page steps zoom nothing: the slider goes back to the view's zoom.
    for (const auto type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                            wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
        slider_->Bind(type, [this](wxScrollEvent&) {
            // Put off until the slider has finished with the event, so that its own step does not
            // override the restored position.
            CallAfter([this] { slider_->SetValue(bar_->sliderPosition()); });
        });

    auto* zoom = new wxBoxSizer(wxVERTICAL);
    zoom->Add(zoomIn, 0, wxALIGN_CENTER_HORIZONTAL);
    zoom->Add(slider_, 1, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 2);
    zoom->Add(zoomOut, 0, wxALIGN_CENTER_HORIZONTAL);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(overview_, 1, wxEXPAND | wxALL, 2);
    bottom->Add(zoom, 0, wxEXPAND | wxLEFT, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(toolbar_, 0, wxEXPAND);
    sizer->Add(tabs_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 4);
    // Keeps the overview and zoom row at least 150 pixels high; -1 leaves the width to the sizer.
    sizer->SetItemMinSize(bottom, {-1, 150});
    SetSizer(sizer);

    // Set only now because the callbacks use the grids, the toolbar, the slider and the overview
    // created above.
    host_.onReload = [this] { fromLogic(); };
    // A new picture of the board (or of the view's place on it): the miniature is drawn again.
    host_.onOverview = [this] { overview_->invalidateBoard(overviewWorld(*bar_)); };
    host_.onSlider = [this](int position) {
        // Leaves the slider alone when it already stands there, as it does when the move came from
        // the user.
        if (slider_->GetValue() != position)
            slider_->SetValue(position);
    };
    // The current layer is picked up whenever the program is idle. The grids are refilled only if
    // the selected row changed, since a refill on each idle event would rebuild all rows again and
    // again.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        const int before = bar_->selectedLayerRow();
        bar_->syncCurrentLayer(layerGrid_->IsCellEditControlShown());
        if (bar_->selectedLayerRow() != before)
            fromLogic();
        e.Skip();
    });
    // The bar brings its rows up to date first, then the controls are filled from them.
    bar_->refresh(false);
    fromLogic();
}

DisplayBarWindow::~DisplayBarWindow() {
    // The callbacks capture this window, so they are dropped before its members and controls go
    // away.
    host_.onReload = nullptr;
    host_.onOverview = nullptr;
    host_.onSlider = nullptr;
}

wxWindow* DisplayBarWindow::overview() const {
    return overview_;
}

// Replaces all rows of one grid from the bar. Deleting the old rows also drops their selection,
// which is set again at the end from the bar's own record. The batch holds back repainting until
// then.
void DisplayBarWindow::fillGrid(wxGrid& grid, bool layers) {
    const size_t n = layers ? bar_->layerRows().size() : bar_->colourRows().size();
    grid.BeginBatch();
    if (grid.GetNumberRows() > 0)
        grid.DeleteRows(0, grid.GetNumberRows());
    grid.AppendRows(int(n));
    for (size_t r = 0; r < n; ++r) {
        const bool shown = layers ? bar_->layerRows()[r].shown : bar_->colourRows()[r].shown;
        const std::string& name = layers ? bar_->layerRows()[r].name : bar_->colourRows()[r].name;
        const uint32_t colour = layers ? bar_->layerRows()[r].colour : bar_->colourRows()[r].colour;
        const int row = int(r);
        // The grid takes over the renderer. It draws "1" as a ticked box and an empty value as an
        // unticked one.
        grid.SetCellRenderer(row, ShowColumn, new wxGridCellBoolRenderer);
        grid.SetCellAlignment(row, ShowColumn, wxALIGN_CENTRE, wxALIGN_CENTRE);
        grid.SetCellValue(row, ShowColumn, shown ? "1" : "");
        grid.SetCellValue(row, NameColumn, wxString::FromUTF8(name));
        grid.SetCellBackgroundColour(row, ColourColumn, toColour(colour));
    }
    // Row numbers outside the new list are passed over. `true` adds each row to the selection
    // instead of replacing the previous one.
    if (layers)
        for (const int r : bar_->selectedLayerRows())
            if (r >= 0 && size_t(r) < n)
                grid.SelectRow(r, true);
    if (!layers)
        for (const int r : bar_->selectedColourRows())
            if (r >= 0 && size_t(r) < n)
                grid.SelectRow(r, true);
    grid.EndBatch();
}

void DisplayBarWindow::fromLogic() {
    // Filling the grids can lead the bar or the controls back here; the nested call returns at
    // once, so the rows are not rebuilt halfway through a fill.
    if (syncing_)
        return;
    syncing_ = true;
    fillGrid(*layerGrid_, true);
    fillGrid(*colourGrid_, false);
    if (slider_->GetValue() != bar_->sliderPosition())
        slider_->SetValue(bar_->sliderPosition());
    toolbar_->refreshStates();
    overview_->Refresh();
    syncing_ = false;
}

// `inSelection` receives the caller's `keep`: true means that the click edits the selection as it
// stands, so the bar's selection is not set again.
void DisplayBarWindow::onGridClick(wxGrid& grid, bool layers, int row, int col, bool inSelection) {
    const int rows = int(layers ? bar_->layerRows().size() : bar_->colourRows().size());
    if (row < 0 || row >= rows)
        return;
    // The clicked cell acts after the grid has taken the click (and changed its selection).
    CallAfter([this, &grid, layers, row, col, inSelection] {
        // Read inside the queued call, when the grid's selection already includes the click. If
        // the grid reports none, the clicked row stands for it.
        std::vector<int> chosen = pui::selectedGridRows(grid);
        if (chosen.empty())
            chosen = {row};
        if (layers) {
            // A hidden layer whose name or colour is clicked is shown as it is chosen, so that it
            // stays current and the colour picked for it can be seen.
            if (!inSelection)
                bar_->selectLayerRows(chosen, row, col == NameColumn || col == ColourColumn);
            // For this column `selectLayerRows` was told not to show the layer. Had it done so, a
            // hidden layer would be shown there and hidden again by this toggle.
            if (col == ShowColumn)
                bar_->setLayerShown(row, !bar_->layerRows()[size_t(row)].shown);
            else if (col == ColourColumn)
                bar_->pickLayerColour(row);
        } else {
            // The rules have no current row, so only the set of chosen rows is passed on.
            if (!inSelection)
                bar_->setColourRowsSelected(chosen);
            if (col == ShowColumn)
                bar_->setColourShown(row, !bar_->colourRows()[size_t(row)].shown);
            else if (col == ColourColumn)
                bar_->pickRuleColour(row);
            else if (chosen.size() == 1)
                bar_->colourNameClicked(row); // a hidden rule's name shows it
            else
                return; // rows chosen for Delete Object Color: nothing to reload
        }
        // Shows the result in both grids, the toolbar and the slider.
        fromLogic();
    });
}

// Fills a docking place with a new display bar. The window is a child of `place`, which destroys
// it, so the caller must not delete the returned pointer. Without a place the result is null.
DisplayBarWindow* createDisplayBar(wxWindow* place, CMainFrame& frame) {
    if (!place)
        return nullptr;
    // The search covers the children of `place` at any depth. The label goes first so that it does
    // not lie under the bar.
    if (wxWindow* label = wxWindow::FindWindowByName("placeholder", place))
        label->Destroy();
    auto* window = new DisplayBarWindow(place, frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    place->SetSizer(sizer);
    // Sizes the bar at once, since the place may already have its final size and get no further
    // size event.
    place->Layout();
    return window;
}

} // namespace pcb::panes::wxui
