// The trace-colour list's colourer over the active window's editor.
#include "capture/sim_dialogs/wx/marker_colourer.h"

#include "capture/dialogs/display_combos.h"
#include "capture/draw_env.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"

namespace capture {

// Routes a colour picked in the trace-colour list to the editor of whichever child window is
// active at that moment, then repaints that window and gives it the keyboard focus back.
void installMarkerColourer(CMainFrame& frame) {
    CUlvicColorCombo::setMarkerColorer([&frame](const std::string& name, uint32_t colour) {
        CChildFrame* child = frame.activeChild();
        editorBinding* editor = child ? editorOf(*child) : nullptr;
        if (!editor)
            return;
        wxDrawWindow& window = child->drawWindow();
        {
            currentDrawenv scope(&window.env());
            (void)editorCommands().setSelectedMarkerColor(editor->act(), name, colour);
        }
        window.Refresh(false);
        window.SetFocus();
    });
    // The colourer goes with the frame it colours for.
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& e) {
        // Destroy events of child windows travel up to the frame as well, so this test keeps the
        // colourer until the frame itself goes. The colourer holds a reference to the frame and
        // must not outlive it.
        if (e.GetEventObject() == &frame)
            CUlvicColorCombo::setMarkerColorer(nullptr);
        e.Skip();
    });
}

} // namespace capture
