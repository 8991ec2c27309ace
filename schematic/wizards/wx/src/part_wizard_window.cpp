/*
 * Builds the window's controls and connects them to one `pins` model, which four tables, one per
 * side, share. A button that works on pins passes the active side, with the selected rows where it
 * needs them, to the model and, if the model changed, reloads the grids, the start fields and the
 * preview. The selection travels the other way: it is read from the grids into the tables before
 * it is used. Create Part closes the window only when the model reports success, and a delivery,
 * if given, carries the result back to the caller.
 */
#include "capture/wizards/wx/part_wizard_window.h"

#include "capture/dialogs/edit_grid_window.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/select_list.h"
#include "capture/error_reporter.h"
#include "capture/string_table.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/wx/wizard_pictures.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace capture {

namespace {

// Tabs in the order of the window, with the side each shows.
constexpr int kTabSides[4] = {pinside::left, pinside::right, pinside::top, pinside::bottom};
// Runs parallel to kTabSides: the same index gives a tab's title, its side, its table and its
// grid, so a change of order must be made in both arrays.
constexpr const char* kTabTitles[4] = {"Left Side", "Right Side", "Top Side", "Bottom Side"};
constexpr int kPreviewSize = 220;

// Adds a caption and a text field to the row and returns the field, which belongs to its wx
// parent. Fields inside a group must be given the group's static box as parent, not the dialog.
wxTextCtrl* labelled(wxWindow* parent, wxSizer* row, const char* label, const char* value, int width, int id = wxID_ANY) {
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    auto* field = new wxTextCtrl(parent, id, value, wxDefaultPosition, wxSize(width, -1));
    row->Add(field, 0, wxRIGHT, 8);
    return field;
}

// A null label adds no caption. The first item is selected when there is one; an empty list stays
// without a selection, which chooseShape later recognises by a negative index.
wxChoice* choiceOf(wxWindow* parent, wxSizer* row, const char* label, int id, const std::vector<std::string>& items) {
    if (label)
        row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    auto* choice = new wxChoice(parent, id);
    for (const std::string& item : items)
        choice->Append(wxString::FromUTF8(item));
    if (!items.empty())
        choice->SetSelection(0);
    row->Add(choice, 0, wxRIGHT, 8);
    return choice;
}

void button(wxWindow* parent, wxSizer* row, int id, const char* text) {
    row->Add(new wxButton(parent, id, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxRIGHT, 3);
}

// String ids of the import list's prompt and caption; their texts are registered by the Import
// Part handler before the list is made.
constexpr int kImportPrompt = 29442;
constexpr int kImportCaption = 29443;

} // namespace

// Lays the window out from top to bottom, then loads the shapes, and binds the handlers last. The
// delivery is kept as a plain pointer and not owned, so it must live as long as the window does.
PartWizardWindow::PartWizardWindow(wxWindow* parent, partWizardDelivery* delivery)
    : wxDialog(parent, wxID_ANY, "Part Wizard", wxDefaultPosition, wxSize(1000, 640),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      delivery_(delivery) {
    namespace id = partwizid;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* names = new wxBoxSizer(wxHORIZONTAL);
    name_ = labelled(this, names, "Part Name:", "", 160, 1391);
    description_ = labelled(this, names, "Description:", "", 380, 1392);
    top->Add(names, 0, wxALL, 4);

    // The body's shape and the part to start from.
    auto* shape = new wxStaticBoxSizer(wxHORIZONTAL, this, "Part Shape");
    const char* shapeNames[3] = {"Rectangle", "Square", "Other"};
    // The three ids are consecutive, so the radio handler can turn an id back into an index: 1394
    // - 1393 = 1, Square. Only the first button carries wxRB_GROUP, which makes the three exclude
    // each other.
    for (int i = 0; i < 3; ++i) {
        shapeRadios_[static_cast<size_t>(i)] = new wxRadioButton(shape->GetStaticBox(), id::rectangle + i, shapeNames[i],
                                                                 wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        shape->Add(shapeRadios_[static_cast<size_t>(i)], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    }
    // Starts empty and disabled. The names are appended once the shapes library has loaded, and
    // the list is opened by choosing Other or by importing a part.
    shapes_ = choiceOf(shape->GetStaticBox(), shape, nullptr, id::shapes, {});
    shapes_->SetMinSize(wxSize(160, -1));
    shapes_->Enable(false);
    shape->AddStretchSpacer();
    button(shape->GetStaticBox(), shape, id::importPart, "Import Part...");
    top->Add(shape, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    // New pins: their kind and the auto sequence.
    auto* defaults = new wxStaticBoxSizer(wxVERTICAL, this, "Pins");
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    wxWindow* box = defaults->GetStaticBox();
    newShape_ = choiceOf(box, kinds, "Type:", id::newShape, partPinTypeTexts());
    newErc_ = choiceOf(box, kinds, "ERC:", id::newErc, partErcTexts());
    newHidden_ = choiceOf(box, kinds, "Visibility:", id::newHidden, {"Visible", "Hidden"});
    globalNet_ = labelled(box, kinds, "Global Net:", "", 100, id::newNet);
    defaults->Add(kinds, 0, wxBOTTOM, 4);
    auto* sequence = new wxBoxSizer(wxHORIZONTAL);
    startPin_ = labelled(box, sequence, "Start Pin as:", "1", 60, 1415);
    numberStep_ = choiceOf(box, sequence, "and:", id::numberStep, {"Increase", "Decrease"});
    startName_ = labelled(box, sequence, "Start Name as:", "1", 90, 1416);
    nameStep_ = choiceOf(box, sequence, "and:", id::nameStep, {"Increase", "Decrease"});
    count_ = labelled(box, sequence, "Pins:", "1", 40);
    defaults->Add(sequence, 0, wxBOTTOM, 4);
    auto* rows = new wxBoxSizer(wxHORIZONTAL);
    button(box, rows, id::add, "Add Pins");
    button(box, rows, id::skip, "Skip");
    button(box, rows, id::remove, "Delete");
    button(box, rows, id::copy, "Copy");
    button(box, rows, id::paste, "Paste");
    button(box, rows, id::up, "Up");
    button(box, rows, id::down, "Down");
    rows->Add(new wxStaticText(box, wxID_ANY, "Move Side:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    button(box, rows, id::sidePrevious, "<");
    button(box, rows, id::sideNext, ">");
    button(box, rows, id::pasteTable, "Paste Table");
    defaults->Add(rows, 0);
    top->Add(defaults, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    // The grids beside the preview.
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    tabs_ = new wxNotebook(this, wxID_ANY);
    for (size_t i = 0; i < 4; ++i) {
        // All four tables refer to the same `pins`, each for its own side, so a pin moved to
        // another side shows up there after a reload without being copied between tables.
        tables_[i] = std::make_unique<partPinTable>(pins, kTabSides[i]);
        multilineEditGrid rules;
        rules.multipleRows = true;
        rules.numericColumns = {0};
        auto* page = new wxPanel(tabs_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        grids_[i] = new wxui::EditGridWindow(page, *tables_[i], rules);
        const int widths[] = {50, 110, 120, 110, 55, 90};
        for (int c = 0; c < 6; ++c)
            grids_[i]->SetColSize(c, widths[c]);
        sizer->Add(grids_[i], 1, wxEXPAND);
        page->SetSizer(sizer);
        tabs_->AddPage(page, kTabTitles[i]);
        grids_[i]->Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent& e) {
            takeSelection();
            e.Skip();
        });
        // wxGrid sends this event when the cell is about to become current, so the selection is
        // read after the event has been handled; read at once, it could still be the old one. Skip
        // lets the grid carry on with its own handling.
        grids_[i]->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
            CallAfter([this] { takeSelection(); });
            e.Skip();
        });
        // The preview is redrawn once the grid has finished with the edit, not in the middle of
        // its event.
        grids_[i]->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
            CallAfter([this] { refreshPreview(); });
            e.Skip();
        });
    }
    middle->Add(tabs_, 1, wxEXPAND | wxRIGHT, 6);
    auto* previewBox = new wxStaticBoxSizer(wxVERTICAL, this, "Preview");
    preview_ = new wxStaticBitmap(previewBox->GetStaticBox(), id::preview,
                                  wizardSymbolBitmap(nullptr, kPreviewSize, kPreviewSize), wxDefaultPosition,
                                  wxSize(kPreviewSize, kPreviewSize));
    previewBox->Add(preview_, 0, wxALL, 2);
    middle->Add(previewBox, 0);
    top->Add(middle, 1, wxEXPAND | wxALL, 4);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    library_ = labelled(this, bottom, "Library:", "", 330, id::library);
    // The proposal is UTF-8 and is decoded here, since `labelled` takes its starting value as a
    // plain C string.
    library_->SetValue(wxString::FromUTF8(partWizardProposedLibrary()));
    button(this, bottom, id::browse, "Browse...");
    startPackage_ = new wxCheckBox(this, id::startPackage, "Start Package Definition upon completion");
    bottom->Add(startPackage_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    bottom->AddStretchSpacer();
    bottom->Add(new wxButton(this, wxID_OK, "Create Part"), 0, wxRIGHT, 4);
    bottom->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(bottom, 0, wxEXPAND | wxALL, 6);
    SetSizer(top);

    // The shapes library: its message when it is missing; "Other" then has nothing to offer.
    if (pins.loadShapes() == 0)
        for (const std::string& n : pins.shapeNames())
            shapes_->Append(wxString::FromUTF8(n));

    // The id range takes in all three radio buttons, and the difference is the shape's number: 0,
    // 1 or 2.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) { chooseShape(e.GetId() - partwizid::rectangle); },
         id::rectangle, id::other);
    // Picking a name in the list counts as choosing Other again, which passes the new name to the
    // model.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { chooseShape(2); }, id::shapes);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { addPins(); }, id::add);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { addGap(); }, id::skip);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { deleteSelected(); }, id::remove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { copySelected(); }, id::copy);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pasteCopied(); }, id::paste);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { moveSelected(true); }, id::up);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { moveSelected(false); }, id::down);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { moveSelectedToSide(false); }, id::sidePrevious);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { moveSelectedToSide(true); }, id::sideNext);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { browseLibrary(); }, id::browse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The static initializer runs on the first press only, so the two texts are added once
        // however often the button is used. It must come before the list is made with their ids.
        static const bool registered = [] {
            static constexpr resString texts[] = {{kImportPrompt, "Start from the part:"},
                                                  {kImportCaption, "Import Symbol"}};
            addResStrings(texts);
            return true;
        }();
        (void)registered;
        // An installed chooser replaces the list entirely: when it returns null, nothing is
        // imported and the list is not shown either.
        if (partWizardImportChooser()) {
            if (const symdef* chosen = partWizardImportChooser()())
                importPart(*chosen);
            return;
        }
        mgrSelectList list(kImportPrompt, kImportCaption);
        // Only the first result is imported; OK with nothing chosen leaves the part as it is.
        if (list.runList(nullptr, importablePartNames()) == dlgid::ok && !list.results().empty())
            importPart(list.results().front());
    }, id::importPart);
    // A clipboard that can't be opened or holds no text leaves `text` empty, and pasteTable is
    // still called with it. A successful Open is matched by Close, so that other programs can use
    // the clipboard again.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        std::string text;
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText().utf8_string();
            wxTheClipboard->Close();
        }
        pasteTable(text);
    }, id::pasteTable);
    // A nonzero result keeps the window open with its entries in place. The event is not skipped,
    // so wxDialog's own OK handling doesn't close the window regardless.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (createPart() == 0)
            EndModal(wxID_OK);
    }, wxID_OK);
    refreshPreview();
}

