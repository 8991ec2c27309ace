#pragma once
// The main frame's side of companion requests: the hits a request found shown selected in the
// windows of their pages (a new window for a page no window shows), each zoomed to its
// selection; a point of a page shown; the main frame brought forward.

#include "capture/shell/sched_companion.h"

namespace capture {

class CChildFrame;
class CMainFrame;

class wxCompanionWindows : public companionWindows {
public:
    explicit wxCompanionWindows(CMainFrame& frame) : frame_(frame) {}
    void bringForward() override;
    bool showSelected(const std::vector<companionHit>& hits) override;
    void clearSelections(CVschedDoc& document) override;
    void redraw(CVschedDoc& document) override;
    void showPoint(CVschedDoc& document, int pageNumber, const zpoint& at) override;
    // The status line names the report the backward ECO run wrote (".blg" beside the file).
    void showBackAnnotationLog(CVschedDoc& document) override;
    void prompt(const std::string& text) override;

    // True while a window's editor is in the middle of a gesture or a placement: requests wait.
    bool editing();

private:
    // A window of the document showing the page: one that shows it, else a new one turned to it.
    CChildFrame* windowFor(CVschedDoc& document, int pageNumber);

    CMainFrame& frame_;
};

} // namespace capture
