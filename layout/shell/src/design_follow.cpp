// The one refresh: what shows the design (the panes, the views, the display bar, the active-layer
// list, the placement queue, the status bar) follows every change stored into it, whichever
// command made it.
#include "pcb/shell/frame.h"

#include "pcb/shell/hooks.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/file_commands.h"

#include "boarddb/database.h"
#include "boarddb/edit_store.h"

namespace pcb {

// The design as far as what shows it can tell: BoardDb's count of stored changes (every record
// write and every header put that changes the design, units and grids included) and the
// database that is active (the footprint editor's library design or the board); and the
// selection by the edit store's count of writes.
CMainFrame::DesignStamp CMainFrame::designStamp() {
    DesignStamp s;
    s.open = designOpen();
    if (!s.open)
        return s;
    s.changes = DbChangeCount();
    s.database = GetActiveDatabase();
    s.selection = AltChangeCount();
    return s;
}

bool CMainFrame::followDesign() {
    // An engine command still running (a pane's handler, a dialog's modal loop inside a command)
    // or a batch stepping at idle time holds the design half made: it is shown when it is whole.
    if (CPCBEditorScalableView::openBrackets() > 0 || engine().idleStep || commandDepth_ > 0)
        return false;
    const DesignStamp now = designStamp();
    if (now == shownStamp_)
        return false;
    const bool designChanged = !now.sameDesign(shownStamp_);
    shownStamp_ = now;
    if (!designChanged) {
        // Only the selection moved (a pick in a view, rows chosen in a pane, an edit kept in the
        // selection's level): every pane shows what is held, the one that made the pick too
        // (a pane keeps the rows it chose under a record the selection holds), and the status
        // bar says what is held.
        UBroadcastToPanes(WM_COMMAND_MESSAGE, cmd::Refresh, 0);
        updateStatusBar();
        return true;
    }
    // Every row is read again, not only those of the selection: a change keeps the record counts
    // as often as not (a footprint loaded into the editor over another, a net renamed).
    UBroadcastToPanes(WM_COMMAND_MESSAGE, cmd::Refresh, RefreshDesignChanged);
    // What a command drew of its change as it went (erasing by drawing again in the background's
    // colour takes what lay under it) is painted anew: the view shows what Redraw would. Only the
    // view the tab view shows: the others paint when they are shown, and a hidden tab asked to
    // paint is drawn by the toolkit unsized.
    if (CPCBEditorScalableView* view = getActiveView())
        if (ViewWindow* window = view->viewWindow())
            window->invalidate();
    refreshDisplayBar(false);
    fillActiveLayerCombo(concealUnused, concealNonPcb);
    if (!ribbon_.queue().empty())
        rebuildPlacementQueue();
    updateStatusBar();
    return true;
}

} // namespace pcb