PartWizardWindow::~PartWizardWindow() = default;

// With no tab selected, wx reports a negative page and the left side is taken.
int PartWizardWindow::activeSide() const {
    const int page = tabs_->GetSelection();
    return page >= 0 && page < 4 ? kTabSides[page] : pinside::left;
}

// The reverse of kTabSides: the right side gives tab 1. A side that is not in the array gives tab
// 0.
int PartWizardWindow::tabOfSide(int side) const {
    for (int i = 0; i < 4; ++i)
        if (kTabSides[i] == side)
            return i;
    return 0;
}

// Replaces the selected rows of all four tables, not just the active one. The grid speaks of rows
// as shown, so each is translated to the model's row before it is stored.
void PartWizardWindow::takeSelection() {
    for (size_t i = 0; i < 4; ++i) {
        std::vector<int> rows;
        for (int shown : grids_[i]->GetSelectedRows())
            rows.push_back(grids_[i]->modelRow(shown));
        tables_[i]->selectedRows = rows;
    }
}

// The selection is read afresh from the grids, so a deferred event that hasn't run yet can't leave
// it out of date. That writes to the tables, hence the const_cast.
std::vector<int> PartWizardWindow::selectedRows() const {
    const_cast<PartWizardWindow*>(this)->takeSelection();
    return tables_[static_cast<size_t>(tabOfSide(activeSide()))]->selectedRows;
}

