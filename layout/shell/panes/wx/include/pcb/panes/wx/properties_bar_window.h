#pragma once
// The properties bar's window: a two-column grid (label, value) over the bar's items, each value
// with the editor its kind needs (a check box, a list, text); typing hands the text to the bar.

#include "pcb/panes/properties_bar.h"

#include <wx/panel.h>

class wxGrid;

namespace pcb::panes::wxui {

class PropertiesBarWindow : public wxPanel {
public:
    PropertiesBarWindow(wxWindow* parent, CPropertiesBar& bar);
    ~PropertiesBarWindow() override;
    wxGrid* grid() const { return grid_; }
    void showBar();

private:
    CPropertiesBar& bar_;
    wxGrid* grid_ = nullptr;
    bool showPending_ = false, applying_ = false;
};

} // namespace pcb::panes::wxui
