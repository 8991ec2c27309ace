#pragma once
// The settings dialogs as windows: their widget tables, and the layout dialogs' host that shows
// them (any other layout dialog it shows as the layout dialogs' host does).
#include "pcb/dialogs/wx/layout_dialog_window.h"

namespace pcb::settings::wxui {

// The widget table of a settings dialog by its template number; empty for other dialogs.
const dialogs::wxui::DialogLayout& settingsLayout(int templateId);

class SettingsDialogHost : public dialogs::wxui::WxLayoutDialogHost {
public:
    int runModal(dialogs::LayoutDialog& dialog) override;
};

} // namespace pcb::settings::wxui
