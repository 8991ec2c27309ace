/*
 * Shows one page of a schematic document at a time and turns zoom, pan and page commands into
 * calls on a drawing environment. Methods that move the view save the current one with pushView
 * before they change it, and zoomPrevious walks back through that stack. Zoom changes only in
 * whole-percent steps, so zoomStepsBetween works out the steps that lead to an exact level. The
 * remembered zoom and view centre are shared state: afterChange, fit and zoomArea refresh them,
 * and later zooms without a given centre start from them. Without an environment the view methods
 * do nothing or report failure.
 */
#include "capture/shell/sched_view.h"

#include "capture/cfg_keys.h"
#include "capture/draw_env.h"
#include "capture/page.h"
#include "capture/page_size.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/shell/sched_doc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace capture {

// The newest view is at the back, where pop takes it. Past the capacity the oldest views go from
// the front, so the latest ones stay reachable.
void viewStack::push(const viewEntry& entry) {
    entries_.push_back(entry);
    while (entries_.size() > capacity)
        entries_.pop_front();
}

std::optional<viewEntry> viewStack::pop() {
    if (entries_.empty())
        return std::nullopt;
    viewEntry e = entries_.back();
    entries_.pop_back();
    return e;
}

// A positive step multiplies and a negative one divides, both cutting off the fraction: 200 by 20
// gives 240, 200 by -20 gives 166. In and out are therefore not exact inverses, as 166 by 20 gives
// 199. The product is formed in 64 bits, and the result is never below 10.
int32_t zoomAfterStep(int32_t zoom, int32_t step) {
    const int64_t next = step >= 0 ? int64_t{zoom} * (100 + step) / 100 : int64_t{zoom} * 100 / (100 - step);
    return static_cast<int32_t>(std::max<int64_t>(next, 10));
}

namespace {

// The single step whose result is nearest the target, with how far it misses.
std::pair<int32_t, int64_t> nearestStep(int32_t current, int32_t target) {
    // Solves the step formula for the step; both zooms must be positive, since each is a divisor
    // here. For 200 to 241 the estimate is 4100 / 200 = 20, which reaches 240 and misses by 1.
    const int32_t estimate = target > current
                                 ? static_cast<int32_t>((int64_t{target} - current) * 100 / current)
                                 : -static_cast<int32_t>((int64_t{current} - target) * 100 / target);
    int32_t best = estimate;
    int64_t bestMiss = std::llabs(int64_t{zoomAfterStep(current, estimate)} - target);
    // The estimate is itself truncated, so its neighbours are tried until one hits. On a tie the
    // earlier choice stays: 21 gives 242, also a miss of 1, and does not replace 20.
    for (int32_t d = -3; d <= 3 && bestMiss != 0; ++d) {
        const int32_t step = estimate + d;
        // A neighbour that would zoom the wrong way is passed over, and so is 0 when zooming in.
        if ((target > current) != (step > 0))
            continue;
        const int64_t miss = std::llabs(int64_t{zoomAfterStep(current, step)} - target);
        if (miss < bestMiss) {
            best = step;
            bestMiss = miss;
        }
    }
    return {best, bestMiss};
}

} // namespace

// Gives no steps for equal or non-positive zooms, otherwise one or two to be applied in order.
// They reach the target only if the environment rounds as zoomAfterStep does.
std::vector<int32_t> zoomStepsBetween(int32_t current, int32_t target) {
    if (current <= 0 || target <= 0 || current == target)
        return {};
    const auto [step, miss] = nearestStep(current, target);
    if (miss == 0)
        return {step};
    // Whole-percent steps cannot reach every zoom in one go (200 to 241). Below 100 percent one
    // step up moves by less than one, so every zoom above is reached: first down to such a
    // zoom, no higher than the target, then up to the target.
    const int32_t low = std::max(std::min(target, 99), 10);
    // For 200 to 241 the limit is 99: a step of -100 gives 100, still too high, and -101 gives 99.
    // From 99 a step of 144 gives 241, so the answer is -101, 144. Past 1000 the trial step
    // doubles, which keeps the search short for very large zooms.
    for (int32_t t = 1; t <= 1000000; t = t < 1000 ? t + 1 : t * 2) {
        const int32_t between = zoomAfterStep(current, -t);
        if (between > low)
            continue;
        if (between == target)
            return {-t};
        const auto [s2, miss2] = nearestStep(between, target);
        if (miss2 == 0)
            return {-t, s2};
        break;
    }
    // No exact way was found, so the nearest single step is used. A target below 10 ends here,
    // because zoomAfterStep stops at 10.
    return {step};
}