// The first row replaces the selection and the others are added to it: for rows 2 and 5, 2 is
// selected alone and 5 joins it. An empty list leaves nothing selected. The tables are brought up
// to date at the end.
void PartWizardWindow::selectRows(const std::vector<int>& rows) {
    wxui::EditGridWindow* g = grids_[static_cast<size_t>(tabOfSide(activeSide()))];
    g->ClearSelection();
    for (size_t i = 0; i < rows.size(); ++i)
        g->SelectRow(rows[i], i > 0);
    takeSelection();
}

// Copies the entry fields into the model; addPins and pasteCopied call it first so that they work
// with what is on screen. Index 1 is Decrease or Hidden, so a choice without a selection means
// increasing and visible. A type or ERC text without a letter falls back to 'n' or 'x'.
void PartWizardWindow::takeDefaults() {
    pins.startNumber = startPin_->GetValue().utf8_string();
    pins.startName = startName_->GetValue().utf8_string();
    pins.numberIncrease = numberStep_->GetSelection() != 1;
    pins.nameIncrease = nameStep_->GetSelection() != 1;
    const char shape = partPinTypeLetter(newShape_->GetStringSelection().utf8_string());
    const char erc = partErcLetter(newErc_->GetStringSelection().utf8_string());
    pins.defaults.shape = shape ? shape : 'n';
    pins.defaults.erc = erc ? erc : 'x';
    pins.defaults.hidden = newHidden_->GetSelection() == 1;
    pins.defaults.globalNet = globalNet_->GetValue().utf8_string();
}

