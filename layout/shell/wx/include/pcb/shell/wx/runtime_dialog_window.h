#pragma once
// A dialog the engine or one of its tools built at run time (pcb/runtime_dialogs.h), shown as a
// modal window: the controls where the description placed them in dialog units, titled groups
// as boxes, '&' letters as Alt accelerators. Every event goes to the owner's call-back through
// the engine's Dialog* calls, the same path the headless host takes, and what was typed is
// written back into the description before the call-back reads it.

#include "pcb/runtime_dialogs.h"

#include <functional>
#include <vector>
#include <wx/dialog.h>

class wxControl;
class wxCommandEvent;
class wxKeyEvent;
class wxScrollEvent;
class wxWindow;

namespace pcb::wxui {

class RuntimeDialogWindow : public wxDialog {
public:
    RuntimeDialogWindow(wxWindow* parent, RuntimeDialog& dialog);

    // Shows it modally until the call-back lets it end; `whileShown` runs once it is on screen.
    void run(const std::function<void(wxDialog&)>& whileShown = {});
    // The widget of control `index` of the description (nullptr: none, as for groups).
    wxWindow* widgetOf(size_t index) const;
    // The widget of the control with that number.
    wxWindow* widgetOfId(int id) const;

private:
    void build();
    wxWindow* makeWidget(size_t index, const wxPoint& at, const wxSize& size);
    // Widgets to description: text typed into a field that differs goes in as that field's
    // event, as leaving the field would have sent it.
    bool toLogic();
    // Description to widgets: texts, checks, choices, enabling, after every call-back.
    void fromLogic();
    // After an event: close when the call-back ended the dialog, otherwise show its state.
    void afterEvent(bool ended);
    void onButton(wxCommandEvent& event);
    void onCheck(wxCommandEvent& event);
    void onRadio(wxCommandEvent& event);
    void onChoice(wxCommandEvent& event);
    void onFieldLeft(size_t index);
    void onScroll(wxScrollEvent& event, int step);
    void onCharHook(wxKeyEvent& event);
    size_t indexOfWidget(const wxObject* widget) const;

    RuntimeDialog& dialog_;
    std::vector<wxWindow*> widgets_; // one per control of the description
    bool syncing_ = false;
};

// The parent for a new run-time dialog: the innermost one shown, else `fallback`.
wxWindow* runtimeDialogParent(wxWindow* fallback);

} // namespace pcb::wxui
