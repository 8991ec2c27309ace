/*
 * Connects the control logic to wx windows. User input goes from an event handler into the logic
 * object, and the window is then shown again from that object's state, so the logic and not the
 * window holds the truth. Work that could disturb an event still being handled is put off with
 * CallAfter. Flags mark the times when a window is being filled from the logic, so that its own
 * events are not taken for the user's. installControlWindows links control names to functions that
 * create the windows.
 */
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/capture_controls/wx/formatting_grid_window.h"

#include "capture/dialogs/message_boxes.h"

#include <wx/dc.h>
#include <wx/dcclient.h>

#include <algorithm>
#include <wx/grid.h>
#include <wx/settings.h>

namespace capture::wxui {

namespace {

wxColour rowColour(uint32_t colour) {
    if (colour == systemText)
        return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

// ---- the file list ----

FileListWindow::FileListWindow(wxWindow* parent, CFileListBox& list)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxWANTS_CHARS), list_(list) {
    editor_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | wxBORDER_NONE);
    editor_->Hide();
    // The refresh is put off until the call that reported the change has returned. Changes
    // reported while fromLogic runs are ignored, or it would keep asking for itself.
    list_.changed = [this] {
        if (!syncing_)
            CallAfter([this] { fromLogic(); });
    };
    // Clicks go to the logic themselves: a click on the row already selected arms or edits it,
    // which the list's own selection events would not report.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        // The event is not skipped, so the list's own click handling does not run and the focus
        // has to be taken here.
        SetFocus();
        const int n = VirtualHitTest(e.GetPosition().y);
        if (n != wxNOT_FOUND) {
            list_.select(n);
            fromLogic();
        }
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
        list_.doubleClick();
        fromLogic();
    });
    Bind(wxEVT_LISTBOX, &FileListWindow::onSelect, this); // moves by keys
    Bind(wxEVT_KEY_DOWN, &FileListWindow::onKey, this);
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        // A shown editor means the focus may just have moved into the field laid over the row;
        // ending that edit is left to the editor's own handler.
        if (!editor_->IsShown())
            list_.focusLost();
        e.Skip();
    });
    editor_->Bind(wxEVT_TEXT, &FileListWindow::onEditText, this);
    editor_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { endEdit(true); });
    editor_->Bind(wxEVT_KEY_DOWN, &FileListWindow::onEditKey, this);
    editor_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        // Leaving the field ends the edit as OK does; later, so the focus change completes first.
        CallAfter([this] {
            // Enter or Escape may have ended the edit before this runs, and a second commit must
            // not follow.
            if (list_.edit().shown)
                endEdit(true);
        });
    });
    fromLogic();
}

// The logic object is not owned here and can outlive the window; a callback left behind would use
// a destroyed window.
FileListWindow::~FileListWindow() { list_.changed = nullptr; }

wxCoord FileListWindow::OnMeasureItem(size_t) const { return GetCharHeight() + 6; }

void FileListWindow::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
    const bool selected = static_cast<int>(n) == list_.selected();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(rect);
}