// Until the model has a body, a null symbol is passed and the picture is blank.
void PartWizardWindow::refreshPreview() {
    preview_->SetBitmap(wizardSymbolBitmap(pins.hasBody ? pins.state.symbol.get() : nullptr, kPreviewSize,
                                           kPreviewSize));
}

// Shows the model's state after a change. The start fields are written back too, so the next
// takeDefaults reads what the model left there. ChangeValue sets the text without sending a text
// event.
void PartWizardWindow::reload() {
    for (wxui::EditGridWindow* g : grids_)
        g->reload();
    startPin_->ChangeValue(wxString::FromUTF8(pins.startNumber));
    startName_->ChangeValue(wxString::FromUTF8(pins.startName));
    refreshPreview();
}

// The radio buttons are set here as well, so a call from code or from the shapes list leaves them
// matching the shape. Other without a selected name takes the first in the list; if the list is
// empty, the model gets an empty name.
void PartWizardWindow::chooseShape(int shape) {
    for (int i = 0; i < 3; ++i)
        shapeRadios_[static_cast<size_t>(i)]->SetValue(i == shape);
    shapes_->Enable(shape == symshape::other);
    if (shape == symshape::other && shapes_->GetSelection() < 0 && shapes_->GetCount() > 0)
        shapes_->SetSelection(0);
    pins.setShape(shape, shape == symshape::other ? shapes_->GetStringSelection().utf8_string() : std::string());
    reload();
}

// Returns false before anything has changed when no part has that name.
bool PartWizardWindow::importPart(const std::string& name) {
    const symdef* found = findImportablePart(name);
    if (!found)
        return false;
    importPart(*found);
    return true;
}

// An imported body counts as Other, but no list entry stands for it, so the list is enabled with
// nothing selected. Choosing Other afterwards finds no selection and takes the first listed shape
// in place of the imported one.
void PartWizardWindow::importPart(const symdef& chosen) {
    const symdef* found = &chosen;
    pins.importPart(*found);
    name_->ChangeValue(wxString::FromUTF8(found->name()));
    description_->ChangeValue(wxString::FromUTF8(found->description));
    for (int i = 0; i < 3; ++i)
        shapeRadios_[static_cast<size_t>(i)]->SetValue(i == symshape::other);
    shapes_->Enable(true);
    shapes_->SetSelection(wxNOT_FOUND);
    reload();
}

