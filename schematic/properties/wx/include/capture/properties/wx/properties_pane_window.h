#pragma once
// The "Properties" pane as a window: a notebook with the "Selected" tab (buttons, the property
// grid, Previous and Next, the two filters and the "Show On Part" panel) and the "All Selected"
// tab (its grid), over `propertiesPaneModel`. The pane follows the active window's selection
// when the program is idle.

#include "capture/properties/properties_pane.h"
#include "capture/properties/wx/show_on_part_box.h"

#include <wx/panel.h>

#include <memory>
#include <string>

class wxButton;
class wxCheckBox;
class wxNotebook;
class wxPropertyGrid;
class wxPropertyGridEvent;

namespace capture {

class CChildFrame;
class CMainFrame;

class CPropertiesPane : public wxPanel {
public:
    CPropertiesPane(wxWindow* parent, CMainFrame& frame);
    ~CPropertiesPane() override;

    propertiesPaneModel& model() { return model_; }
    // Follows the active window now (the idle handler does it otherwise).
    void followActive();
    // Brings the pane forward for a window's selection (a double-click on an item).
    void showFor(CChildFrame& child);

    // The widgets, for tests.
    wxNotebook& tabs() { return *tabs_; }
    wxPropertyGrid& selectedGrid() { return *selectedGrid_; }
    wxPropertyGrid& allGrid() { return *allGrid_; }
    wxButton& addButton() { return *add_; }
    wxButton& deleteButton() { return *delete_; }
    wxChoice& showChoice() { return showOnPart_->show(); }
    wxTextCtrl& fontScaleText() { return showOnPart_->fontScale(); }

private:
    void build();
    // The model's state into the widgets; the grids are made anew when the names changed.
    void fromLogic(bool rebuild);
    void updateEnabling();
    void onIdle(wxIdleEvent& event);
    void onGridChanged(wxPropertyGridEvent& event, bool all);
    // The active window and its selection; the page's edit state in `pageState`.
    std::string selectionSignature(std::string* pageState) const;
    void scheduleRefill(bool rebuild);

    CMainFrame* frame_;
    propertiesPaneModel model_;
    std::string seen_;
    std::string pageSeen_;
    bool syncing_ = false;
    bool refillPending_ = false;
    bool rebuildPending_ = false;

    wxNotebook* tabs_ = nullptr;
    wxPanel* selectedPage_ = nullptr;
    wxPanel* allPage_ = nullptr;
    bool allShown_ = false;
    wxPropertyGrid* selectedGrid_ = nullptr;
    wxPropertyGrid* allGrid_ = nullptr;
    wxButton* add_ = nullptr;
    wxButton* delete_ = nullptr;
    wxButton* previous_ = nullptr;
    wxButton* next_ = nullptr;
    wxCheckBox* changeableOnly_ = nullptr;
    wxCheckBox* systemDefined_ = nullptr;
    std::unique_ptr<showOnPartBox> showOnPart_;
};

// Docks the properties pane at the frame's right edge and lets a double-click show it.
void installPropertiesPane(CMainFrame& frame);

} // namespace capture
