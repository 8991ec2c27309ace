/*
 * Draws a schematic view in a window, on an attached device context or into an image, and turns
 * zoom and scroll into a logical-to-device mapping. A drawing lasts from beginDraw, which picks a
 * context and prepares it, to endDraw, which drops it or returns to the outer one. Zooming and
 * scrolling change the visible origin and extent, after which the mapping must be applied again.
 * The window reaches its surface through a host; the in-memory host at the end draws on an image
 * and records the calls it gets.
 */
#include "capture/gr_window.h"

#include <capture/cfg_keys.h>
#include <capture/display_layer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace capture {

namespace {

// Keeps the low 16 bits as a signed number, so large extents wrap: 40000 becomes -25536 and 70000
// becomes 4464. setZoom counts on a wrapped negative extent failing its size test.
int32_t windowCut16(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xffff));
}

// At least 1, because callers divide by it and drawGrid uses it as its loop step.
int32_t gridSize() {
    return std::max(static_cast<int32_t>(cfg::GRIDSIZE.value), 1);
}

// The nearest multiple of the grid, halves away from zero.
int32_t snapToGrid(int32_t v) {
    const int32_t g = gridSize();
    const int32_t sign = v < 0 ? -1 : 1;
    // Rounding the magnitude treats both signs alike: with a grid of 10, 15 gives (15 + 5) / 10 *
    // 10 = 20 and -15 gives -20. The 64-bit value keeps abs defined for the smallest int32_t.
    const int64_t magnitude = std::abs(int64_t{v});
    return static_cast<int32_t>(sign * ((magnitude + g / 2) / g) * g);
}

} // namespace

grWindow::grWindow(windowHost* host) : host_(host) {}

grWindow::~grWindow() {
    // Device contexts taken from the window are given back.
    if (host_) {
        // Contexts that came from a paint or from a caller's record have a clear flag and are not
        // released here.
        if (dc_ && dcAcquired_)
            host_->releaseDC(dc_);
        for (const savedDC& s : saved_)
            if (s.acquired)
                host_->releaseDC(s.dc);
    }
}

deviceCaps grWindow::currentCaps() const {
    // A window's device is its screen, whatever surface the window is drawn on.
    return host_ ? host_->screenCaps() : grMSWBase::currentCaps();
}

zpoint grWindow::getClientSize() {
    return host_ ? host_->clientSize() : zpoint{};
}

