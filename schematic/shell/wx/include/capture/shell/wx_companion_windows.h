#pragma once
// The main frame's side of companion requests: the hits a request found shown selected in the
// windows of their pages (a new window for a page no window shows), each zoomed to its
// selection or brought into sight; a point of a page shown; the main frame brought forward.

#include "capture/shell/sched_companion.h"

namespace capture {

class CChildFrame;
class CMainFrame;

class wxCompanionWindows : public companionWindows {
public:
    explicit wxCompanionWindows(CMainFrame& frame) : frame_(frame) {}
    void bringForward() override;
    bool showSelected(const std::vector<companionHit>& hits, view how) override;
    void clearSelections(CVschedDoc& document) override;
    void redraw(CVschedDoc& document) override;
    void showPoint(CVschedDoc& document, int pageNumber, const zpoint& at) override;
    // The status line names the report the backward ECO run wrote (".blg" beside the file).
    void showBackAnnotationLog(CVschedDoc& document) override;
    void prompt(const std::string& text) override;
    // The first window of the instance takes the level below the root's first window.
    void standBelow(CVschedDoc& instance, CVschedDoc& root, const std::string& instanceText,
                    const hierPath& path) override;

    // True while a window's editor is in the middle of a gesture or a placement: requests wait.
    bool editing();

    // The window a page of a document is shown in (a request's hits, Find's matches): one that
    // shows it, else (with `open`) one not painted yet turned to it, else a new one turned to
    // it, which stands where `from` stands in the hierarchy when it is given (as New Window's
    // does); null when none.
    CChildFrame* windowFor(CVschedDoc& document, int pageNumber, CChildFrame* from = nullptr, bool open = true);

private:

    CMainFrame& frame_;
};

} // namespace capture
