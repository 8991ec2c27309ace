#include "capture/gr_msw_base.h"

#include <capture/arc.h>
#include <capture/cfg_keys.h>

#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace capture {

namespace {

// Rounded to the nearest whole pixel or unit; far-away values saturate rather than overflow.
int32_t roundedDiv(double value) {
    constexpr double farthest = 1e9;
    return static_cast<int32_t>(std::lround(std::clamp(value, -farthest, farthest)));
}

// Window extents are 16-bit values on the device.
int32_t cut16(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xffff));
}

int32_t zoomStepped(int32_t zoom, int32_t step) {
    int64_t next = step >= 0 ? int64_t{zoom} * (100 + step) / 100 : int64_t{zoom} * 100 / (100 - step);
    return static_cast<int32_t>(std::max<int64_t>(next, 10));
}

// (x, y) turned about the origin by an angle in tenths of a degree, counter-clockwise on the
// screen (y grows downward).
zpoint turnedOffset(int32_t length, int32_t angle) {
    const double radians = angle / 10.0 * 3.14159265358979323846 / 180.0;
    return {roundedDiv(length * std::cos(radians)), roundedDiv(-length * std::sin(radians))};
}

// Sets `field` to `value`, marking `changed` when that changes it; the value before.
template <class T> T exchangeMarking(T& field, T value, bool& changed) {
    const T previous = field;
    if (value != field) {
        field = value;
        changed = true;
    }
    return previous;
}

} // namespace

int32_t textVersion() {
    const int32_t v = cfg::RTEXTVERSION.value;
    return v == -1 ? 1 : v;
}

grMSWBase::grMSWBase() {
    lineColor_ = backgroundColor();
    fillColor_ = backgroundColor();
    lineStyle_ = psSolid;
    lineWidth_ = 0;
    drawMode_ = dmCopy;
    zoom_ = 100;
}

grMSWBase::~grMSWBase() = default;

void grMSWBase::setDC(deviceContext* dc) {
    dc_ = dc;
    forgetObjects();
}

void grMSWBase::forgetObjects() {
    havePen_ = haveBrush_ = haveFont_ = false;
    penChanged_ = brushChanged_ = fontChanged_ = true;
}

deviceCaps grMSWBase::currentCaps() const {
    if (dc_)
        return dc_->caps();
    deviceCaps none;
    none.pixelWidth = none.pixelHeight = 0;
    return none;
}

zpoint grMSWBase::deviceResolution() const {
    const deviceCaps caps = currentCaps();
    return {caps.pixelWidth, caps.pixelHeight};
}

zpoint grMSWBase::viewportOrigin() const {
    if (isBound())
        return {static_cast<int32_t>(scrollOffset_.x / printScale_) + printViewportOrigin_.x,
                static_cast<int32_t>(scrollOffset_.y / printScale_) + printViewportOrigin_.y};
    return scrollOffset_;
}

zpoint grMSWBase::toDevice(const zpoint& p) const {
    if (deviceUnits_)
        return p;
    const zpoint vp = viewportOrigin();
    const double sx = visibleExtent_.x != 0 ? static_cast<double>(deviceWidth_) / visibleExtent_.x : 1.0;
    const double sy = visibleExtent_.y != 0 ? static_cast<double>(deviceHeight_) / visibleExtent_.y : 1.0;
    return {roundedDiv((static_cast<double>(p.x) - visibleOrigin_.x) * sx) + vp.x,
            roundedDiv((static_cast<double>(p.y) - visibleOrigin_.y) * sy) + vp.y};
}

zbox grMSWBase::toDevice(const zbox& b) const {
    const zpoint a = toDevice(zpoint{b.x1, b.y1});
    const zpoint c = toDevice(zpoint{b.x2, b.y2});
    return {a.x, a.y, c.x, c.y};
}

int32_t grMSWBase::toDeviceX(int32_t length) const {
    if (deviceUnits_ || visibleExtent_.x == 0)
        return length;
    return std::abs(roundedDiv(static_cast<double>(length) * deviceWidth_ / visibleExtent_.x));
}

