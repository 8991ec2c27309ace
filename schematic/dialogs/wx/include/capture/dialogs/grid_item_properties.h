#pragma once
// The property grid cells of grid_items.h as the toolkit's property grid properties: a colour
// cell painted as a framed box (a cross for no colour) whose click opens the colour chooser, and
// list cells (line width, line style, font name, plain drop-down) chosen from a read-only list,
// widths and styles painted as pictures in the cell and in the list. Each property owns its
// `gridItem`; a choice goes through the item, so its onChanged reports it to the owner.

#include "capture/dialogs/grid_items.h"

#include <wx/propgrid/props.h>

namespace capture::wxui {

class GridColorProperty : public wxEditorDialogProperty {
public:
    GridColorProperty(const wxString& label, gridItem item);
    gridItem& item() { return item_; }
    wxString ValueToString(wxVariant& value, int flags = 0) const override;
    wxSize OnMeasureImage(int item = -1) const override;
    void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData) override;
    const wxPGEditor* DoGetEditorClass() const override;

    // The colour chooser from the cell's colour; a chosen colour becomes the value (the grid
    // reports the change as for any edit).
    void openChooser(wxPropertyGrid* grid);

protected:
    bool DisplayEditorDialog(wxPropertyGrid* pg, wxVariant& value) override;

private:
    gridItem item_;
};

class GridListProperty : public wxEnumProperty {
public:
    // Any list kind; the options of the item become the list.
    GridListProperty(const wxString& label, gridItem item);
    gridItem& item() { return item_; }
    // Width and style cells show their picture alone; their list keeps the numbers.
    wxString ValueToString(wxVariant& value, int flags = 0) const override;
    wxSize OnMeasureImage(int item = -1) const override;
    void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData) override;
    void OnSetValue() override;

private:
    bool pictured() const;
    gridItem item_;
    bool syncing_ = false;
};

// A press of the left button anywhere on a colour cell's value opens its chooser at once.
void openColorCellsOnClick(wxPropertyGrid* grid);

// The font faces the toolkit knows, as the enumeration a font cell reads (every face scalable).
std::vector<enumeratedFont> toolkitFonts();

} // namespace capture::wxui
