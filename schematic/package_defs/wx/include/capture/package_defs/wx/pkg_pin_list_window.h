#pragma once
// Pin List as a window: a grid of the symbol's named pins over mgrPlist.

#include "capture/package_defs/pkg_pin_dialogs.h"

#include <functional>

class wxWindow;

namespace capture::wxui {

// True when OK applied the rows; whileShown (tests) drives the shown window.
bool runPinListWindow(wxWindow* parent, mgrPlist& logic, const std::function<void(wxWindow&)>& whileShown = {});

} // namespace capture::wxui
