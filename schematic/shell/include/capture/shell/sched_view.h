#pragma once
// The schematic view's engine: which page of its document a window shows, the zoom and pan
// commands with their view stack, and painting the page through the window's drawing
// environment. No toolkit here: the window is whatever drawing environment the view is given
// (a screen window, or an image for batch runs and tests).

#include "capture/commands.h"
#include "capture/scroll_steps.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace capture {

class drawenv;
class page;
class CVschedDoc;

// One saved view: visible origin, zoom percent and page number.
struct viewEntry {
    zpoint origin{};
    int32_t zoom = 100;
    int page = 0;
    bool operator==(const viewEntry&) const = default;
};

// Saved views for Zoom Previous: at most 20; a twenty-first push drops the oldest. Two entries
// are the same view when origin and zoom agree (the page is not compared).
class viewStack {
public:
    static constexpr size_t capacity = 20;
    void push(const viewEntry& entry);
    std::optional<viewEntry> pop();
    const viewEntry* top() const { return entries_.empty() ? nullptr : &entries_.back(); }
    size_t size() const { return entries_.size(); }

private:
    std::deque<viewEntry> entries_;
};

// The steps of drawenv::setZoom (one, or two where no single step lands on it) that take
// `current` to `target` exactly; the nearest single step when none does.
std::vector<int32_t> zoomStepsBetween(int32_t current, int32_t target);
// What drawenv::setZoom makes of a zoom and a step.
int32_t zoomAfterStep(int32_t zoom, int32_t step);

class schView {
public:
    explicit schView(CVschedDoc& document);

    CVschedDoc& document() { return *doc_; }
    // The drawing environment of the view's window (not owned).
    void attach(drawenv* env) { env_ = env; }
    drawenv* env() const { return env_; }

    // The number of the page shown; 0 while none is shown.
    int currentPageNumber() const { return page_ ? pageNumber_ : 0; }
    page* currentPage() const { return page_; }
    // Shows page n and fits it: 0, or the load's result (the view then keeps what it showed);
    // a number outside the pages is refused with -1.
    int showPage(int number);
    // Page commands; false when there is no such page.
    bool nextPage();
    bool previousPage();

    // The zoom and pan commands. A centre of null keeps the remembered view centre.
    void zoomIn(const zpoint* centre = nullptr);
    void zoomOut(const zpoint* centre = nullptr);
    bool zoomPrevious();
    // Zooms to a level in percent (the status bar's slider), keeping the view centre.
    void zoomTo(int32_t level);
    // The zoom shown in percent; 100 without a window.
    int32_t zoomLevel() const;
    void zoomEntirePage();
    // 1 when there is no window to fit in, else 0.
    int zoomFit();
    // Fits the page shown again without saving the view shown for Zoom Previous: a window's
    // opening view, when the window takes another size before the designer changes the view.
    // 1 when there is no window to fit in, else 0.
    int refit();
    // The view shown (visible origin, zoom, page); a zero entry without a window.
    viewEntry shownView() const;
    void panTo(const zpoint& centre);
    // Brings an area into sight (items a companion program found): nothing moves when it is in
    // sight already (the window is only drawn again); otherwise the view is saved, then centred
    // on it when it fits, else zoomed to it.
    void showArea(const zbox& box);
    // Zooms so that the area fills the window (Zoom Area), saving the view first.
    void zoomArea(const zbox& area);
    void scrollBy(int32_t dx, int32_t dy);

    // Redraws the whole window.
    void redraw();
    // Gives the page shown one of the fixed sizes ('A'-'E' in inches, 'a'-'e' metric): the
    // display takes the size's units, the view is saved for Zoom Previous, and the title block
    // moves with the page's lower right corner. False without a page or window, and for the
    // user sizes ('X', 'x') without a width and height, which the Options dialog gives them
    // (in the size's units).
    bool setPageSize(char letter, int width = 0, int height = 0);

    // Runs a command number of the view; false when the view does not know it.
    bool runCommand(int id);
    // Draws the page into the window's environment (between its beginDraw and endDraw), then
    // what the overlay draws on top (the editor's selection feedback).
    void paint(const zbox* area);
    void setOverlay(std::function<void()> overlay) { overlay_ = std::move(overlay); }

    // Saves the view shown on the view stack unless it is the top entry already.
    void pushView();
    // Goes back to the last saved view that differs from the one shown; false when none.
    bool popView();
    const viewStack& views() const { return views_; }
    int32_t rememberedZoom() const { return rememberedZoom_; }
    const zpoint& viewCentre() const { return viewCentre_; }

    // The drawing's extent in drawing units (the page's size, with the zoned border's margins on
    // both sides while the page boundary layer shows) and those margins; false without a page.
    bool getExtent(zpoint& size, zpoint& margin) const;
    // The scroll bars: one axis by a code (the view saved for Zoom Previous first), or both at
    // once (scrollcode::none leaves an axis alone; the auto-pan controller's page steps). A view
    // already at the right or bottom end goes no further that way. True when the view moved.
    bool scroll(bool vertical, int code, int position);
    bool scrollBoth(int hCode, int hPosition, int vCode, int vPosition);
    // The positions (0..100) the horizontal and vertical scroll bars show for the view.
    zpoint scrollBarPositions() const;

    // A point snapped to the grid (GRIDSIZE, at least 1).
    static zpoint snapPoint(const zpoint& p);
    // A point of a text or attribute snapped to the text grid (TEXTGRIDSIZE, at least 1), or
    // left as it is while textStayOnGrid is off.
    static zpoint snapTextPoint(const zpoint& p);
    // The area Fit zooms to for an item extent (viewfitpercent clamped to 50..100).
    static zbox fitArea(const zbox& extent);

private:
    int fit(bool saveView);
    void afterChange();
    bool scrollByCodes(int hCode, int hPosition, int vCode, int vPosition, bool stopAtEnd);

    CVschedDoc* doc_;
    drawenv* env_ = nullptr;
    page* page_ = nullptr;
    int pageNumber_ = 0;
    viewStack views_;
    int32_t rememberedZoom_;
    zpoint viewCentre_{};
    std::function<void()> overlay_;
};

} // namespace capture