// Only the address of the document is kept, so the document must outlive the view. The configured
// zoom factor serves as the remembered zoom until a view has been set.
schView::schView(CVschedDoc& document) : doc_(&document), rememberedZoom_(cfg::zoomfactor.value) {}

int schView::showPage(int number) {
    schematic* design = doc_->getSchematic();
    if (!design || number < 1 || number > design->pageCount())
        return -1;
    page* pg = nullptr;
    // A page whose parts lost their symbols is read whole, those parts bound to the
    // placeholder, and a page whose index entry was damaged is read again from the mended
    // index (the damage said in the design's log): both are shown.
    const int rc = design->loadPageChecked(number, &pg, 1);
    // Forwarded before the result is checked, so that the messages of a page that cannot be shown
    // reach the log too.
    doc_->takeDesignMessages();
    if (!pageerr::readPageUsable(rc) || !pg)
        return rc ? rc : -1;
    // Saved while the old page is still current. The zoomFit below pushes again, and pushView
    // drops that entry if origin and zoom are unchanged.
    if (page_)
        pushView();
    page_ = pg;
    pageNumber_ = number;
    if (env_) {
        currentDrawenv scope(env_);
        page_->applySizeToDisplay();
        page_->updateTextExtents();
    }
    zoomFit();
    return 0;
}

// The range check is left to showPage: past the last page it refuses, the result is false and the
// shown page stays.
bool schView::nextPage() {
    return showPage(currentPageNumber() + 1) == 0;
}

bool schView::previousPage() {
    return showPage(currentPageNumber() - 1) == 0;
}

void schView::pushView() {
    if (!env_)
        return;
    zpoint origin;
    env_->getVisibleArea(&origin, nullptr);
    const viewEntry entry{origin, env_->zoom(), currentPageNumber()};
    // A view equal in origin and zoom to the top entry is not stored twice, so callers may push
    // without checking.
    if (const viewEntry* top = views_.top(); top && top->origin == origin && top->zoom == entry.zoom)
        return;
    views_.push(entry);
}

bool schView::popView() {
    if (!env_)
        return false;
    zpoint origin;
    env_->getVisibleArea(&origin, nullptr);
    for (;;) {
        std::optional<viewEntry> e = views_.pop();
        if (!e)
            return false;
        // Entries that match what is already shown are used up and skipped, so that going back
        // visibly changes the view.
        if (e->origin == origin && e->zoom == env_->zoom())
            continue;
        // The saved zoom itself is restored, not the approximation of the inverse step; then
        // the saved origin, by centring the view where it was centred (a scroll would only
        // move a window that is being painted, and left the page shifted).
        for (const int32_t step : zoomStepsBetween(env_->zoom(), e->zoom))
            env_->setZoom(step, nullptr);
        // The extent is read only after zooming, because it depends on the zoom. With a saved
        // origin of 100,50 and an extent of 400 by 300, the centre is 300,200.
        zpoint extent;
        env_->getVisibleArea(nullptr, &extent);
        const zpoint centre{e->origin.x + extent.x / 2, e->origin.y + extent.y / 2};
        env_->setZoom(0, &centre);
        return true;
    }
}

void schView::redraw() {
    if (env_)
        env_->invalidate(nullptr, true);
}

// Capital A to E are sizes in inches and small a to e metric ones, whose dimensions are looked up,
// replacing those passed in. X and x take the caller's width and height, which must both be
// positive, else the call is refused.
bool schView::setPageSize(char letter, int width, int height) {
    const bool user = (letter == 'X' || letter == 'x') && width > 0 && height > 0;
    const bool inches = (letter >= 'A' && letter <= 'E') || (user && letter == 'X');
    const bool metric = (letter >= 'a' && letter <= 'e') || (user && letter == 'x');
    if (!env_ || !page_ || (!inches && !metric))
        return false;
    if (!user)
        pageSizeInfo(letter, &width, &height, nullptr, nullptr);
    // The size the page already has leaves the page, its title block and its marks alone.
    // A standard size is its letter (a page read from a file keeps no dimensions for it).
    if (page_->sizeCode == letter && (!user || (page_->width == width && page_->height == height)))
        return true;
    currentDrawenv scope(env_);
    page_->setSize(width, height, letter, inches ? 'i' : 'm');
    page_->applySizeToDisplay();
    page_->markModified(1); // the design asks to be saved on close
    pushView();
    env_->setZoom(0, nullptr);
    if (schitem* titleBlock = page_->findTitleBlock()) {
        // The title block's anchor keeps to the page's lower right corner.
        const zpoint corner{env_->unitsToDevice(width), env_->unitsToDevice(height)};
        // The block moves by the difference: with the corner at 1100,850 and the anchor at
        // 1000,800 it shifts by 100,50.
        const zpoint at = *titleBlock->getPos();
        if (corner.x != at.x || corner.y != at.y)
            titleBlock->moveByInPage(page_, zpoint{corner.x - at.x, corner.y - at.y}, 0);
    }
    afterChange();
    return true;
}