int32_t grMSWBase::toDeviceY(int32_t length) const {
    if (deviceUnits_ || visibleExtent_.y == 0)
        return length;
    return std::abs(roundedDiv(static_cast<double>(length) * deviceHeight_ / visibleExtent_.y));
}

int32_t grMSWBase::toLogicalX(int32_t length) const {
    if (deviceUnits_ || deviceWidth_ == 0)
        return length;
    return std::abs(roundedDiv(static_cast<double>(length) * visibleExtent_.x / deviceWidth_));
}

int32_t grMSWBase::toLogicalY(int32_t length) const {
    if (deviceUnits_ || deviceHeight_ == 0)
        return length;
    return std::abs(roundedDiv(static_cast<double>(length) * visibleExtent_.y / deviceHeight_));
}

zbox grMSWBase::circleBox(const zpoint& centre, int32_t radius) const {
    const zpoint c = toDevice(centre);
    const int32_t r = toDeviceX(radius);
    return {c.x - r, c.y - r, c.x + r, c.y + r};
}

void grMSWBase::applyMapping() {}

void grMSWBase::applyRasterOp() {
    if (dc_)
        dc_->setRop2(rasterOpOf(drawMode_));
}

// ---- zoom, resolution and scrolling ----

void grMSWBase::setZoom(int32_t step, const zpoint*) {
    if (zoom_ == 10 && step < 0)
        return;
    zoom_ = zoomStepped(zoom_, step);
    const zpoint device = deviceResolution();
    if (device.x != 0 || device.y != 0) {
        deviceWidth_ = device.x;
        deviceHeight_ = device.y;
    }
    visibleExtent_ = {cut16(int64_t{resolution_.x} * 100 / zoom_),
                      cut16(int64_t{resolution_.y} * 100 / zoom_)};
    applyMapping();
}

int32_t grMSWBase::setResolution(int32_t x, int32_t y) {
    const zpoint device = deviceResolution();
    deviceWidth_ = device.x;
    deviceHeight_ = device.y;
    resolution_ = (x == 0 && y == 0) ? device : zpoint{x, y};
    setZoom(0, nullptr);
    realizeFont(100);
    return 1;
}

