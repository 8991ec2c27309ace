#include "capture/shell/wx_companion_windows.h"

#include "capture/shell/main_frame.h"
#include "capture/shell/sched_doc.h"
#include "capture/wx_draw_window.h"

#include <wx/weakref.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

namespace capture {

void wxCompanionWindows::bringForward() {
    if (frame_.IsIconized())
        frame_.Iconize(false);
    frame_.Raise();
}

CChildFrame* wxCompanionWindows::windowFor(CVschedDoc& document, int pageNumber, CChildFrame* from, bool open) {
    std::vector<CChildFrame*> windows = frame_.windowsOf(document);
    for (CChildFrame* w : windows)
        if (w->view().currentPageNumber() == pageNumber)
            return w;
    if (!open)
        return nullptr;
    // A window not painted yet shows no page: it is turned to this one.
    for (CChildFrame* w : windows)
        if (w->view().currentPageNumber() == 0 && w->showPageNow(pageNumber) == 0)
            return w;
    frame_.openWindow(document);
    for (CChildFrame* w : frame_.windowsOf(document))
        if (std::find(windows.begin(), windows.end(), w) == windows.end()) {
            if (from && from != w)
                w->followWindow(*from);
            return w->showPageNow(pageNumber) == 0 ? w : nullptr;
        }
    return nullptr;
}

namespace {

// Zoomed: the window fits the zoom box's width; the selection's centre is then put in the
// middle, so that it stays in sight in a window wider than it is tall. In sight: a selection the
// window shows already leaves the view as it is. A window opened just now has its size only
// once the toolkit laid it out: it shows the selection again then.
void showSelection(CChildFrame& window, const zbox& bounds, companionWindows::view how) {
    const auto zoom = [bounds, how](CChildFrame& w) {
        if (how == companionWindows::view::zoomBox) {
            w.view().zoomArea(selectionZoomBox(bounds));
            w.view().panTo(zpoint{(bounds.x1 + bounds.x2) / 2, (bounds.y1 + bounds.y2) / 2});
        } else {
            w.view().showArea(bounds);
        }
    };
    zoom(window);
    wxWeakRef<CChildFrame> later(&window);
    window.CallAfter([later, zoom] {
        if (later)
            zoom(*later);
    });
}

} // namespace

bool wxCompanionWindows::editing() {
    for (const auto& doc : frame_.app().documents())
        for (CChildFrame* w : frame_.windowsOf(*doc))
            if (!w->commandFacts().idle)
                return true;
    return false;
}

bool wxCompanionWindows::showSelected(const std::vector<companionHit>& hits, view how) {
    // The hits by window, in the order their pages were first met.
    std::vector<std::pair<CChildFrame*, std::vector<schitem*>>> byWindow;
    std::map<std::pair<CVschedDoc*, int>, size_t> slot;
    for (const companionHit& hit : hits) {
        const auto key = std::make_pair(hit.document, hit.pageNumber);
        auto at = slot.find(key);
        if (at == slot.end()) {
            CChildFrame* w = windowFor(*hit.document, hit.pageNumber);
            if (!w)
                continue;
            at = slot.emplace(key, byWindow.size()).first;
            byWindow.push_back({w, {}});
        }
        byWindow[at->second].second.push_back(hit.item);
    }
    bool taken = true;
    for (auto& [window, items] : byWindow) {
        windowInputHandler* editor = window->inputHandler();
        zbox bounds{};
        if (!editor || !editor->selectItems(items, true, &bounds)) {
            taken = false;
            continue;
        }
        showSelection(*window, bounds, how);
    }
    if (!byWindow.empty())
        byWindow.front().first->Activate();
    return taken;
}

void wxCompanionWindows::clearSelections(CVschedDoc& document) {
    for (CChildFrame* w : frame_.windowsOf(document))
        if (windowInputHandler* editor = w->inputHandler())
            editor->selectItems({}, true, nullptr);
}

void wxCompanionWindows::redraw(CVschedDoc& /*document*/) {
    // Asked for whether or not anything has a count that moved.
    frame_.refreshPanes();
}

void wxCompanionWindows::showBackAnnotationLog(CVschedDoc& document) {
    redraw(document);
    // The report lies beside the schematic: its name is enough on a status line.
    prompt("Back annotation applied; report " +
           std::filesystem::path(document.pathName()).replace_extension(".blg").filename().string());
}

void wxCompanionWindows::standBelow(CVschedDoc& instance, CVschedDoc& root, const std::string& instanceText,
                                    const hierPath& path) {
    const std::vector<CChildFrame*> above = frame_.windowsOf(root), below = frame_.windowsOf(instance);
    if (above.empty() || below.empty())
        return;
    windowInputHandler* from = above.front()->inputHandler();
    windowInputHandler* to = below.front()->inputHandler();
    if (!from || !to)
        return;
    to->standBelow(*from, instance.pathName(), instanceText, path);
}

void wxCompanionWindows::prompt(const std::string& text) {
    frame_.showProgress(text, false);
}

void wxCompanionWindows::showPoint(CVschedDoc& document, int pageNumber, const zpoint& at) {
    // One place at a time: a window of the document that shows another page is turned to this
    // one rather than a window opened for each place gone to.
    CChildFrame* w = nullptr;
    for (CChildFrame* shown : frame_.windowsOf(document))
        if (shown->view().currentPageNumber() == pageNumber)
            w = shown;
    if (!w) {
        CChildFrame* active = frame_.activeChild();
        std::vector<CChildFrame*> mine = frame_.windowsOf(document);
        if (active && &active->document() == &document)
            w = active;
        else if (!mine.empty())
            w = mine.front();
        if (w && w->showPageNow(pageNumber) != 0)
            w = nullptr;
    }
    if (!w)
        w = windowFor(document, pageNumber);
    if (!w)
        return;
    w->Activate();
    w->view().panTo(at);
}

} // namespace capture
