/*
 * Draws the border of a page: the page rectangle, an outer rectangle set off by the margins, and
 * between them strips divided into labelled zones. The settings sit in configuration rows picked
 * by page size code, which getSizeParams reads and setSizeParams writes. set() has to come first,
 * because draw() works from the stored code and the page rectangle in device units. draw() reads
 * the row afresh on each call, so a changed setting shows at the next drawing. Colour, font and
 * line width are put back before it returns.
 */
#include "capture/zborder.h"

#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/name_stepping.h"

#include <cstring>
#include <string>

namespace capture {

namespace {

constexpr size_t kZoneLabelLimit = 100;

// strchr also finds the terminating zero, so a zero code is ruled out separately; it and unknown
// codes fall back to row 0. The result is a reference, so writing through it changes the shared
// configuration.
cfg::borderSettings& borderRow(char code) {
    const char* at = std::strchr(zborder::kSizeCodes, code);
    const ptrdiff_t index = code != '\0' && at ? at - zborder::kSizeCodes : 0;
    return cfg::border[index];
}

void storeBorderInt(cfgint& item, int value) {
    if (item.value != value)
        item.setValue(value);
}

void storeBorderBool(cfgbool& item, int value) {
    // Compares truth rather than numbers: a stored 1 and a new 2 count as equal, and a changed
    // value is stored as plain 0 or 1.
    if ((item.value != 0) != (value != 0))
        item.setAndFlipModified(value != 0 ? 1 : 0);
}

// Draws and steps the zone labels of one direction.
class zoneLabel {
public:
    explicit zoneLabel(bool digits) { std::strcpy(text_, digits ? "1" : "A"); }
    void drawAt(drawenv& env, int32_t x, int32_t y, char vJust) {
        env.drawText(text_, x, y, 100, 'c', vJust, 0, false, nullptr);
    }
    void step() { incrementLabel(text_, sizeof text_); }

private:
    char text_[kZoneLabelLimit + 1];
};

} // namespace

void zborder::set(char code, int32_t width, int32_t height) {
    sizeCode = code;
    drawenv* env = drawenv::current();
    // With no current environment the sizes are kept unconverted, whereas draw() treats pageArea
    // as device units.
    pageArea = {0, 0, env ? env->unitsToDevice(width) : width, env ? env->unitsToDevice(height) : height};
}

borderParams zborder::getSizeParams(char code) {
    const cfg::borderSettings& row = borderRow(code);
    return {row.BORDERSTYLE.value,   row.BORDERROUNDED.value, row.BORDERHZONES.value, row.BORDERVZONES.value,
            row.BORDERHMARGIN.value, row.BORDERVMARGIN.value, row.BORDERHLABEL.value, row.BORDERVLABEL.value,
            row.BORDERHORDER.value,  row.BORDERVORDER.value};
}

int zborder::setSizeParams(char code, const borderParams& p) {
    cfg::borderSettings& row = borderRow(code);
    storeBorderBool(row.BORDERSTYLE, p.style);
    storeBorderBool(row.BORDERROUNDED, p.rounded);
    // Zone counts, margins, labels and orders are written for style 1 alone, so switching to the
    // plain frame keeps the stored ones for later.
    if (p.style != 1)
        return 1;
    storeBorderInt(row.BORDERHZONES, p.hZones);
    storeBorderInt(row.BORDERVZONES, p.vZones);
    storeBorderInt(row.BORDERHMARGIN, p.hMargin);
    storeBorderInt(row.BORDERVMARGIN, p.vMargin);
    storeBorderBool(row.BORDERHLABEL, p.hLabel);
    storeBorderBool(row.BORDERVLABEL, p.vLabel);
    storeBorderBool(row.BORDERHORDER, p.hOrder);
    storeBorderBool(row.BORDERVORDER, p.vOrder);
    return 1;
}

int zborder::drawFrameOnly(int roundedFrame) {
    drawenv* env = drawenv::current();
    if (!env)
        return 1;
    const displayInfo& info = layerAt(LAYER_PAGEBOUNDARY).info;
    // The setters return the previous width and colour, which are handed back at the end.
    const int32_t width = env->setLineWidth(env->unitsToDevice(info.LineWidth));
    const colorref color = env->setColor(info.LineColor);
    if (roundedFrame)
        env->drawRoundRect(pageArea, pageArea.width() / 34, pageArea.height() / 30);
    else
        env->drawRect(pageArea);
    env->setLineWidth(width);
    env->setColor(color);
    return 1;
}

int zborder::draw(const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env || !layerAt(LAYER_PAGEBOUNDARY).isShown())
        return 0;
    const borderParams p = getSizeParams(sizeCode);
    const int32_t vm = env->unitsToDevice(p.vMargin);
    const int32_t hm = env->unitsToDevice(p.hMargin);
    const int32_t x1 = pageArea.x1, y1 = pageArea.y1, x2 = pageArea.x2, y2 = pageArea.y2;
    // vMargin widens the left and right strips, hMargin the top and bottom ones. A page of
    // (0,0)-(1000,800) with vm 30 and hm 40 gives (-30,-40)-(1030,840).
    const zbox outer{x1 - vm, y1 - hm, x2 + vm, y2 + hm};
    // A clip box strictly inside the page touches neither the frame lines nor the strips, so there
    // is nothing to draw.
    if (clip && (!clip->intersect(outer) || clip->isStrictlyInside(pageArea)))
        return 0;