void grMSWBase::zoomToRect(const zbox& rect) {
    const int32_t g = std::max(static_cast<int32_t>(cfg::GRIDSIZE.value), 1);
    zbox r = rect;
    r.normalize();
    const auto floorTo = [g](int32_t v) {
        return static_cast<int32_t>(std::floor(static_cast<double>(v) / g)) * g;
    };
    r.x1 = floorTo(r.x1);
    r.y1 = floorTo(r.y1);
    r.x2 = g * ((r.x2 + g - 1) / g);
    r.y2 = g * ((r.y2 + g - 1) / g);
    if (r.x2 - r.x1 <= g || r.y2 - r.y1 <= g)
        return;
    zpoint oldExtent;
    getVisibleArea(nullptr, &oldExtent);
    visibleOrigin_ = {r.x1, r.y1};
    visibleExtent_ = {r.x2 - r.x1, r.y2 - r.y1};
    const zpoint client = getClientSize();
    deviceWidth_ = client.x;
    deviceHeight_ = client.y;
    scrollOffset_ = {};
    applyMapping();
    zpoint newExtent;
    getVisibleArea(nullptr, &newExtent);
    if (newExtent.x > 0 && newExtent.y > 0) {
        // The rectangle shows whole: the side that needs the smaller zoom decides, whatever
        // the shapes of the rectangle and the window.
        const int64_t byWidth = int64_t{zoom_} * oldExtent.x / newExtent.x;
        const int64_t byHeight = int64_t{zoom_} * oldExtent.y / newExtent.y;
        zoom_ = static_cast<int32_t>(std::max<int64_t>(std::min(byWidth, byHeight), 10));
    }
    const zpoint centre{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
    setZoom(0, &centre);
}

void grMSWBase::setScrollOrigin(int32_t x, int32_t y) {
    // The point is converted with the viewport origin at 0 (a bound environment keeps the
    // framework's own origin out of it).
    scrollOffset_ = {};
    const zpoint vp = viewportOrigin();
    const zpoint p = toDevice(zpoint{x, y});
    scrollOffset_ = {std::max(p.x - vp.x, 0), std::max(p.y - vp.y, 0)};
    applyMapping();
}

void grMSWBase::deviceToLogical(zpoint& point) {
    const zpoint vp = viewportOrigin();
    const double sx = deviceWidth_ != 0 ? static_cast<double>(visibleExtent_.x) / deviceWidth_ : 1.0;
    const double sy = deviceHeight_ != 0 ? static_cast<double>(visibleExtent_.y) / deviceHeight_ : 1.0;
    const double ex = visibleExtent_.x != 0 ? sx : 1.0;
    const double ey = visibleExtent_.y != 0 ? sy : 1.0;
    point = {roundedDiv((static_cast<double>(point.x) - vp.x) * ex) + visibleOrigin_.x,
             roundedDiv((static_cast<double>(point.y) - vp.y) * ey) + visibleOrigin_.y};
}

void grMSWBase::logicalToDevice(zpoint& point) {
    point = toDevice(point);
}

void grMSWBase::lengthToDevice(int32_t* vertical, int32_t* horizontal) {
    if (vertical)
        *vertical = toDeviceY(*vertical);
    if (horizontal)
        *horizontal = toDeviceX(*horizontal);
}

// ---- pen, brush, font ----

colorref grMSWBase::setColor(colorref color) {
    return exchangeMarking(lineColor_, color, penChanged_);
}

colorref grMSWBase::setFillColor(colorref color) {
    return exchangeMarking(fillColor_, color, brushChanged_);
}

int32_t grMSWBase::setLineStyle(int32_t style) {
    return exchangeMarking(lineStyle_, style, penChanged_);
}

int32_t grMSWBase::setLineWidth(int32_t width) {
    return exchangeMarking(lineWidth_, width, penChanged_);
}

int32_t grMSWBase::setDrawMode(int32_t mode) {
    const int32_t previous = drawMode_;
    if (!dc_)
        return previous;
    if (mode != drawMode_) {
        drawMode_ = mode;
        applyRasterOp();
    }
    return previous;
}

fontSpec grMSWBase::setFont(const fontSpec& font) {
    const fontSpec previous = font_;
    if (&font != &font_ && (platform::compareNoCase(font.name, font_.name) != 0 ||
                            font.height != font_.height || font.escapement != font_.escapement)) {
        font_ = font;
        fontChanged_ = true;
    }
    return previous;
}

void grMSWBase::realizePen() {
    if (!dc_ || (havePen_ && !penChanged_))
        return;
    devicePen pen;
    pen.color = lineColor_;
    pen.width = std::max(toDeviceX(lineWidth_), 1);
    // Dashes and dots are drawn only by one-pixel pens; wider pens are solid.
    pen.style =
        pen.width > 1 ? psSolid : (lineStyle_ == psDash || lineStyle_ == psDot ? lineStyle_ : psSolid);
    dc_->selectPen(pen);
    havePen_ = true;
    penChanged_ = false;
    ++pensCreated_;
}

void grMSWBase::realizeBrush() {
    if (!dc_ || (haveBrush_ && !brushChanged_))
        return;
    dc_->selectBrush(deviceBrush{fillColor_, false});
    haveBrush_ = true;
    brushChanged_ = false;
}

void grMSWBase::realizeFont(int32_t size, bool narrowOff) {
    if (!dc_)
        return;
    // A character taller than the largest screen or page is of no use and would overflow.
    constexpr int64_t tallestFont = 32767;
    const int32_t h = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{toDeviceY(font_.height)} * size / 100, 1, tallestFont));
    const bool modern = platform::compareNoCase(font_.name, "Modern") == 0;
    const int32_t w = modern && !narrowOff ? (h + 1) / 2 : 0;
    if (h == realizedFontHeight_ && w == realizedFontWidth_ && !fontChanged_ && haveFont_)
        return;
    fontRotates_ = 1;
    deviceFont f;
    f.height = h;
    f.width = w;
    f.escapement = font_.escapement;
    f.weight = 400;
    const bool rasterPrinter = dc_->caps().technology == deviceTechnology::rasterPrinter ||
                               dc_->caps().technology == deviceTechnology::vectorFile;
    if (dc_->caps().technology == deviceTechnology::plotter) {
        f.face = "Modern";
        f.width = (h + 1) / 2;
    } else if (platform::compareNoCase(font_.name, "ADOBE") == 0) {
        f.face = "Helvetica";
    } else if (platform::compareNoCase(font_.name, "BITSTREAM") == 0) {
        f.face = "Swis721 BT";
    } else if (cfg::RASTERFONT.value && !rasterPrinter) {
        // The screen's bitmap font, whose characters do not turn.
        f.face = "Helv";
        f.escapement = 0;
        f.outline = false;
        fontRotates_ = 0;
    } else {
        f.face = font_.name;
        f.weight = cfg::BASEFONTWEIGHT.value;
        f.italic = cfg::BASEFONTITALIC.value != 0;
    }
    dc_->selectFont(f);
    realizedFont_ = f;
    realizedFontWidth_ = w;
    realizedFontHeight_ = h;
    haveFont_ = true;
    applyMapping();
    fontChanged_ = false;
}

