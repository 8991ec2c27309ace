// The frame's marker colourer over the window's editor.
#include "capture/sim_dialogs/wx/marker_colourer.h"

#include "capture/draw_env.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"

namespace capture {

void installMarkerColourer(CMainFrame& frame) {
    frame.setMarkerColourer([](CChildFrame& child, const std::string& name, uint32_t colour) {
        editorBinding* editor = editorOf(child);
        if (!editor)
            return false;
        wxDrawWindow& window = child.drawWindow();
        {
            currentDrawenv scope(&window.env());
            (void)editorCommands().setSelectedMarkerColor(editor->act(), name, colour);
        }
        window.Refresh(false);
        return true;
    });
}

} // namespace capture