// Brings the view's own state in line after the environment or page changed. The centre is taken
// from the area really visible, which may differ from the one asked for.
void schView::afterChange() {
    if (!env_)
        return;
    if (page_) {
        currentDrawenv scope(env_);
        page_->updateTextExtents();
    }
    env_->invalidate(nullptr, true);
    rememberedZoom_ = env_->zoom();
    zpoint origin, extent;
    env_->getVisibleArea(&origin, &extent);
    viewCentre_ = {origin.x + extent.x / 2, origin.y + extent.y / 2};
}

void schView::zoomIn(const zpoint* centre) {
    if (!env_)
        return;
    // Without a given point the zoom keeps to the remembered centre.
    const zpoint c = centre ? *centre : viewCentre_;
    pushView();
    env_->setZoom(static_cast<int32_t>(cfg::zoomdelta.value), &c);
    afterChange();
}

void schView::zoomOut(const zpoint* centre) {
    if (!env_)
        return;
    const zpoint c = centre ? *centre : viewCentre_;
    pushView();
    // The negated step divides, so it undoes zoomIn only up to rounding: with a delta of 20, 101
    // goes to 121 and back to 100.
    env_->setZoom(-static_cast<int32_t>(cfg::zoomdelta.value), &c);
    afterChange();
}

void schView::zoomTo(int32_t level) {
    if (!env_ || level <= 0 || level == env_->zoom())
        return;
    pushView();
    // The remembered centre stays the same through all the steps, since afterChange updates it
    // only at the end.
    for (const int32_t step : zoomStepsBetween(env_->zoom(), level))
        env_->setZoom(step, &viewCentre_);
    afterChange();
}

int32_t schView::zoomLevel() const {
    return env_ ? env_->zoom() : 100;
}

// popView does not save the view it leaves, so going back cannot itself be reversed.
bool schView::zoomPrevious() {
    const bool done = popView();
    if (done)
        afterChange();
    return done;
}

void schView::zoomEntirePage() {
    // The page with the border's strips round it while the border shows: what the scroll bars
    // span.
    zpoint size, margin;
    if (!getExtent(size, margin))
        return;
    pushView();
    // The size already includes the strips: with a margin of 20 and a size of 1140 by 890 the box
    // runs from -20,-20 to 1120,870.
    env_->zoomToRect(zbox{-margin.x, -margin.y, size.x - margin.x, size.y - margin.y});
    afterChange();
}

