#pragma once
// Windows of the `hosted` control kind: a template names a place, the dialog attaches a model
// whose `windowKind` says which window shows it, and the back end that owns that window
// registers a maker for the kind. The dialog's window makes the control's window once the model
// is attached and asks it to show the model again whenever the model reports a change.

#include "capture/dialogs/dialog.h"

#include <functional>
#include <string>

class wxWindow;

namespace capture::wxui {

// A window that shows a hosted control's model.
class HostedWindow {
public:
    virtual ~HostedWindow() = default;
    virtual void fromModel() = 0;
};

// Makes the window of a model (a child of `parent`, which the maker need not place); `command`
// reports the control's notifications to the dialog as (control id, code). Null when the model
// is not of the maker's type.
using hostedWindowMaker =
    std::function<wxWindow*(wxWindow* parent, controlModel& model, std::function<void(int code)> command)>;

// Registers (or replaces) the maker of a window kind.
void registerHostedWindow(const std::string& kind, hostedWindowMaker make);
// The window made for a model, or null when no maker is registered for its kind.
wxWindow* makeHostedWindow(wxWindow* parent, controlModel& model, std::function<void(int code)> command);

} // namespace capture::wxui
