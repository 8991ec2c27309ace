// The one refresh of the main frame: after a command, a gesture or a request the document
// windows, the status bar, the panes and the ribbon show what the designs and settings say.
#include "capture/shell/main_frame.h"

#include "capture/shell/sched_doc.h"
#include "capture/wx_draw_window.h"

#include "platform/ui/ribbon.h"

#include <algorithm>

namespace capture {

void CMainFrame::onRefreshPanes(wxWindow* owner, std::function<void()> listener) {
    refreshListeners_.push_back({owner, std::move(listener)});
}

void CMainFrame::refreshPanes() {
    if (refreshing_ || IsBeingDeleted()) {
        // Asked from inside a pane's own following (it ran a command): once this one is over.
        refreshPanesSoon();
        return;
    }
    refreshing_ = true;
    refreshPending_ = false;
    // Every window's page is drawn anew, not only shown again as it was: what a command changed
    // may stand on any page a window shows, of its design or of another (a library, a setting).
    for (const auto& doc : app_->documents()) {
        for (CChildFrame* window : windowsOf(*doc))
            window->drawWindow().invalidate(nullptr, true);
        updateFrameCounts(*doc);
    }
    updateStatusBar();
    // The part editor windows come and go beside the frame (they ask for this refresh): the
    // Part Editor category follows them.
    followPartEditors();
    std::erase_if(refreshListeners_, [](const refreshListener& l) { return !l.owner; });
    // A listener may add another (a pane made while following): the ones there now follow.
    const std::vector<refreshListener> listeners = refreshListeners_;
    for (const refreshListener& l : listeners)
        if (l.owner && !l.owner->IsBeingDeleted())
            l.follow();
    if (ribbon_)
        ribbon_->updateButtons();
    refreshing_ = false;
}

void CMainFrame::clearSelections(CVschedDoc& document) {
    companionWindows_->clearSelections(document);
}

void CMainFrame::designChanged(CVschedDoc& /*document*/) {
    refreshPanes();
}

void CMainFrame::refreshPanesSoon() {
    if (refreshPending_)
        return;
    refreshPending_ = true;
    CallAfter([this] {
        if (refreshPending_)
            refreshPanes();
    });
}

} // namespace capture
