#pragma once
// The status bar of NimbPCB's main window: one widget per element of the frame's status bar
// model (status_bar.h), the left elements from the left and the others right-aligned; a bar too
// narrow for all of them, or for its message, hides the modes first, then the grid, units,
// error count and the active layer's caption; a message that does not fit then is cut, and the System
// Settings button and the DRC box go only where the bar is too narrow for them beside it. A chosen list entry
// and the System Settings button come back as the frame's commands.

#include "pcb/shell/status_bar.h"

#include <wx/statusbr.h>

#include <functional>
#include <map>
#include <vector>

class wxBoxSizer;

namespace pcb::wxui {

class StatusBarWindow : public wxStatusBar, public StatusBarHost {
public:
    StatusBarWindow(wxWindow* parent, PcbStatusBar& model);
    ~StatusBarWindow() override;

    // A list's chosen entry (the list's id and the entry's data) and a button's command.
    std::function<void(int id, int data)> onChoice;
    std::function<void(int command)> onCommand;
    wxWindow* widgetOf(int id) const;
    void elementChanged(const StatusElement& element, bool relayout) override;

private:
    void build();
    // Lays the row out in the bar's width, hiding what does not fit (givenUpWhenNarrow) and,
    // where that makes room for it, what the message needs to show whole.
    void fitRow();
    // Hides units in their giving-up order until the row fits: the optional ones, or with `last`
    // the System Settings button and then the DRC box; whether it fits.
    bool giveUpUntilFits(int width, bool last);
    void show(const StatusElement& element, wxWindow* widget);
    PcbStatusBar& model_;
    std::map<int, wxWindow*> widgets_;
    wxBoxSizer* row_ = nullptr;
    // The elements a narrow bar hides, each with its separator and caption, left to right.
    std::vector<std::vector<wxWindow*>> narrowUnits_;
    std::vector<int> narrowIds_; // each unit's element
};

} // namespace pcb::wxui
