#include "capture/panes/wx/display_pane_window.h"
#include "capture/panes/wx/message_html_pane.h"
#include "capture/panes/wx/navigation_window.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/properties/wx/properties_pane_window.h"
#include "capture/shell/main_frame.h"

#include <wx/aui/framemanager.h>

namespace capture {

void installPanes(CMainFrame& frame) {
    auto* parts = new CPartsPane(&frame, frame);
    frame.dockPane(parts, "parts", "Parts", wxLEFT, 260);
    frame.setSelectedLibraryQuery([parts] { return parts->model().selectedLibraryName(); });
    frame.dockPane(new CNavigationPane(&frame, frame), "navigation", "Navigation", wxRIGHT, 240);
    // Below the Navigation pane: the two share the column, the tree, the zoom slider and the
    // property grid shrinking to their minimum heights before the panes are squeezed.
    installPropertiesPane(frame);
    auto* display = new CDisplayPane(&frame, frame);
    frame.dockPane(display, "display", "Display", wxRIGHT, 240);
    // The grid needs its rows: the pane stands in a column of its own, beside the Navigation pane.
    if (wxAuiManager* docking = wxAuiManager::GetManager(display)) {
        docking->GetPane(display).Row(1).MinSize(200, 360);
        docking->Update();
    }
    frame.dockPane(new CMsgHtmlPane(&frame, frame), "messagelog", "Message Log", wxBOTTOM, 140);
}

} // namespace capture