bool grMSWBase::drawsRotatedText() const {
    if (!dc_)
        return true;
    if (cfg::RASTERFONT.value)
        return dc_->caps().technology != deviceTechnology::rasterDisplay;
    return true;
}

void grMSWBase::getLogFont(const fontSpec& font, logFont& out, int32_t size) {
    out = logFont{};
    if (!dc_)
        return;
    const fontSpec saved = setFont(font);
    realizeFont(size);
    out.height = -realizedFont_.height;
    out.width = realizedFont_.width;
    out.escapement = realizedFont_.escapement;
    out.orientation = realizedFont_.escapement;
    out.weight = realizedFont_.weight;
    out.italic = realizedFont_.italic;
    out.charSet = 1;
    out.pitchAndFamily = realizedFont_.outline ? 0x04 : 0x00;
    out.faceName = dc_->actualFace();
    setFont(saved);
}

colorref grMSWBase::nearestColor(colorref color) {
    return color;
}

void grMSWBase::getPixelsPerInch(int32_t* x, int32_t* y) {
    const deviceCaps caps = currentCaps();
    if (x)
        *x = caps.dpiX;
    if (y)
        *y = caps.dpiY;
}

int32_t grMSWBase::showsDetail(int32_t) {
    return zoom_ >= 100 || realizedFontHeight_ > 1 ? 1 : 0;
}

int32_t grMSWBase::useCharPlacement() {
    return 1;
}

// ---- text ----

textMetrics grMSWBase::measureText(std::string_view text, int32_t size, int32_t angle, const fontSpec* font,
                                   bool narrowOff) {
    textMetrics out;
    if (text.empty() || !dc_)
        return out;
    if (font)
        setFont(*font);
    realizeFont(size, narrowOff);
    const deviceTextMetrics m = dc_->textMetrics();
    zpoint extent = dc_->textExtent(text);
    const bool vertical = angle == 900 || angle == 2700;
    const bool turned = vertical && m.outline && fontRotates_;
    int32_t ascent = m.ascent, average = m.avgCharWidth;
    if (vertical && !fontRotates_) {
        // The characters will be stacked one under the other.
        extent = {m.avgCharWidth, static_cast<int32_t>(text.size()) * m.height};
    } else if (turned) {
        extent = {extent.y - m.descent, extent.x};
        std::swap(ascent, average);
    }
    out.height = toLogicalY(extent.y);
    out.width = toLogicalX(extent.x);
    out.ascent = turned ? toLogicalX(ascent) : toLogicalY(ascent);
    out.avgCharWidth = turned ? toLogicalY(average) : toLogicalX(average);
    out.descent = turned ? toLogicalX(m.descent) : toLogicalY(m.descent);
    out.internalLeading = turned ? toLogicalX(m.internalLeading) : toLogicalY(m.internalLeading);
    return out;
}