void PartWizardWindow::addPins() {
    takeDefaults();
    long count = 0;
    // Accepts whole numbers from 1 to 10000. Text such as "abc", 0 or 10001 shows the message and
    // adds no pins.
    if (!count_->GetValue().ToLong(&count) || count <= 0 || count > 10000) {
        errorReporter::showError(partwizmsg::badNumber);
        return;
    }
    pins.addPins(activeSide(), static_cast<int>(count));
    reload();
}

void PartWizardWindow::addGap() {
    pins.addGap(activeSide());
    reload();
}

// The selection is cleared after the rows have gone, because the grid's highlight goes by
// position: with row 2 deleted, the row that moves up into its place would otherwise be selected.
void PartWizardWindow::deleteSelected() {
    const std::vector<int> rows = selectedRows();
    pins.deleteRows(activeSide(), rows);
    grids_[static_cast<size_t>(tabOfSide(activeSide()))]->ClearSelection();
    reload();
}

void PartWizardWindow::copySelected() {
    pins.copyRows(activeSide(), selectedRows());
}

void PartWizardWindow::pasteCopied() {
    takeDefaults();
    pins.pasteRows(activeSide(), selectedRows());
    reload();
}

// moveRows returns where the rows now stand. Selecting them again after the reload lets repeated
// presses of Up or Down carry the same pins along.
void PartWizardWindow::moveSelected(bool up) {
    const std::vector<int> now = pins.moveRows(activeSide(), selectedRows(), up);
    reload();
    selectRows(now);
}

// The order matters, because activeSide follows the tab shown. The old side's selection is cleared
// while its tab is still in front; only after the switch does selectRows work on the target's
// grid, which by then has been reloaded with the moved rows.
void PartWizardWindow::moveSelectedToSide(bool next) {
    std::vector<int> moved;
    const int target = pins.moveToSide(activeSide(), selectedRows(), next, &moved);
    grids_[static_cast<size_t>(tabOfSide(activeSide()))]->ClearSelection();
    reload();
    tabs_->SetSelection(static_cast<size_t>(tabOfSide(target)));
    selectRows(moved);
    grids_[static_cast<size_t>(tabOfSide(target))]->SetFocus();
}

void PartWizardWindow::browseLibrary() {
    fileChooserRequest request;
    request.title = "Browse";
    request.defaultExtension = "slb";
    request.filters = filterPairs("Symbol Library Files (*.slb)|*.slb|Package Library Files (*.plb)|*.plb|All Files (*.*)|*.*|");
    // Cancelling leaves the field as it was, and so does a path longer than 260 bytes in UTF-8.
    if (std::optional<std::string> chosen = runFileChooser(request); chosen && chosen->size() <= 260)
        library_->SetValue(wxString::FromUTF8(*chosen));
}

int PartWizardWindow::pasteTable(const std::string& text) {
    const int added = pins.pasteTable(activeSide(), text);
    reload();
    return added;
}

// Hands the fields to the model and returns its result, 0 for success. On failure it returns at
// once, so the delivery's library and part stay untouched and no package definition is started.
int PartWizardWindow::createPart() {
    const std::string name = name_->GetValue().utf8_string();
    const bool toEditor = delivery_ && delivery_->deliver;
    if (toEditor)
        pins.deliver = delivery_->deliver;
    const int result = pins.createPart(name, description_->GetValue().utf8_string(), library_->GetValue().utf8_string());
    if (result != 0)
        return result;
    // Filled in for a delivery even when it has no `deliver` function, so the caller learns the
    // library and the part's name either way.
    if (delivery_) {
        delivery_->library = pins.createdIn;
        delivery_->part = name;
    }
    if (!startPackage_->GetValue())
        return result;
    // The part editor opens its package definition on the part it now shows.
    if (toEditor)
        delivery_->startPackage = true;
    else
        (void)pins.startPackageDefinition(name);
    return result;
}

// The window lives only for the call, so what the caller needs afterwards must be in the delivery.
// The runner returns 0 when the window ended with OK and -1 otherwise.
void installPartWizardWindow() {
    setPartWizardRunner([](partWizardDelivery* delivery) {
        PartWizardWindow window(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, delivery);
        return window.ShowModal() == wxID_OK ? 0 : -1;
    });
}

void removePartWizardWindow() {
    setPartWizardRunner(nullptr);
}

} // namespace capture