void FileListWindow::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    const auto& rows = list_.rows();
    if (n >= rows.size())
        return;
    const bool selected = static_cast<int>(n) == list_.selected();
    const wxColour text = selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : rowColour(rows[n].colour);
    if (static_cast<int>(n) == list_.newEntryRow()) {
        const rowRect box = newEntryBox({rect.x, rect.y, rect.width, rect.height});
        dc.SetPen(wxPen(text, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(box.x, box.y, box.width, box.height);
        return;
    }
    const wxString label = wxString::FromUTF8(rows[n].text);
    const wxSize extent = dc.GetTextExtent(label);
    dc.SetTextForeground(text);
    dc.SetClippingRegion(rect);
    dc.DrawText(label, fileRowTextLeft(rect.x + 2, rect.width - 4, extent.x), rect.y + (rect.height - extent.y) / 2);
    dc.DestroyClippingRegion();
}

void FileListWindow::fromLogic() {
    syncing_ = true;
    SetItemCount(list_.rows().size());
    if (list_.selected() >= 0 && list_.selected() < static_cast<int>(list_.rows().size()))
        SetSelection(list_.selected());
    else
        SetSelection(wxNOT_FOUND);
    const CFileListBox::editor& e = list_.edit();
    if (e.shown) {
        // The rectangle is empty while the row is scrolled out of view; the editor then keeps its
        // former place.
        const wxRect r = GetItemRect(static_cast<size_t>(list_.edited()));
        if (!r.IsEmpty())
            editor_->SetSize(r);
        if (editor_->GetValue().utf8_string() != e.text)
            editor_->ChangeValue(wxString::FromUTF8(e.text));
        if (!editor_->IsShown()) {
            // Shown before it takes the focus, since the list's focus handler looks at IsShown to
            // know that an edit is open. Later refreshes skip this block, so they don't select the
            // typed text again.
            editor_->Show();
            editor_->SetFocus();
            editor_->SelectAll();
        }
    } else if (editor_->IsShown()) {
        // The edit is over in the logic by now, so the editor's delayed focus handler finds
        // nothing to commit.
        editor_->Hide();
        SetFocus();
    }
    RefreshAll();
    syncing_ = false;
}

void FileListWindow::onSelect(wxCommandEvent& event) {
    list_.select(event.GetInt());
    fromLogic();
}

void FileListWindow::onKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_DELETE) {
        list_.deleteKey();
        fromLogic();
        return;
    }
    // Other keys go on to the list, which moves the selection with the arrow keys and reports it
    // through onSelect.
    event.Skip();
}

void FileListWindow::onEditText(wxCommandEvent&) {
    if (syncing_)
        return;
    list_.editTextChanged(editor_->GetValue().utf8_string());
    // A refused text goes back to what it was.
    if (editor_->GetValue().utf8_string() != list_.edit().text) {
        syncing_ = true;
        editor_->ChangeValue(wxString::FromUTF8(list_.edit().text));
        // ChangeValue can put the insertion point back at the start, and typing would then go on
        // at the wrong place.
        editor_->SetInsertionPointEnd();
        syncing_ = false;
    }
}

void FileListWindow::onEditKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        endEdit(false);
        return;
    }
    event.Skip();
}

void FileListWindow::endEdit(bool commit) {
    if (!list_.edit().shown)
        return;
    list_.endEdit(commit);
    fromLogic();
}

// ---- the grids ----

namespace {

// The columns' own widths, widened where the toolkit's font needs more for the title.
void setColumnWidths(wxGrid& grid, int count, int (*width)(int)) {
    // The labels must be set before this runs. A column of width 60 whose title measures 70
    // becomes 82, the title plus 12; one of width 100 stays at 100.
    wxClientDC dc(grid.GetGridColLabelWindow());
    dc.SetFont(grid.GetLabelFont());
    for (int c = 0; c < count; ++c)
        grid.SetColSize(c, std::max(width(c), dc.GetTextExtent(grid.GetColLabelValue(c)).x + 12));
}

wxArrayString choices(const std::vector<std::string>& texts) {
    wxArrayString out;
    for (const auto& t : texts)
        out.Add(wxString::FromUTF8(t));
    return out;
}

} // namespace

