#pragma once
// A ribbon's quick-access customise sheet as a window, for both programs: "Options", with the
// chosen group's commands ("offered"), the bar's commands ("bar") and Add, Remove, Move Up, Move
// Down and Reset between them; OK and Cancel, no Apply.

#include "platform/quick_access_list.h"

#include <functional>
#include <string>

class wxDialog;
class wxWindow;

namespace platform::ui {

// Shows the sheet modally; true when OK closed it (the list holds the bar chosen). `label` names
// a command in the lists; `whileShown` (may be empty) runs once the sheet is up.
bool runQuickAccessDialog(wxWindow* parent, QuickAccessList& list,
                          const std::function<std::string(int)>& label,
                          const std::function<void(wxDialog&)>& whileShown = {});

} // namespace platform::ui