int32_t grMSWBase::drawText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                            int32_t angle, bool mirror, const colorref* background) {
    if (!dc_ || text.empty())
        return 0;
    if (mirror) {
        if (angle == 900)
            angle = 2700;
        else if (angle == 2700)
            angle = 900;
        if (hJust == 'l')
            hJust = 'r';
        else if (hJust == 'r')
            hJust = 'l';
    }
    const bool right = hJust == 'r';
    const bool top = vJust == 't';
    const bool bottom = vJust == 'b';
    const fontSpec saved = font_;
    // Text at 180 degrees is drawn upright.
    fontSpec turned = font_;
    turned.escapement = angle == 1800 ? 0 : angle;
    setFont(turned);
    realizeFont(size);
    const textMetrics measured = measureText(text, size, angle == 1800 ? 0 : angle);
    if (showsDetail(measured.height) == 0) {
        // Too small to read: a line where the text would be.
        zpoint start{x, y};
        const bool vertical = angle == 900 || angle == 2700;
        if (hJust == 'c') {
            if (angle == 900)
                start.y += measured.height / 2;
            else if (angle == 2700)
                start.y -= measured.height / 2;
            else if (angle == 1800)
                start.x += measured.width / 2;
            else
                start.x -= measured.width / 2;
        }
        const int32_t length = vertical ? measured.height : measured.width;
        const zpoint offset = turnedOffset(length, (angle + (right ? 1800 : 0)) % 3600);
        realizePen();
        drawLine(start, zpoint{start.x + offset.x, start.y + offset.y});
        setFont(saved);
        return 1;
    }
    zpoint p = toDevice(zpoint{x, y});
    const deviceTextMetrics m = dc_->textMetrics();
    const zpoint extent = dc_->textExtent(text);
    const bool vertical = angle == 900 || angle == 2700;
    const bool turnedOutline = vertical && m.outline && fontRotates_;
    const int32_t V = turnedOutline ? extent.x : extent.y;
    const int32_t H = turnedOutline ? extent.y : extent.x;
    if (hJust == 'c') {
        if (angle == 900)
            p.y += V / 2;
        else if (angle == 1800)
            p.x += H / 2;
        else if (angle == 2700)
            p.y -= V / 2;
        else
            p.x -= H / 2;
    }
    const int32_t version = textVersion();
    const auto lastRow = [&] {
        if (angle != 1800)
            return;
        if (bottom)
            p.y += m.height - m.internalLeading;
        else if (top)
            p.y -= V;
        else
            p.y += m.ascent - m.internalLeading;
        p.x += right ? H : -H;
    };
    if ((version == 0 || version == 100) && (angle == 900 || angle == 2700)) {
        const int32_t o = version == 0 ? m.ascent : m.height;
        const int32_t mm = version == 0 ? m.ascent : H;
        if (angle == 900) {
            if (!top)
                p.y += o;
            if (right)
                p.y += V;
            if (!top && !right)
                p.x -= mm;
            if (top && right)
                p.x += mm;
        } else {
            if (right) {
                p.x += o;
                p.y -= V;
            }
            if (!top) {
                p.y += o;
                p.x += H;
            }
        }
    } else {
        lastRow();
    }
    const colorref previousText = dc_->setTextColor(lineColor_);
    if (background)
        dc_->setBackground(true, *background);
    const int32_t alignH = right ? taRight : taLeft;
    const int32_t alignV = bottom ? taBottom : top ? taTop : taBaseline;
    if (!(vertical && !fontRotates_)) {
        dc_->textOut(p.x, p.y, text, alignH, alignV);
    } else {
        // A font that cannot turn: the characters stacked in a column.
        if (angle == 900)
            p.y -= static_cast<int32_t>(text.size()) * m.height;
        for (size_t i = 0; i < text.size(); ++i) {
            const int32_t own = dc_->textExtent(text.substr(i, 1)).x;
            dc_->textOut(p.x + std::max(0, (m.maxCharWidth - own) / 2), p.y, text.substr(i, 1), alignH,
                         alignV);
            p.y += m.height;
        }
    }
    if (background)
        dc_->setBackground(false, *background);
    dc_->setTextColor(previousText);
    setFont(saved);
    return 1;
}