AttributesGridWindow::AttributesGridWindow(wxWindow* parent, CAttributesGrid& grid,
                                           std::function<void(int code)> notify)
    : EditGridWindow(parent, grid), grid_(grid), notify_(std::move(notify)) {
    // The row the user chose is the grid's selected row; the dialog hears of it.
    Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
        e.Skip();
        const int r = modelRow(e.GetRow());
        // Skips the cursor moves made by fromLogic itself and moves within the row already
        // selected, so the dialog hears of a new row once.
        if (showing_ || r == grid_.selected())
            return;
        grid_.select(r);
        if (notify_)
            notify_(notifycode::selectionChange);
    });
    Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        e.Skip();
        // Put off because the listener may refill the grid, which closes the cell editor and
        // reloads the rows while this event is still in progress.
        if (notify_)
            CallAfter([this] { notify_(attrgrid::itemChanged); });
    });
    grid_.ask = [](const std::string& question) { return askYesNoCancel(boxProgramName(), question); };
    setColumnWidths(*this, attrgrid::count, &CAttributesGrid::columnWidth);
    auto* readOnly = new wxGridCellAttr;
    readOnly->SetReadOnly();
    SetColAttr(attrgrid::name, readOnly);
    for (int c : {int(attrgrid::edit), int(attrgrid::orientationRelative)}) {
        auto* check = new wxGridCellAttr;
        auto* editor = new wxGridCellBoolEditor;
        // This is a static setting of the toolkit, so it holds for all boolean cell editors in the
        // program. The cells then read and write 1 and 0.
        editor->UseStringValues("1", "0");
        check->SetEditor(editor);
        check->SetRenderer(new wxGridCellBoolRenderer);
        check->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        SetColAttr(c, check);
    }
    std::vector<std::string> show(std::begin(attrgrid::showTexts), std::end(attrgrid::showTexts));
    auto* showAttr = new wxGridCellAttr;
    showAttr->SetEditor(new wxGridCellChoiceEditor(choices(show)));
    SetColAttr(attrgrid::show, showAttr);
    fromLogic();
}

void AttributesGridWindow::fromLogic() {
    // Keeps the SetGridCursor call below from being taken for a choice by the user, which would
    // send a notification.
    showing_ = true;
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    reload();
    for (int r = 0; r < grid_.rowCount(); ++r) {
        // The Type choices differ from row to row, so this editor is set by cell and not by
        // column.
        SetCellEditor(r, attrgrid::type, new wxGridCellChoiceEditor(choices(grid_.rows()[r].typeOptions)));
        for (int c = attrgrid::value; c < attrgrid::count; ++c)
            SetReadOnly(r, c, !grid_.cellEnabled(r, c));
    }
    if (grid_.selected() >= 0) {
        // modelRow leads from a shown row to the model's row; the way back is found by trying the
        // shown rows.
        int shown = grid_.selected();
        for (int r = 0; r < GetNumberRows(); ++r)
            if (modelRow(r) == grid_.selected())
                shown = r;
        SetGridCursor(shown, attrgrid::value);
        SelectRow(shown);
    } else {
        ClearSelection();
    }
    ForceRefresh();
    showing_ = false;
}

namespace {
// The grids' columns exist before the grid window reads the table.
CAliasesGrid& withColumn(CAliasesGrid& grid) {
    grid.ensureColumn();
    return grid;
}
CPinsGrid& withColumns(CPinsGrid& grid) {
    grid.initColumns();
    return grid;
}
} // namespace

PinsGridWindow::PinsGridWindow(wxWindow* parent, CPinsGrid& grid)
    : EditGridWindow(parent, withColumns(grid), grid.grid), grid_(grid) {
    setColumnWidths(*this, grid_.columnCount(), &CPinsGrid::columnWidth);
    for (int c = 0; c < grid_.columnCount(); ++c)
        if (const std::vector<std::string> offered = CPinsGrid::columnChoices(c); !offered.empty()) {
            auto* attr = new wxGridCellAttr;
            attr->SetEditor(new wxGridCellChoiceEditor(choices(offered)));
            SetColAttr(c, attr);
        }
    grid_.showBox = [](const postedBox& box) { showWarning(box.text); };
    // The rows selected when an edit starts take its value with the edited one.
    Bind(wxEVT_GRID_EDITOR_SHOWN, [this](wxGridEvent& e) {
        // Shown rows are turned into model rows, and the set is handed over before the edit is
        // committed, as itemChanged copies the value to the selected rows.
        std::set<int> rows;
        for (int shown : GetSelectedRows())
            rows.insert(modelRow(shown));
        grid_.select(rows);
        e.Skip();
    });
    // A refused name's box waits until the edit has ended.
    Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        CallAfter([this] {
            grid_.deliverPostedBoxes();
            ForceRefresh();
        });
        e.Skip();
    });
}


