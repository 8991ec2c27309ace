#pragma once
// The main frame's own small dialogs as windows: the design statistics (a read-only table), the
// ribbon's customise dialog over QuickAccessEditor, and the question with "Don't warn me again".
// `whileShown` (may be empty) runs once the dialog is on screen; tests drive the dialog from it.

#include "pcb/shell/quick_access_editor.h"

#include <functional>
#include <string>
#include <vector>

class wxDialog;
class wxWindow;

namespace pcb::wxui {

using DialogDriver = std::function<void(wxDialog&)>;

// "Design Statistics": rows of (item, enabled objects, all objects).
void showStatisticsDialog(wxWindow* parent, const std::vector<std::vector<std::string>>& rows,
                          const DialogDriver& whileShown);
// "Options": true when OK closed it; the editor holds the bar chosen.
bool runQuickAccessDialog(wxWindow* parent, QuickAccessEditor& editor, const DialogDriver& whileShown);
// Yes (6) or No (7); `dontWarn` tells whether "Don't warn me again" was ticked.
int askWithCheckBox(wxWindow* parent, const std::string& text, const std::string& caption, bool& dontWarn,
                    const DialogDriver& whileShown);

} // namespace pcb::wxui