int32_t grMSWBase::drawTextClipped(std::string_view text, int32_t x, int32_t y, char hJust, char vJust,
                                   const fontSpec* font, const zbox* clip) {
    if (!dc_)
        return 0;
    const fontSpec saved = font_;
    if (font) {
        setFont(*font);
        realizeFont(100, true);
    } else {
        realizeFont(100, true);
    }
    if (!fontRotates_ && font_.escapement != 0) {
        setFont(saved);
        return 0;
    }
    const int32_t alignH = hJust == 'r' ? taRight : taLeft;
    const int32_t alignV = vJust == 'b' ? taBottom : vJust == 't' ? taTop : taBaseline;
    const zpoint p = toDevice(zpoint{x, y});
    const std::optional<zbox> previousClip = dc_->clip();
    std::vector<int32_t> advances;
    if (clip) {
        const zbox deviceClip = toDevice(*clip);
        dc_->setClip(deviceClip);
        if (realizedFont_.outline && useCharPlacement() == 1 && !text.empty()) {
            zbox c = deviceClip;
            c.normalize();
            const int32_t maxExtent =
                (font_.escapement == 0 || font_.escapement == 1800) ? c.x2 - c.x1 : c.y2 - c.y1;
            advances.resize(text.size());
            dc_->characterWidths(text, advances.data());
            int32_t total = 0;
            for (int32_t a : advances)
                total += a;
            if (total > maxExtent) {
                for (int32_t& a : advances)
                    if (a > 0)
                        --a;
            } else {
                advances.clear();
            }
        }
    }
    const colorref previousText = dc_->setTextColor(lineColor_);
    dc_->textOut(p.x, p.y, text, alignH, alignV, advances.empty() ? nullptr : advances.data());
    dc_->setTextColor(previousText);
    dc_->setClip(previousClip);
    if (font)
        setFont(saved);
    return 1;
}

// ---- lines and shapes ----

int32_t grMSWBase::drawLine(const zpoint& from, const zpoint& to) {
    if (!dc_)
        return 0;
    realizePen();
    const zpoint a = toDevice(from);
    const zpoint b = toDevice(to);
    dc_->moveTo(a.x, a.y);
    dc_->lineTo(b.x, b.y);
    return 1;
}

int32_t grMSWBase::lineTo(const zpoint& to) {
    if (!dc_)
        return 0;
    realizePen();
    const zpoint b = toDevice(to);
    dc_->lineTo(b.x, b.y);
    return 1;
}

int32_t grMSWBase::drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length,
                                  int32_t placement, int32_t mode, bool suppressLine) {
    if (!dc_)
        return 0;
    const zpoint a = toDevice(from);
    const zpoint b = toDevice(to);
    const int32_t w = toDeviceX(width);
    const int32_t l = toDeviceX(length);
    const int32_t deviceWidth = toDeviceX(lineWidth_);
    const int32_t savedWidth = lineWidth_;
    deviceUnits_ = true;
    setLineWidth(deviceWidth);
    drawenv::drawStyledLine(a, b, w, l, placement, mode, suppressLine);
    setLineWidth(savedWidth);
    deviceUnits_ = false;
    return 1;
}

int32_t grMSWBase::drawGapLine(const zpoint& from, const zpoint& to) {
    if (!dc_)
        return 0;
    drawLine(from, thirdOfTheWay(from, to));
    drawLine(thirdOfTheWay(to, from), to);
    return 1;
}

int32_t grMSWBase::drawArc(const zpoint& start, const zpoint& middle, const zpoint& end) {
    if (!dc_)
        return 0;
    const bool collinear = (int64_t{middle.x} - start.x) * (int64_t{end.y} - start.y) ==
                           (int64_t{middle.y} - start.y) * (int64_t{end.x} - start.x);
    if (!(start == middle) && !(middle == end) && !collinear) {
        int32_t cx = 0, cy = 0, r = 0;
        circleFromThreePoints(start, middle, end, cx, cy, r);
        if (std::abs(int64_t{cx} * 2) < 32768 && std::abs(int64_t{cy} * 2) < 32768 && r > 0) {
            realizePen();
            const zbox box = toDevice(zbox{cx - r, cy - r, cx + r, cy + r});
            if (dc_->arc(box, toDevice(start), toDevice(end)))
                return 1;
        }
    }
    return drawLine(start, end);
}