void schView::showArea(const zbox& box) {
    if (!env_)
        return;
    currentDrawenv scope(env_);
    zbox b = box;
    b.normalize();
    zpoint origin, extent;
    env_->getVisibleArea(&origin, &extent);
    // Once the box is normalized, two opposite corners in sight mean that the whole box is.
    const auto visible = [&](int32_t x, int32_t y) {
        return x >= origin.x && y >= origin.y && x <= origin.x + extent.x && y <= origin.y + extent.y;
    };
    // What is in sight already is only drawn again.
    if (visible(b.x1, b.y1) && visible(b.x2, b.y2)) {
        env_->invalidate(nullptr, true);
        return;
    }
    pushView();
    const zpoint centre{(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
    // A box that fits at the present zoom is only centred; a larger one changes the zoom.
    if (extent.x >= b.x2 - b.x1 && extent.y >= b.y2 - b.y1)
        env_->setZoom(0, &centre);
    else
        env_->zoomToRect(b);
    afterChange();
}

// The percentage is a share of area, so each side is scaled by its square root. At 81 percent an
// extent from 200 to 1210 is 1010 wide and gives 150 to 1272.
zbox schView::fitArea(const zbox& extent) {
    const int32_t f = std::clamp(static_cast<int32_t>(cfg::viewfitpercent.value), 50, 100);
    const double s = std::sqrt(f / 100.0);
    const double m = 1.0 - s;
    const int32_t w = extent.x2 - extent.x1;
    const int32_t h = extent.y2 - extent.y1;
    zbox r;
    // The start is held at 0 or above, and the end is counted from the held start, so the width is
    // kept and the room moves to the far side.
    r.x1 = std::max(extent.x1 + static_cast<int32_t>(std::trunc(-0.5 * m * w)), 0);
    r.x2 = r.x1 + static_cast<int32_t>(std::trunc(w / s));
    r.y1 = std::max(extent.y1 + static_cast<int32_t>(std::trunc(-0.5 * m * h)), 0);
    r.y2 = r.y1 + static_cast<int32_t>(std::trunc(h / s));
    return r;
}

int schView::zoomFit() {
    return fit(true);
}

// Fits like zoomFit but leaves the history of views alone.
int schView::refit() {
    return fit(false);
}

viewEntry schView::shownView() const {
    if (!env_)
        return viewEntry{{}, 0, 0};
    zpoint origin;
    env_->getVisibleArea(&origin, nullptr);
    return viewEntry{origin, env_->zoom(), currentPageNumber()};
}

int schView::fit(bool saveView) {
    if (!env_)
        return 1;
    int l = 0, t = 0, r = 0, b = 0;
    currentDrawenv scope(env_);
    // A failed extent query or an extent without width or height counts as empty, which keeps a
    // degenerate box from zoomToRect.
    const bool empty = !page_ || page_->getItemExtent(&l, &t, &r, &b) != 0 || r <= l || b <= t;
    if (saveView)
        pushView();
    if (empty) {
        // With nothing to fit, the last remembered zoom is used, centred on the page origin.
        for (const int32_t step : zoomStepsBetween(env_->zoom(), rememberedZoom_))
            env_->setZoom(step, nullptr);
        const zpoint origin{0, 0};
        env_->setZoom(0, &origin);
        viewCentre_ = origin;
    } else {
        const zbox area = fitArea(zbox{l, t, r, b});
        env_->zoomToRect(area);
        viewCentre_ = {(area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2};
    }
    env_->invalidate(nullptr, true);
    rememberedZoom_ = env_->zoom();
    return 0;
}

void schView::panTo(const zpoint& centre) {
    if (!env_)
        return;
    pushView();
    env_->setZoom(0, &centre);
    afterChange();
}

void schView::scrollBy(int32_t dx, int32_t dy) {
    if (!env_)
        return;
    pushView();
    env_->scrollBy(dx, dy);
    afterChange();
}

// True means the id is known, not that the view changed: nextPage on the last page still answers
// true.
bool schView::runCommand(int id) {
    switch (id) {
    case cmd::zoomFit:
        zoomFit();
        return true;
    case cmd::zoomIn:
        zoomIn();
        return true;
    case cmd::zoomOut:
        zoomOut();
        return true;
    case cmd::zoomPrevious:
        zoomPrevious();
        return true;
    case cmd::zoomEntirePage:
        zoomEntirePage();
        return true;
    case cmd::nextPage:
        nextPage();
        return true;
    case cmd::previousPage:
        previousPage();
        return true;
    default:
        return false;
    }
}

void schView::paint(const zbox* area) {
    if (!env_)
        return;
    // Each layer is drawn over the one before, and the overlay comes last, on top of the page and
    // still within the environment's scope.
    currentDrawenv scope(env_);
    env_->fillBackground(area);
    if (cfg::GRIDON.value)
        env_->drawGrid(area);
    if (page_)
        page_->draw(area);
    if (overlay_)
        overlay_();
}

void schView::zoomArea(const zbox& area) {
    if (!env_)
        return;
    currentDrawenv scope(env_);
    pushView();
    env_->zoomToRect(area);
    // The centre of the requested area is remembered here, where afterChange would take that of
    // the visible one.
    viewCentre_ = {(area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2};
    env_->invalidate(nullptr, true);
    rememberedZoom_ = env_->zoom();
}

namespace {

// Halves round away from zero.
zpoint snapToGrid(const zpoint& p, int64_t grid) {
    // A grid of zero or less becomes 1, which leaves points unchanged.
    const int32_t g = std::max<int32_t>(static_cast<int32_t>(grid), 1);
    const auto snap = [g](int32_t v) {
        // Integer division cuts toward zero, so negative values are mirrored first: on a grid of
        // 10, 14 goes to 10, 15 to 20 and -15 to -20.
        const int32_t q = v >= 0 ? (v + g / 2) / g : -((-v + g / 2) / g);
        return q * g;
    };
    return {snap(p.x), snap(p.y)};
}

} // namespace

zpoint schView::snapPoint(const zpoint& p) {
    return snapToGrid(p, cfg::GRIDSIZE.value);
}

zpoint schView::snapTextPoint(const zpoint& p) {
    return cfg::textStayOnGrid ? snapToGrid(p, cfg::TEXTGRIDSIZE.value) : p;
}

} // namespace capture
