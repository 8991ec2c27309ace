#pragma once
// The shared controls as windows: the editable file list (rows drawn by the list, the last one
// a dotted new-entry box, an edit field laid over the row being edited), and the attributes,
// pins and aliases grids on the edit grid window. The logic decides; these show it and hand it
// the user's input.

#include "capture/capture_controls/attributes_grid.h"
#include "capture/capture_controls/file_list_box.h"
#include "capture/capture_controls/pins_grids.h"
#include "capture/dialogs/edit_grid_window.h"

#include <wx/textctrl.h>
#include <wx/vlbox.h>

namespace capture::wxui {

class FileListWindow : public wxVListBox {
public:
    FileListWindow(wxWindow* parent, CFileListBox& list);
    ~FileListWindow() override;
    // Shows the logic's rows, selection and editor.
    void fromLogic();
    wxTextCtrl* editor() const { return editor_; }
    CFileListBox& logic() { return list_; }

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

class AttributesGridWindow : public EditGridWindow {
public:
    AttributesGridWindow(wxWindow* parent, CAttributesGrid& grid);
    // After the rows changed: the row count, each row's Type choices and the cell states.
    void fromLogic();

private:
    CAttributesGrid& grid_;
};

class PinsGridWindow : public EditGridWindow {
public:
    PinsGridWindow(wxWindow* parent, CPinsGrid& grid);

private:
    CPinsGrid& grid_;
};

class AliasesGridWindow : public EditGridWindow {
public:
    AliasesGridWindow(wxWindow* parent, CAliasesGrid& grid);
    // Adds a row and opens it for typing (the part description's "add alias").
    void addAlias();

private:
    CAliasesGrid& grid_;
};

} // namespace capture::wxui
