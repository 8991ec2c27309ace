#pragma once
// What the part editor asks of the window system: prompts for a name or a file, the choice of
// a symbol, the status prompt, the window title and redrawing. Message boxes go through
// platform::messageBox. The wx window answers with dialogs; the headless host answers from
// scripts (tests and batch runs), and an unanswered question is a Cancel.

#include "capture/cfg_keys.h"
#include "capture/print_preview_pages.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class symHost {
public:
    virtual ~symHost() = default;
    // A one-line text (a symbol name); nullopt for Cancel.
    virtual std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                               const std::string& initial) = 0;
    // Files to open and to save as; empty for Cancel. filter is "text|pattern|...".
    virtual std::string chooseOpenFile(const std::string& title, const std::string& filter,
                                       const std::string& folder) = 0;
    virtual std::string chooseSaveFile(const std::string& title, const std::string& filter,
                                       const std::string& initial) = 0;
    // One of the names (the Get and Remove lists); nullopt for Cancel.
    virtual std::optional<std::string> chooseName(const std::string& title, const std::vector<std::string>& names) = 0;
    // A prompt of the window, shown (and cleared with an empty text) only while the PROMPT
    // setting is on.
    void setPrompt(const std::string& text) {
        if (cfg::PROMPT)
            showPrompt(text);
    }
    virtual void showPrompt(const std::string& text) = 0;
    virtual void setTitle(const std::string& text) = 0;
    virtual void redraw() = 0;
    // Zoom about a point (percent step; negative zooms out), to a rectangle, or to fit.
    virtual void zoomBy(int step, int x, int y) {
        (void)step, (void)x, (void)y;
    }
    // Shows the area (window drawing units) in the whole window.
    virtual void zoomToArea(const zbox& area) { (void)area; }
    // The area the window shows now; none without a window.
    virtual std::optional<zbox> visibleArea() { return std::nullopt; }
    // Moves what the window shows by (dx, dy) drawing units, at the same zoom.
    virtual void scrollBy(int32_t dx, int32_t dy) { (void)dx, (void)dy; }
    // Shows the pages in a print preview until the designer closes it: 0 when shown, nonzero
    // without a preview.
    virtual int showPrintPreview(const printPreviewPages& pages) {
        (void)pages;
        return 1;
    }
};

// Answers from queues; records what was shown.
class headlessSymHost : public symHost {
public:
    std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override;
    std::string chooseOpenFile(const std::string& title, const std::string& filter,
                               const std::string& folder) override;
    std::string chooseSaveFile(const std::string& title, const std::string& filter,
                               const std::string& initial) override;
    std::optional<std::string> chooseName(const std::string& title, const std::vector<std::string>& names) override;
    void showPrompt(const std::string& text) override { prompt = text; }
    void setTitle(const std::string& text) override { title = text; }
    void redraw() override { ++redraws; }
    void zoomToArea(const zbox& area) override { zoomedTo = area; }
    std::optional<zbox> visibleArea() override { return zoomedTo; }
    void scrollBy(int32_t dx, int32_t dy) override {
        zoomedTo = {zoomedTo.x1 + dx, zoomedTo.y1 + dy, zoomedTo.x2 + dx, zoomedTo.y2 + dy};
    }
    // Hands the pages to `previewed` (the pages live only during the call); without it there
    // is no preview.
    int showPrintPreview(const printPreviewPages& pages) override;

    std::deque<std::optional<std::string>> texts;
    std::deque<std::string> files;
    std::deque<std::optional<std::string>> names;
    std::vector<std::string> asked; // titles of the prompts, choosers and lists, in order
    std::string prompt;
    std::string title;
    int redraws = 0;
    zbox zoomedTo{};
    std::function<void(const printPreviewPages&)> previewed; // called with the shown pages
};

} // namespace capture
