#pragma once
// The properties pane in the part editor window: a heading (what the rows are of) over a
// property grid of `partPropertiesModel`, beside the drawing. It follows the window's
// selection when the program is idle; a value typed into the grid edits the symbol.

#include "capture/properties/part_properties.h"

#include <wx/panel.h>

class wxPropertyGrid;
class wxPropertyGridEvent;
class wxStaticText;

namespace capture {

class CSymFrame;

class CPartPropertiesPane : public wxPanel {
public:
    explicit CPartPropertiesPane(CSymFrame& frame);

    partPropertiesModel& model() { return model_; }
    wxPropertyGrid& grid() { return *grid_; }
    wxStaticText& heading() { return *heading_; }
    // The rows again from the window's selection (the idle handler does it otherwise).
    void sync();

private:
    void onChanged(wxPropertyGridEvent& event);

    CSymFrame& frame_;
    partPropertiesModel model_;
    wxStaticText* heading_ = nullptr;
    wxPropertyGrid* grid_ = nullptr;
    bool refillPending_ = false;
};

// Gives every part editor window made from now on its properties pane.
void installPartEditorPropertiesPane();

} // namespace capture