    const displayInfo& info = layerAt(LAYER_PAGEBOUNDARY).info;
    const colorref color = env->setColor(info.LineColor);
    const int32_t heightInUnits =
        isMetric(sizeCode) ? static_cast<int32_t>(info.FontHeight * 0.254) : info.FontHeight;
    const int32_t fontHeight = env->unitsToDevice(heightInUnits);
    const fontSpec font = env->setFont(fontSpec{info.FontName, fontHeight});

    if (p.style == 0) {
        // drawFrameOnly restores the colour it found, which is already the layer's, so the
        // caller's colour and font are still restored here.
        const int rc = drawFrameOnly(p.rounded);
        env->setFont(font);
        env->setColor(color);
        return rc;
    }

    const int n = p.hZones;
    if (n > 0 && hm > 0) {
        zoneLabel label(p.hLabel != 0);
        // Whole-number division: 100 units in 3 zones give w = 33 and ticks at 33 and 66, and the
        // last zone takes the remainder.
        const int32_t w = (x2 - x1) / n;
        const int32_t t = (hm - fontHeight) / 2;
        for (int k = 1; k < n; ++k) {
            const int32_t x = p.hOrder ? x2 - k * w : x1 + k * w;
            env->drawLine({x, y1}, {x, y1 - hm});
            env->drawLine({x, y2}, {x, y2 + hm});
            // x is the far edge of zone k in counting direction, so the label goes back half a
            // zone.
            const int32_t lx = p.hOrder ? x + w / 2 : x - w / 2;
            label.drawAt(*env, lx, y1 - t, 'b');
            label.drawAt(*env, lx, y2 + hm - t, 'b');
            label.step();
        }
        // The last zone has no tick of its own, so its label is drawn after the loop, measured
        // from the page edge. With n = 1 it is the only label.
        const int32_t lastX = p.hOrder ? x1 + w / 2 : x2 - w / 2;
        label.drawAt(*env, lastX, y1 - t, 'b');
        label.drawAt(*env, lastX, y2 + hm - t, 'b');
        // With an even count the centre mark follows the middle tick, rounding included: width 102
        // in 4 zones gives 50, not 51. An odd count has no tick there and uses the true middle.
        const int32_t cx = n % 2 == 0 ? (p.hOrder ? x2 - (n / 2) * w : x1 + (n / 2) * w) : x1 + (x2 - x1) / 2;
        env->drawStyledLine({cx, y1 - hm}, {cx, y1}, hm / 3, hm / 2, 1, 1, false);
        env->drawStyledLine({cx, y2 + hm}, {cx, y2}, hm / 3, hm / 2, 1, 1, false);
    }

    const int m = p.vZones;
    if (m > 0 && vm > 0) {
        zoneLabel label(p.vLabel != 0);
        // The side strips repeat the scheme along y; a set vOrder counts from y2 towards y1.
        const int32_t h = (y2 - y1) / m;
        for (int k = 1; k < m; ++k) {
            const int32_t y = p.vOrder ? y2 - k * h : y1 + k * h;
            env->drawLine({x1, y}, {x1 - vm, y});
            env->drawLine({x2, y}, {x2 + vm, y});
            const int32_t ly = p.vOrder ? y + h / 2 : y - h / 2;
            label.drawAt(*env, x1 - vm + vm / 2, ly, 'n');
            label.drawAt(*env, x2 + vm / 2, ly, 'n');
            label.step();
        }
        const int32_t lastY = p.vOrder ? y1 + h / 2 : y2 - h / 2;
        label.drawAt(*env, x1 - vm + vm / 2, lastY, 'n');
        label.drawAt(*env, x2 + vm / 2, lastY, 'n');
        const int32_t cy = m % 2 == 0 ? (p.vOrder ? y2 - (m / 2) * h : y1 + (m / 2) * h) : y1 + (y2 - y1) / 2;
        env->drawStyledLine({x1 - vm, cy}, {x1, cy}, vm / 3, vm / 2, 1, 1, false);
        env->drawStyledLine({x2 + vm, cy}, {x2, cy}, vm / 3, vm / 2, 1, 1, false);
    }

    // Set only now, so the ticks and centre marks above are not drawn with the layer's line width.
    const int32_t width = env->setLineWidth(env->unitsToDevice(info.LineWidth));
    if (p.rounded)
        env->drawRoundRect(outer, pageArea.width() / 34, pageArea.height() / 30);
    else
        env->drawRect(outer);
    env->drawRect(pageArea);
    env->setLineWidth(width);
    env->setColor(color);
    env->setFont(font);
    return 1;
}

} // namespace capture
