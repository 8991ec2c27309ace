#pragma once
// The properties pane in the part editor window: a heading (what the rows are of) over a
// property grid of `partPropertiesModel` and its "Show On Part" box, beside the drawing. It
// follows the window's selection when the program is idle; a value typed into the grid or a
// choice in the box edits the symbol.

#include "capture/properties/part_properties.h"
#include "capture/properties/wx/show_on_part_box.h"

#include <wx/panel.h>

#include <memory>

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
    showOnPartBox& showOnPart() { return *showOnPart_; }
    // The rows again from the window's selection (the idle handler does it otherwise).
    void sync();

private:
    void onChanged(wxPropertyGridEvent& event);
    // The symbol was changed from the pane: the drawing and the title again, the widgets
    // refilled once the event is over.
    void afterEdit();
    void refill(bool rebuild);

    CSymFrame& frame_;
    partPropertiesModel model_;
    wxStaticText* heading_ = nullptr;
    wxPropertyGrid* grid_ = nullptr;
    std::unique_ptr<showOnPartBox> showOnPart_;
    bool refillPending_ = false;
    bool syncing_ = false;
};

// Gives every part editor window made from now on its properties pane.
void installPartEditorPropertiesPane();

} // namespace capture