int32_t grMSWBase::drawRect(const zbox& box) {
    if (!dc_)
        return 0;
    if (box.x1 == box.x2 || box.y1 == box.y2)
        return drawLine({box.x1, box.y1}, {box.x2, box.y2});
    realizePen();
    const deviceBrush saved = dc_->brush();
    dc_->selectBrush(deviceBrush{0, true});
    dc_->rectangle(toDevice(box));
    dc_->selectBrush(saved);
    return 1;
}

int32_t grMSWBase::drawCircle(const zpoint& centre, int32_t radius) {
    if (!dc_)
        return 0;
    if (radius == 0) {
        const zpoint c = toDevice(centre);
        dc_->setPixel(c.x, c.y, lineColor_);
        return 1;
    }
    realizePen();
    const deviceBrush saved = dc_->brush();
    dc_->selectBrush(deviceBrush{0, true});
    dc_->ellipse(circleBox(centre, radius));
    dc_->selectBrush(saved);
    return 1;
}

int32_t grMSWBase::drawRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight) {
    if (!dc_)
        return 0;
    realizePen();
    const deviceBrush saved = dc_->brush();
    dc_->selectBrush(deviceBrush{0, true});
    dc_->roundRect(toDevice(box), toDeviceX(cornerWidth), toDeviceY(cornerHeight));
    dc_->selectBrush(saved);
    return 1;
}

template <class Fn> int32_t grMSWBase::withFill(const colorref* fill, Fn&& fn) {
    const colorref saved = fillColor_;
    if (fill)
        setFillColor(*fill);
    realizePen();
    realizeBrush();
    fn();
    if (fill)
        setFillColor(saved);
    return 1;
}

int32_t grMSWBase::fillRoundRect(const zbox& box, int32_t cornerWidth, int32_t, const colorref* fill) {
    if (!dc_)
        return 0;
    return withFill(fill,
                    [&] { dc_->roundRect(toDevice(box), toDeviceX(cornerWidth), toDeviceY(cornerWidth)); });
}

int32_t grMSWBase::fillTriangle(const zpoint& p1, const zpoint& p2, const zpoint& p3, const colorref* fill) {
    const zpoint points[3] = {p1, p2, p3};
    return fillPolygon(points, 3, fill);
}

int32_t grMSWBase::fillRect(const zbox& box, const colorref* fill) {
    if (!dc_)
        return 0;
    return withFill(fill, [&] { dc_->rectangle(toDevice(box)); });
}

