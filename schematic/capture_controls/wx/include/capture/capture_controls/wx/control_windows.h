#pragma once
// The shared controls as windows: the editable file list (rows drawn by the list, the last one
// a dotted new-entry box, an edit field laid over the row being edited), and the attributes,
// pins and aliases grids on the edit grid window. The logic decides; these show it and hand it
// the user's input.

#include "capture/capture_controls/attributes_grid.h"
#include "capture/capture_controls/file_list_box.h"
#include "capture/capture_controls/pins_grids.h"
#include "capture/dialogs/edit_grid_window.h"
#include "capture/dialogs/hosted_window.h"

#include <wx/textctrl.h>
#include <wx/vlbox.h>

namespace capture::wxui {

class FileListWindow : public wxVListBox, public HostedWindow {
public:
    FileListWindow(wxWindow* parent, CFileListBox& list);
    ~FileListWindow() override;
    // Shows the logic's rows, selection and editor.
    void fromLogic();
    wxTextCtrl* editor() const { return editor_; }
    CFileListBox& logic() { return list_; }
    void fromModel() override { fromLogic(); }

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t) const override;
    void onSelect(wxCommandEvent& event);
    void onKey(wxKeyEvent& event);
    void onEditText(wxCommandEvent& event);
    void onEditKey(wxKeyEvent& event);
    void endEdit(bool commit);
    CFileListBox& list_;
    wxTextCtrl* editor_ = nullptr;
    bool syncing_ = false;
};

class AttributesGridWindow : public EditGridWindow, public HostedWindow {
public:
    // `notify` hears of a new selection (notifycode::selectionChange) and of a committed cell
    // (attrgrid::itemChanged), after the grid has taken it.
    AttributesGridWindow(wxWindow* parent, CAttributesGrid& grid, std::function<void(int code)> notify = {});
    // After the rows changed: the row count, each row's Type choices and the cell states.
    void fromLogic();
    void fromModel() override { fromLogic(); }

private:
    CAttributesGrid& grid_;
    std::function<void(int code)> notify_;
    bool showing_ = false;
};

class PinsGridWindow : public EditGridWindow {
public:
    PinsGridWindow(wxWindow* parent, CPinsGrid& grid);

private:
    CPinsGrid& grid_;
};

class AliasesGridWindow : public EditGridWindow, public HostedWindow {
public:
    AliasesGridWindow(wxWindow* parent, CAliasesGrid& grid);
    // Adds a row and opens it for typing (the part description's "add alias").
    void addAlias();
    // Shows the rows again; a row the model opened for typing (`editing`) gets its editor.
    void fromModel() override;

private:
    CAliasesGrid& grid_;
};

// Registers these windows for the dialogs' hosted controls ("fileList", "attributesGrid",
// "aliasesGrid"); the program calls it once at start-up, after installing the dialog host.
void installControlWindows();

} // namespace capture::wxui