AliasesGridWindow::AliasesGridWindow(wxWindow* parent, CAliasesGrid& grid)
    : EditGridWindow(parent, withColumn(grid)), grid_(grid) {
    SetColSize(0, CAliasesGrid::columnWidth);
    HideColLabels();
    grid_.showBox = [](const postedBox& box) { showWarning(box.text); };
    // The grid's selected rows are the model's, for "Delete Alias".
    const auto takeSelection = [this] {
        std::set<int> rows;
        for (int shown : GetSelectedRows())
            rows.insert(modelRow(shown));
        // Without a selected row the cursor's row counts, so one alias can be deleted by just
        // standing on it. The range test covers an empty grid, where the cursor is at -1.
        if (rows.empty() && GetGridCursorRow() >= 0 && GetGridCursorRow() < GetNumberRows())
            rows.insert(modelRow(GetGridCursorRow()));
        grid_.select(rows);
    };
    Bind(wxEVT_GRID_SELECT_CELL, [this, takeSelection](wxGridEvent& e) {
        e.Skip();
        // The event comes before the cursor has moved, so the rows are read afterwards. The lambda
        // is captured by copy, as the constructor's local is gone by then.
        CallAfter(takeSelection);
    });
    Bind(wxEVT_GRID_RANGE_SELECTED, [this, takeSelection](wxGridRangeSelectEvent& e) {
        e.Skip();
        CallAfter(takeSelection);
    });
}

void AliasesGridWindow::fromModel() {
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    reload();
    ClearSelection();
    const int r = grid_.editing();
    if (r < 0 || r >= GetNumberRows())
        return;
    SelectRow(r);
    MakeCellVisible(r, 0);
    SetGridCursor(r, 0);
    SetFocus();
    // Opens the editor at the grid cursor, so the cursor must already be on the new row.
    EnableCellEditControl();
    if (wxGridCellEditor* editor = GetCellEditor(r, 0)) {
        if (wxControl* field = editor->GetControl())
            if (auto* text = dynamic_cast<wxTextCtrl*>(field))
                text->ChangeValue(""); // the user types the new alias straight away
        // GetCellEditor adds a reference, which has to be given back here.
        editor->DecRef();
    }
}

void AliasesGridWindow::addAlias() {
    grid_.addRow("<empty>", true);
    fromModel();
}

void installControlWindows() {
    registerHostedWindow("fileList", [](wxWindow* parent, controlModel& model, std::function<void(int)>) -> wxWindow* {
        auto* list = dynamic_cast<CFileListBox*>(&model);
        return list ? new FileListWindow(parent, *list) : nullptr;
    });
    registerHostedWindow("attributesGrid",
                         [](wxWindow* parent, controlModel& model, std::function<void(int)> command) -> wxWindow* {
                             auto* grid = dynamic_cast<CAttributesGrid*>(&model);
                             // The dialog's command function becomes the grid's notify, so
                             // selection and cell changes reach it as codes.
                             return grid ? new AttributesGridWindow(parent, *grid, std::move(command)) : nullptr;
                         });
    registerHostedWindow("aliasesGrid", [](wxWindow* parent, controlModel& model, std::function<void(int)>) -> wxWindow* {
        auto* grid = dynamic_cast<CAliasesGrid*>(&model);
        if (!grid)
            return nullptr;
        auto* window = new AliasesGridWindow(parent, *grid);
        // Needed here because the constructor doesn't show the model's state, such as a row
        // already open for typing.
        window->fromModel();
        return window;
    });
    registerHostedWindow("formattingGrid",
                         [](wxWindow* parent, controlModel& model, std::function<void(int)>) -> wxWindow* {
                             auto* grid = dynamic_cast<CFormattingOptionsGrid*>(&model);
                             return grid ? new CFormattingGridWindow(parent, *grid) : nullptr;
                         });
}

} // namespace capture::wxui