// Either pointer may be null. The area is worked out from the client corners, so its size can
// differ from visibleExtent_, which setZoom derives from resolution_.
void grWindow::getVisibleArea(zpoint* origin, zpoint* extent) {
    const zpoint client = getClientSize();
    zpoint topLeft{0, 0};
    zpoint bottomRight = client;
    deviceToLogical(topLeft);
    deviceToLogical(bottomRight);
    if (origin)
        *origin = topLeft;
    if (extent)
        *extent = {bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

void grWindow::getDeviceSizeMm(int32_t& width, int32_t& height) {
    const deviceCaps caps = host_ ? host_->screenCaps() : deviceCaps{};
    width = caps.mmWidth;
    height = caps.mmHeight;
}

int32_t grWindow::setUnits(int32_t code, int32_t size) {
    if (code != unitCode_) {
        unitCode_ = code;
        visibleExtent_ = {unitsToDevice(visibleExtent_.x), unitsToDevice(visibleExtent_.y)};
    }
    // Extent times unit size stays about the same: 500 at size 10 becomes 250 at size 20. A size
    // of zero or less is ignored, which also keeps the division defined.
    if (size > 0 && size != unitSize_) {
        visibleExtent_ = {static_cast<int32_t>(static_cast<double>(unitSize_) * visibleExtent_.x / size),
                          static_cast<int32_t>(static_cast<double>(unitSize_) * visibleExtent_.y / size)};
        unitSize_ = size;
    }
    applyMapping();
    return 1;
}

// Brings a context just placed in dc_ to the state that drawing starts from, so dc_ must not be
// null. drawMode_ is set along with the raster operation to keep the two in agreement.
void grWindow::prepareDC() {
    forgetObjects();
    applyMapping();
    dc_->setRop2(rasterOpOf(dmCopy));
    drawMode_ = dmCopy;
    dc_->setBackground(false, backgroundColor());
}

// Returns 1 once a drawing is open and 0 if there is no context. For drawNow a record without a
// context falls back to the host; for a paint it fails without asking the host.
int32_t grWindow::beginDraw(int32_t kind, zbox* paintRect, paintRecord* record) {
    // Pushed before the new context is known; the failure branch below takes the entry off again.
    if (dc_)
        saved_.push_back({dc_, dcKind_, dcAcquired_});
    deviceContext* dc = nullptr;
    bool acquired = false;
    zbox area{};
    if (kind == drawNow) {
        dc = record ? record->dc : nullptr;
        if (!dc && host_) {
            dc = host_->acquireDC();
            acquired = dc != nullptr;
        }
    } else {
        if (record) {
            paint_ = *record;
            dc = record->dc;
            area = record->area;
        } else if (host_) {
            dc = host_->beginPaint(area);
            paint_ = paintRecord{dc, area};
        }
    }
    if (!dc) {
        // Nothing to draw on: the outer drawing goes on with its own device context.
        if (!saved_.empty() && saved_.back().dc == dc_)
            saved_.pop_back();
        return 0;
    }
    if (acquired)
        ++immediate_;
    dc_ = dc;
    dcKind_ = kind == drawNow ? drawNow : drawForPaint;
    dcAcquired_ = acquired;
    prepareDC();
    if (kind != drawNow && paintRect) {
        // Converted only after prepareDC has applied the mapping. The top left corner moves out by
        // one logical unit unless it is at the scroll limit: with a limit of 0, 50 becomes 49 and
        // 0 stays 0.
        zpoint a{area.x1, area.y1};
        zpoint b{area.x2, area.y2};
        deviceToLogical(a);
        deviceToLogical(b);
        if (a.x > -scrollLimit_.x)
            --a.x;
        if (a.y > -scrollLimit_.y)
            --a.y;
        *paintRect = {a.x, a.y, b.x, b.y};
    }
    ++nesting_;
    return 1;
}

textMetrics grWindow::measureText(std::string_view text, int32_t size, int32_t angle, const fontSpec* font,
                                  bool narrowOff) {
    // Text can be measured with no drawing open: the host's measuring context then serves as dc_
    // for this call. Inside a drawing, or without a host, the base class measures directly.
    deviceContext* measuring = dc_ || !host_ ? nullptr : host_->measuringDC();
    if (!measuring)
        return grMSWBase::measureText(text, size, angle, font, narrowOff);
    dc_ = measuring;
    prepareDC();
    const textMetrics out = grMSWBase::measureText(text, size, angle, font, narrowOff);
    // Back to null, because the other methods take a non-null dc_ as an open drawing.
    dc_ = nullptr;
    forgetObjects();
    return out;
}

// Returns 1 if no drawing was open, 0 after closing one.
int32_t grWindow::endDraw(bool release, bool invalidateAll) {
    if (!dc_)
        return 1;
    --nesting_;
    if (release && dcAcquired_ && host_) {
        host_->releaseDC(dc_);
        --immediate_;
        // Cleared at once, so that the branch for an empty stack does not release the same context
        // a second time.
        dcAcquired_ = false;
    }
    if (saved_.empty()) {
        // An immediate device context that is not released stays with the window until it is.
        if (dcAcquired_ && host_) {
            host_->releaseDC(dc_);
            --immediate_;
        }
        dc_ = nullptr;
        dcAcquired_ = false;
        forgetObjects();
    } else {
        const savedDC outer = saved_.back();
        saved_.pop_back();
        dc_ = outer.dc;
        dcKind_ = outer.kind;
        dcAcquired_ = outer.acquired;
        // The mapping and draw mode are shared by nested drawings, so the outer context is
        // prepared afresh. The text colour is not among the settings prepareDC makes on the
        // context and follows separately.
        prepareDC();
        dc_->setTextColor(lineColor_);
    }
    if (invalidateAll)
        invalidate(nullptr, true);
    return 0;
}

// overscroll_ collects negative origins, so its negation is the shift, capped by the limit: with a
// limit of 50, -30 gives 30 and -80 gives 50. The base method is named explicitly because this
// class's own setScrollOrigin would overwrite scrollLimit_.
void grWindow::applyDeviceScrollOrigin() {
    grMSWBase::setScrollOrigin(std::min(-overscroll_.x, scrollLimit_.x),
                               std::min(-overscroll_.y, scrollLimit_.y));
}

void grWindow::setScrollOrigin(int32_t x, int32_t y) {
    scrollLimit_ = {x, y};
    grMSWBase::setScrollOrigin(std::min(-overscroll_.x, x), std::min(-overscroll_.y, y));
}

void grWindow::setZoom(int32_t step, const zpoint* centre) {
    if (zoom_ == 10 && step < 0)
        return;
    const int32_t oldZoom = zoom_;
    // Stepping up multiplies and stepping down divides, so equal steps cancel apart from
    // truncation: 25 takes 100 to 125, and -25 takes 125 back to 100.
    int64_t next = step >= 0 ? int64_t{zoom_} * (100 + step) / 100 : int64_t{zoom_} * 100 / (100 - step);
    zoom_ = static_cast<int32_t>(std::max<int64_t>(next, 10));
    const zpoint extent{windowCut16(int64_t{resolution_.x} * 100 / zoom_),
                        windowCut16(int64_t{resolution_.y} * 100 / zoom_)};
    // A view this small is refused and the old zoom put back. Wrapped values end here too: a
    // resolution of 4000 at zoom 10 gives 40000, cut to -25536.
    if (extent.x <= 9 || extent.y <= 9) {
        zoom_ = oldZoom;
        return;
    }
    visibleExtent_ = extent;
    if (host_) {
        // The device side of the mapping is the whole screen, not the client area.
        const deviceCaps caps = host_->screenCaps();
        deviceWidth_ = caps.pixelWidth;
        deviceHeight_ = caps.pixelHeight;
    }
    if (centre && host_) {
        const zpoint client = getClientSize();
        const zpoint half{toLogicalX(client.x) / 2, toLogicalY(client.y) / 2};
        zpoint origin{centre->x - half.x, centre->y - half.y};
        // The origin is held at zero and the rest goes to overscroll_: centre 100 with a half
        // width of 150 gives -50, so overscroll_.x drops by 50 and the origin becomes 0.
        if (origin.x < 0) {
            overscroll_.x += origin.x;
            origin.x = 0;
        } else {
            overscroll_.x = 0;
        }
        if (origin.y < 0) {
            overscroll_.y += origin.y;
            origin.y = 0;
        } else {
            overscroll_.y = 0;
        }
        visibleOrigin_ = origin;
        applyDeviceScrollOrigin();
    }
    applyMapping();
    if (host_)
        host_->refreshNavigation();
}

// Works only while a drawing is open.
void grWindow::scrollBy(int32_t dx, int32_t dy) {
    if (!dc_)
        return;
    const zpoint v = visibleOrigin_;
    zpoint o;
    getVisibleArea(&o, nullptr);
    // A move past zero is dropped once the visible edge has reached the scroll limit.
    if (v.x + dx < 0 && -scrollLimit_.x >= o.x)
        dx = 0;
    if (v.y + dy < 0 && -scrollLimit_.y >= o.y)
        dy = 0;
    // The far edge is held at 32700: origin 30000, extent 2000 and dx 1500 would end at 33500, so
    // dx becomes 700.
    if (v.x + visibleExtent_.x + dx > 32700)
        dx = std::max(32700 - visibleExtent_.x - v.x, 0);
    if (v.y + visibleExtent_.y + dy > 32700)
        dy = std::max(32700 - visibleExtent_.y - v.y, 0);
    if (dx == 0 && dy == 0)
        return;
    zpoint next{v.x + dx, v.y + dy};
    // An axis that rests at 0 and does not move adds zero here, and so keeps its overscroll.
    if (next.x > 0) {
        overscroll_.x = 0;
    } else {
        overscroll_.x += next.x;
        next.x = 0;
    }
    if (next.y > 0) {
        overscroll_.y = 0;
    } else {
        overscroll_.y += next.y;
        next.y = 0;
    }
    visibleOrigin_ = next;
    applyDeviceScrollOrigin();
    invalidate(nullptr, true);
    if (host_)
        host_->refreshNavigation();
}

// Scrolls by a third of the view when the point is near an edge and returns 1 only then. One axis
// moves per call, and the horizontal edges are tested first, so a point in a corner may need a
// second call.
int32_t grWindow::scrollToPoint(const zpoint& point) {
    if (!host_)
        return 0;
    zpoint origin, extent;
    getVisibleArea(&origin, &extent);
    const int32_t left = origin.x, top = origin.y;
    const int32_t right = origin.x + extent.x, bottom = origin.y + extent.y;
    const zpoint thumb = host_->thumbSize();
    // A quarter of the scroll thumb, but at least one pixel, so the border zone does not vanish
    // before conversion.
    const int32_t marginX = toLogicalX(std::max(thumb.x / 4, 1));
    const int32_t marginY = toLogicalY(std::max(thumb.y / 4, 1));
    zpoint next = visibleOrigin_;
    if (point.x <= left + marginX && visibleOrigin_.x >= 1)
        next.x = std::max(left - extent.x / 3, 0);
    else if (point.x >= right - marginX)
        next.x = left + extent.x / 3;
    else if (point.y <= top + marginY && visibleOrigin_.y >= 1)
        next.y = std::max(top - extent.y / 3, 0);
    else if (point.y >= bottom - marginY)
        next.y = top + extent.y / 3;
    else
        return 0;
    visibleOrigin_ = {snapToGrid(std::max(next.x, 0)), snapToGrid(std::max(next.y, 0))};
    applyMapping();
    invalidate(nullptr, false);
    updateWindow();
    // Converted after applyMapping, or the cursor would go to the place the point had before the
    // scroll.
    host_->setCursorPosition(toDevice(point));
    return 1;
}

int32_t grWindow::fillBackground(const zbox* rect) {
    if (!dc_)
        return 0;
    zbox r;
    if (rect) {
        r = *rect;
    } else {
        zpoint origin, extent;
        getVisibleArea(&origin, &extent);
        r = {origin.x, origin.y, origin.x + extent.x, origin.y + extent.y + 1};
    }
    r.normalize();
    // One unit is added on the far sides so that the box's last column and row are filled as well.
    zbox device = toDevice(zbox{r.x1, r.y1, r.x2 + 1, r.y2 + 1});
    dc_->fillSolid(device, backgroundColor());
    // drawGrid repeats the test with a strict comparison, so at exactly 500 / grid, zoom 50 for a
    // grid of 10, no dots appear.
    if (cfg::GRIDON.value && zoom_ >= 500 / gridSize())
        drawGrid(&r);
    return 0;
}

int32_t grWindow::drawGrid(const zbox* rect) {
    const int32_t g = gridSize();
    if (!cfg::GRIDON.value || zoom_ <= 500 / g || !host_)
        return 0;
    zbox r;
    if (rect) {
        r = *rect;
    } else {
        zpoint origin, extent;
        getVisibleArea(&origin, &extent);
        r = {origin.x, origin.y, origin.x + extent.x, origin.y + extent.y};
    }
    r.normalize();
    const colorref gridColor = layerTable::instance().getLayer(LAYER_GRID).info.LineColor;
    // The dots go to a context acquired for this call, not to dc_, so it must be released before
    // returning.
    deviceContext* dc = host_->acquireDC();
    if (!dc)
        return 0;
    // The first grid line strictly after v: with a grid of 10, 23 and 20 both give 30. floor keeps
    // this true below zero, where -5 gives 0.
    const auto firstAfter = [g](int32_t v) {
        return static_cast<int32_t>(std::floor(static_cast<double>(v) / g)) * g + g;
    };
    for (int32_t y = firstAfter(r.y1); y <= r.y2; y += g)
        for (int32_t x = firstAfter(r.x1); x <= r.x2; x += g) {
            const zpoint p = toDevice(zpoint{x, y});
            dc->fillSolid(zbox{p.x, p.y, p.x + 1, p.y + 1}, gridColor);
        }
    host_->releaseDC(dc);
    return 0;
}

int32_t grWindow::copyToClipboard(const zbox& rect) {
    if (!host_)
        return 0;
    zbox r = rect;
    r.normalize();
    r.x1 = std::max(r.x1, visibleOrigin_.x);
    r.y1 = std::max(r.y1, visibleOrigin_.y);
    // The image is never less than one pixel on a side, even if clamping to the visible origin has
    // left nothing of the box.
    const int32_t width = std::max(toDeviceX(r.x2 - r.x1 + 2), 1);
    const int32_t height = std::max(toDeviceY(r.y2 - r.y1 + 2), 1);
    // An open drawing's context is only borrowed; one acquired here is released after the copy.
    deviceContext* source = dc_ ? dc_ : host_->acquireDC();
    if (!source)
        return 0;
    auto image = deviceContext::createImage(width, height, source->caps().dpiX);
    const zpoint at = toDevice(zpoint{r.x1, r.y1});
    source->copyTo(*image, zbox{at.x, at.y, at.x + width, at.y + height}, zpoint{0, 0});
    if (!dc_)
        host_->releaseDC(source);
    return host_->putImageOnClipboard(*image) ? 1 : 0;
}

// Takes a logical box; null stands for the whole window.
void grWindow::invalidate(const zbox* box, bool erase) {
    if (!host_)
        return;
    if (box) {
        zbox device = toDevice(*box);
        // The mapping may swap the corners, so the box is put in order again after conversion.
        device.normalize();
        host_->invalidate(&device, erase);
    } else {
        host_->invalidate(nullptr, erase);
    }
}

void grWindow::updateWindow() {
    if (host_)
        host_->update();
}

// Fills on a context other than dc_, yet converts with this window's mapping. No drawing needs to
// be open.
int32_t grWindow::fillBackgroundOn(deviceContext* dc, const zbox& rect) {
    if (!dc)
        return 0;
    dc->fillSolid(toDevice(rect), backgroundColor());
    return 1;
}

int32_t grWindow::drawHandle(const zpoint& point, int32_t width, int32_t height) {
    if (!dc_)
        return 0;
    zpoint origin, extent;
    getVisibleArea(&origin, &extent);
    if (point.x < origin.x || point.y < origin.y || point.x > origin.x + extent.x ||
        point.y > origin.y + extent.y)
        return 0;
    realizePen();
    realizeBrush();
    // Width and height are device pixels, so a handle keeps its size at every zoom. Width 5 around
    // 100 spans 98 to 103.
    const zpoint c = toDevice(point);
    dc_->rectangle(
        zbox{c.x - width / 2, c.y - height / 2, c.x - width / 2 + width, c.y - height / 2 + height});
    return 0;
}

// ---- grODWin ----

deviceCaps grODWin::currentCaps() const {
    // The attached context takes precedence here, whereas the client size and the millimetre size
    // ask the host first.
    if (attached_)
        return attached_->caps();
    return grWindow::currentCaps();
}

zpoint grODWin::getClientSize() {
    if (host_)
        return host_->clientSize();
    return attached_ ? zpoint{attached_->caps().pixelWidth, attached_->caps().pixelHeight} : zpoint{};
}

void grODWin::getDeviceSizeMm(int32_t& width, int32_t& height) {
    if (host_) {
        grWindow::getDeviceSizeMm(width, height);
        return;
    }
    width = attached_ ? attached_->caps().mmWidth : 0;
    height = attached_ ? attached_->caps().mmHeight : 0;
}

int32_t grODWin::beginDraw(int32_t, zbox*, paintRecord* record) {
    // The record's context replaces the attached one and stays attached after endDraw, so later
    // drawings can omit the record.
    if (record && record->dc)
        attached_ = record->dc;
    if (!attached_)
        return 0;
    dc_ = attached_;
    prepareDC();
    ++nesting_;
    return 1;
}

int32_t grODWin::endDraw(bool, bool) {
    if (!dc_)
        return 1;
    --nesting_;
    dc_ = nullptr;
    forgetObjects();
    return 0;
}

// Follows the same step and refusal rules as the window's version, but leaves the device size and
// overscroll alone and lets the origin go negative.
void grODWin::setZoom(int32_t step, const zpoint* centre) {
    if (zoom_ == 10 && step < 0)
        return;
    const int32_t oldZoom = zoom_;
    int64_t next = step >= 0 ? int64_t{zoom_} * (100 + step) / 100 : int64_t{zoom_} * 100 / (100 - step);
    zoom_ = static_cast<int32_t>(std::max<int64_t>(next, 10));
    const zpoint extent{windowCut16(int64_t{resolution_.x} * 100 / zoom_),
                        windowCut16(int64_t{resolution_.y} * 100 / zoom_)};
    if (extent.x <= 9 || extent.y <= 9) {
        zoom_ = oldZoom;
        return;
    }
    visibleExtent_ = extent;
    if (centre) {
        const zpoint client = getClientSize();
        visibleOrigin_ = {centre->x - toLogicalX(client.x) / 2, centre->y - toLogicalY(client.y) / 2};
    }
    applyMapping();
}

grImage::grImage(int32_t width, int32_t height, int32_t dpi) {
    image_ = deviceContext::createImage(width, height, dpi, backgroundColor());
    // image_ owns the context; attached_ merely points to it.
    attached_ = image_.get();
    // dc_ is set just for setResolution. It is cleared again so that the image starts with no
    // drawing open.
    dc_ = attached_;
    setResolution(0, 0);
    dc_ = nullptr;
    forgetObjects();
}

// ---- memoryWindowHost ----

deviceCaps memoryWindowHost::defaultScreen() {
    deviceCaps caps;
    caps.pixelWidth = 1920;
    caps.pixelHeight = 1080;
    caps.mmWidth = 508;
    caps.mmHeight = 286;
    // Agrees with the sizes above: 1920 / 96 is 20 inches, or 508 mm, and 1080 / 96 is 11.25
    // inches, about 286 mm.
    caps.dpiX = caps.dpiY = 96;
    return caps;
}

memoryWindowHost::memoryWindowHost(int32_t width, int32_t height, deviceCaps screen)
    : client_{width, height}, screen_(screen) {
    backing_ = deviceContext::createImage(width, height, screen.dpiX);
}

// The backing image is replaced, so its contents are lost and contexts handed out earlier must no
// longer be used.
void memoryWindowHost::resize(int32_t width, int32_t height) {
    client_ = {width, height};
    backing_ = deviceContext::createImage(width, height, screen_.dpiX);
}

// Hands out the same backing image on each call. The counter can be compared with released to see
// whether calls balance.
deviceContext* memoryWindowHost::acquireDC() {
    ++acquired;
    return backing_.get();
}

void memoryWindowHost::releaseDC(deviceContext*) {
    ++released;
}

deviceContext* memoryWindowHost::beginPaint(zbox& area) {
    // With nothing pending, the whole client area is painted. Taking the area also clears it, so
    // the next paint starts afresh.
    area = pending_.isZero() ? zbox{0, 0, client_.x, client_.y} : pending_;
    pending_ = {};
    return backing_.get();
}

void memoryWindowHost::invalidate(const zbox* area, bool erase) {
    // A call for the whole window is recorded as an empty box, while pending_ gets the full client
    // area.
    invalidations.emplace_back(area ? *area : zbox{}, erase);
    if (!area)
        pending_ = {0, 0, client_.x, client_.y};
    else if (pending_.isZero())
        pending_ = *area;
    else
        pending_.extend(*area);
}

bool memoryWindowHost::putImageOnClipboard(const deviceContext& image) {
    if (clipboardFails)
        return false;
    // A copy is kept, so the caller may destroy its image afterwards.
    clipboard =
        deviceContext::createImage(image.caps().pixelWidth, image.caps().pixelHeight, image.caps().dpiX);
    image.copyTo(*clipboard, zbox{0, 0, image.caps().pixelWidth, image.caps().pixelHeight}, zpoint{0, 0});
    return true;
}

void memoryWindowHost::scrollByCodes(int32_t horizontal, int32_t vertical) {
    scrolls.emplace_back(horizontal, vertical);
}

// Holds a single timer: a second call replaces the first. Returns 0 on failure, otherwise the
// event number, which killTimer expects as its id.
int32_t memoryWindowHost::setTimer(int32_t event, int32_t milliseconds) {
    if (timersFail)
        return 0;
    timerEvent = event;
    timerInterval = milliseconds;
    return event;
}

void memoryWindowHost::killTimer(int32_t id) {
    if (id == timerEvent) {
        timerEvent = 0;
        timerInterval = 0;
    }
}

} // namespace capture