int32_t grMSWBase::fillPolygon(const zpoint* points, int32_t count, const colorref* fill) {
    if (!dc_ || count <= 0)
        return 0;
    if (count < 3)
        return drawPolyline(points, count);
    std::vector<zpoint> device(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        device[static_cast<size_t>(i)] = toDevice(points[i]);
    return withFill(fill, [&] { dc_->polygon(device.data(), count); });
}

int32_t grMSWBase::drawPolyline(const zpoint* points, int32_t count) {
    if (!dc_ || count <= 0)
        return 0;
    realizePen();
    std::vector<zpoint> device(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        device[static_cast<size_t>(i)] = toDevice(points[i]);
    dc_->polyline(device.data(), count);
    return 1;
}

int32_t grMSWBase::fillCircle(const zpoint& centre, int32_t radius, const colorref* fill) {
    if (!dc_)
        return 0;
    if (radius == 0) {
        const zpoint c = toDevice(centre);
        dc_->setPixel(c.x, c.y, lineColor_);
        return 1;
    }
    return withFill(fill, [&] { dc_->ellipse(circleBox(centre, radius)); });
}

int32_t grMSWBase::drawBitmap(const pictureImage& picture, const zbox& box) {
    if (!dc_)
        return 0;
    zbox r = box;
    r.normalize();
    zbox d = toDevice(r);
    d.normalize();
    // Skipped only when it lies wholly off the device. The visible area in drawing units leaves
    // out the viewport's origin (a scrolled window, a printer bound to an image or a preview),
    // so testing against it culled pictures the device shows.
    const deviceCaps caps = dc_->caps();
    if (d.x2 < 0 || d.y2 < 0 || (caps.pixelWidth > 0 && d.x1 > caps.pixelWidth) ||
        (caps.pixelHeight > 0 && d.y1 > caps.pixelHeight))
        return 0;
    dc_->drawPicture(picture, d);
    return 1;
}

int32_t grMSWBase::drawMetafile(const pictureImage& picture, const zbox& box) {
    return drawBitmap(picture, box);
}

// ---- erase twins ----

template <class Fn> int32_t grMSWBase::inBackground(Fn&& fn, bool alsoFill) {
    if (!dc_)
        return 0;
    const colorref background = backgroundColor();
    const colorref line = setColor(background);
    const colorref fill = alsoFill ? setFillColor(background) : fillColor_;
    const int32_t mode = setDrawMode(dmCopy);
    realizePen();
    const int32_t result = fn();
    setDrawMode(mode);
    if (alsoFill)
        setFillColor(fill);
    setColor(line);
    return result;
}

int32_t grMSWBase::eraseLine(const zpoint& from, const zpoint& to) {
    return inBackground([&] { return drawLine(from, to); });
}
int32_t grMSWBase::eraseLineTo(const zpoint& to) {
    return inBackground([&] { return lineTo(to); });
}
int32_t grMSWBase::eraseGapLine(const zpoint& from, const zpoint& to) {
    return inBackground([&] { return drawGapLine(from, to); });
}
int32_t grMSWBase::eraseArc(const zpoint& start, const zpoint& middle, const zpoint& end) {
    return inBackground([&] { return drawArc(start, middle, end); });
}
int32_t grMSWBase::eraseRect(const zbox& box) {
    return inBackground([&] { return drawRect(box); });
}
int32_t grMSWBase::eraseRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight) {
    return inBackground([&] { return drawRoundRect(box, cornerWidth, cornerHeight); });
}
int32_t grMSWBase::eraseCircle(const zpoint& centre, int32_t radius) {
    return inBackground([&] { return drawCircle(centre, radius); });
}
int32_t grMSWBase::eraseFilledRect(const zbox& box) {
    return inBackground([&] { return fillRect(box, nullptr); }, true);
}
int32_t grMSWBase::eraseFilledCircle(const zpoint& centre, int32_t radius) {
    return inBackground([&] { return fillCircle(centre, radius, nullptr); }, true);
}
int32_t grMSWBase::eraseFilledRoundRect(const zbox& box, int32_t cornerWidth, int32_t) {
    return inBackground(
        [&] {
            realizeBrush();
            dc_->roundRect(toDevice(box), toDeviceX(cornerWidth), toDeviceY(cornerWidth));
            return 1;
        },
        true);
}
int32_t grMSWBase::eraseText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust,
                             char vJust, int32_t angle, bool mirror) {
    return inBackground([&] { return drawText(text, x, y, size, hJust, vJust, angle, mirror, nullptr); });
}

// ---- framework printing ----

void grMSWBase::bindPrintDC(deviceContext* dc, const zpoint& viewportOrigin, double scale) {
    setDC(dc);
    printViewportOrigin_ = viewportOrigin;
    printScale_ = scale > 0 ? scale : 1.0;
}

namespace {
std::string cut99(const std::string& text) {
    return text.substr(0, 99);
}
} // namespace

void grMSWBase::holdSchematicRequest(const schematicPrintRequest& request) {
    dropRequests();
    schematicRequest_ = request;
    for (std::string& t : schematicRequest_->texts)
        t = cut99(t);
}

void grMSWBase::dropRequests() {
    schematicRequest_.reset();
}

} // namespace capture
