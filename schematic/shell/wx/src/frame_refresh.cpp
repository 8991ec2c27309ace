// The one refresh of the main frame: when what the designs, the windows and the settings say
// moved (a command, a gesture, a request), the document windows, the status bar, the panes and
// the ribbon show it. The frame's follower looks at idle and after each command it dispatches.
#include "capture/shell/main_frame.h"

#include "capture/shell/sched_doc.h"
#include "capture/wx_draw_window.h"

#include "platform/ui/ribbon.h"

#include <wx/modalhook.h>

#include <algorithm>
#include <string>

namespace capture {

namespace {

// A modal dialog holds a command half done (its choice not yet applied): what shows follows once
// the dialog is closed and the command over.
struct modalWatch : wxModalDialogHook {
    int open = 0;
    int Enter(wxDialog*) override {
        ++open;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { open = std::max(0, open - 1); }
};

bool modalDialogOpen() {
    static modalWatch* const watch = [] {
        auto* w = new modalWatch; // lives as long as the program
        w->Register();
        return w;
    }();
    return watch->open > 0;
}

} // namespace

void CMainFrame::onRefreshPanes(wxWindow* owner, std::function<void()> listener) {
    refreshListeners_.push_back({owner, std::move(listener)});
}

void CMainFrame::followAlso(wxWindow* owner, std::function<void(followStamp&)> stamp) {
    followedWindows_.push_back({owner, std::move(stamp)});
}

followStamp CMainFrame::followedState() {
    followStamp stamp;
    stampSettings(stamp);
    // The window in front, not each press in it: which of a schematic window and a part editor
    // the panes serve is the part editor's to stamp (followAlso).
    stamp.add(activeChild()).add(static_cast<uint64_t>(modeCommand_)).add(librariesWritten_);
    for (const auto& doc : app_->documents()) {
        stampDocument(stamp, *doc);
        for (CChildFrame* window : windowsOf(*doc)) {
            stamp.add(window).add(std::hash<std::string>{}(window->titleText()));
            stampView(stamp, window->view());
            if (const windowInputHandler* input = window->inputHandler())
                input->stamp(stamp);
        }
    }
    std::erase_if(followedWindows_, [](const followedWindow& w) { return !w.owner; });
    for (const followedWindow& w : followedWindows_)
        w.stamp(stamp.add(w.owner.get()));
    return stamp;
}

bool CMainFrame::followDesigns() {
    if (refreshing_ || IsBeingDeleted() || modalDialogOpen())
        return false;
    return follower_.follow();
}

void CMainFrame::refreshPanes() {
    if (refreshing_ || IsBeingDeleted()) {
        // Asked from inside a pane's own following (it ran a command): once this one is over.
        refreshPanesSoon();
        return;
    }
    follower_.refreshNow();
}

void CMainFrame::drawRefresh() {
    refreshing_ = true;
    refreshPending_ = false;
    // Every window's page is drawn anew, not only shown again as it was: what moved may stand
    // on any page a window shows, of its design or of another (a library, a setting).
    for (const auto& doc : app_->documents()) {
        for (CChildFrame* window : windowsOf(*doc))
            window->drawWindow().invalidate(nullptr, true);
        updateFrameCounts(*doc);
    }
    updateStatusBar();
    // The part editor windows come and go beside the frame: the Part Editor category follows
    // them.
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
