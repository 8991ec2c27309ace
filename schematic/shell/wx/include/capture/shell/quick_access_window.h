#pragma once
// The quick-access bar's customise sheet as a window: "Options", with the group's commands, the
// bar's commands and the sheet's buttons between them (quick_access.h holds the rules).

#include "capture/shell/quick_access.h"

class wxWindow;

namespace capture {

// Shows the sheet modally over `parent`; true when OK closed it (the sheet holds the new bar).
bool runQuickAccessWindow(wxWindow* parent, quickAccessSheet& sheet);

} // namespace capture
