#pragma once
// The property grid cells of grid_items.h in the toolkit's grid (wxGrid): the cell's text is its
// value (a colour as a decimal 0x00BBGGRR, -1 or any other text for no colour; a width or a style
// as its number; a font or any other choice as its text), an empty text draws nothing. A colour
// cell is painted as a framed box (a black cross in white for no colour), width and style cells
// as their pictures, in the cell and in their lists; every list cell is chosen from a read-only
// list, so typing changes nothing.

#include "capture/dialogs/grid_items.h"

#include <wx/grid.h>

namespace capture::wxui {

class GridColorRenderer : public wxGridCellRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new GridColorRenderer; }
};

// A width or style cell: its picture in the cell's text colour (greyed cells grey).
class GridPictureRenderer : public wxGridCellRenderer {
public:
    explicit GridPictureRenderer(gridItemKind kind) : kind_(kind) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new GridPictureRenderer(kind_); }

private:
    gridItemKind kind_;
};

// The list of a width, style, font or drop-down cell: the item's options (widths and styles
// drawn as their pictures), opened at once when the cell is edited; the choice becomes the
// cell's text as the item takes it.
class GridListEditor : public wxGridCellEditor {
public:
    explicit GridListEditor(gridItem item);
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& before, wxString* after) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    void Reset() override;
    // Hidden, the editor closes its list.
    void Show(bool show, wxGridCellAttr* attr = nullptr) override;
    wxString GetValue() const override { return value_; }
    wxGridCellEditor* Clone() const override { return new GridListEditor(item_); }
    const gridItem& item() const { return item_; }

private:
    int indexOf(const wxString& value) const;
    gridItem item_;
    wxString value_;
    wxGrid* grid_ = nullptr;
};

// The font faces the toolkit knows, as the enumeration a font cell reads (every face scalable).
std::vector<enumeratedFont> toolkitFonts();

} // namespace capture::wxui
