#include "capture/panes/wx/navigation_window.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/properties/wx/properties_pane_window.h"
#include "capture/shell/main_frame.h"

namespace capture {

void installPanes(CMainFrame& frame) {
    frame.dockPane(new CPartsPane(&frame, frame), "parts", "Parts", wxLEFT, 260);
    frame.dockPane(new CNavigationPane(&frame, frame), "navigation", "Navigation", wxRIGHT, 240);
    installPropertiesPane(frame);
}

} // namespace capture
