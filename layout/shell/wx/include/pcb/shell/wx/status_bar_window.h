#pragma once
// The status bar of NimbPCB's main window: one widget per element of the frame's status bar
// model (status_bar.h), the left elements from the left and the others right-aligned. A chosen
// list entry and the System Settings button come back as the frame's commands.

#include "pcb/shell/status_bar.h"

#include <wx/statusbr.h>

#include <functional>
#include <map>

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
    void show(const StatusElement& element, wxWindow* widget);
    PcbStatusBar& model_;
    std::map<int, wxWindow*> widgets_;
    wxBoxSizer* row_ = nullptr;
};

} // namespace pcb::wxui
