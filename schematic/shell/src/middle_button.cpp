/*
 * Turns a middle button drag into panning, or with shift into a zoom drag, and draws the feedback
 * for both. A press records the point and the mode; while the button is down, panTick scrolls or
 * feedback builds the zoom lines, and release applies the zoom and returns to idle. Dragging above
 * the press point zooms in, any other drag zooms out. The geometry is worked out in device pixels
 * and converted to logical units only when the view is changed.
 */
#include "capture/shell/middle_button.h"

#include "capture/draw_env.h"
#include "graphics/device_context.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace capture {

namespace {

// "6.00 : 1" for zooming in, "1 : 2.00" for zooming out.
std::string ratioText(bool zoomIn, double value) {
    char text[64];
    if (zoomIn)
        std::snprintf(text, sizeof text, "%.*f : 1", 2, value);
    else
        std::snprintf(text, sizeof text, "1 : %.*f", 2, value);
    return text;
}

void addSegment(dragZoomFeedback& out, zpoint a, zpoint b) {
    out.segments.emplace_back(a, b);
}

// The four sides of a box: top, right, bottom, left.
void addBox(dragZoomFeedback& out, zpoint topLeft, zpoint topRight, zpoint bottomRight, zpoint bottomLeft) {
    addSegment(out, topLeft, topRight);
    addSegment(out, topRight, bottomRight);
    addSegment(out, bottomRight, bottomLeft);
    addSegment(out, bottomLeft, topLeft);
}

} // namespace

// Returns true only when panning begins with the timer flag not yet set, so the caller can tell a
// first start from a repeated press. A zoom drag leaves the flag alone.
bool middleButtonTool::press(const zpoint& at, bool shift) {
    press_ = mouse_ = at;
    if (shift) {
        mode_ = mode::dragZoom;
        return false;
    }
    const bool start = !timerRunning_;
    timerRunning_ = true;
    mode_ = mode::panning;
    return start;
}

// Returns the mode that was active, having already reset the state, so the early exits below also
// leave the tool idle. Only a zoom drag with an environment and a client area of at least 1 by 1
// changes the view.
middleButtonTool::mode middleButtonTool::release(drawenv* env, const zpoint& client) {
    const mode ended = mode_;
    mode_ = mode::idle;
    timerRunning_ = false;
    if (ended != mode::dragZoom || !env || client.x < 1 || client.y < 1)
        return ended;
    zbox rect;
    if (mouse_.y < press_.y) {
        const std::optional<zbox> window = zoomInRect(client, press_, mouse_);
        if (!window)
            return ended;
        zpoint a{window->x1, window->y1}, b{window->x2, window->y2};
        env->beginDraw(0, nullptr, nullptr);
        env->deviceToLogical(a);
        env->deviceToLogical(b);
        rect = zbox{a.x, a.y, b.x, b.y};
    } else {
        // A drag of 30 pixels gives factor 1 and 60 pixels gives 2, which matches the 60 pixel
        // high reference box in zoomOutBox. The new view is the client area times this factor,
        // centred on the pointer.
        const double k = 2.0 * (mouse_.y - press_.y) / 60.0;
        zpoint c0{0, 0}, c1{client.x, client.y}, at = mouse_;
        env->beginDraw(0, nullptr, nullptr);
        env->deviceToLogical(c0);
        env->deviceToLogical(c1);
        env->deviceToLogical(at);
        const int32_t w = static_cast<int32_t>(std::abs((c0.x - c1.x) * k));
        const int32_t h = static_cast<int32_t>(std::abs((c0.y - c1.y) * k));
        rect = zbox{at.x - w / 2, at.y - h / 2, at.x + w / 2, at.y + h / 2};
    }
    // Converted corners may come out in swapped order, so the box is put in order before it is
    // used.
    rect.normalize();
    env->zoomToRect(rect);
    env->endDraw(false, false);
    return ended;
}

// Each tick scrolls by the whole distance from press point to pointer, so a pointer held further
// away pans faster. The points are copied because the conversion overwrites its argument and the
// members must stay in device pixels.
void middleButtonTool::panTick(drawenv& env) const {
    if (mode_ != mode::panning)
        return;
    zpoint p = press_, m = mouse_;
    env.beginDraw(0, nullptr, nullptr);
    env.deviceToLogical(p);
    env.deviceToLogical(m);
    env.scrollBy(m.x - p.x, m.y - p.y);
    env.endDraw(false, false);
}

// The box is centred on the press point, reaches up to the pointer and has the proportions of the
// client area. With an 800 by 600 client, a press at (400, 300) and the pointer at y 240, up is 60
// and half is 80, giving x 320 to 480 and y 240 to 360.
std::optional<zbox> middleButtonTool::zoomInRect(const zpoint& client, const zpoint& press,
                                                 const zpoint& mouse) {
    if (client.x < 1 || client.y < 1)
        return std::nullopt;
    const int32_t up = press.y - mouse.y;
    const auto half = static_cast<int32_t>(static_cast<double>(up) * client.x / client.y);
    return zbox{press.x - half, mouse.y, press.x + half, 2 * press.y - mouse.y};
}

bool middleButtonTool::feedback(const zpoint& client, dragZoomFeedback& out) const {
    // Cleared first, so a caller that reuses the object gets no old segments when false is
    // returned.
    out = {};
    if (mode_ != mode::dragZoom)
        return false;
    return mouse_.y < press_.y ? zoomInBox(client, press_, mouse_, out)
                               : zoomOutBox(client, press_, mouse_, out);
}

bool middleButtonTool::zoomInBox(const zpoint& client, const zpoint& press, const zpoint& mouse,
                                 dragZoomFeedback& out) {
    const int32_t W = client.x, H = client.y;
    if (W < 1 || H < 1)
        return false;
    const int32_t u = press.y - mouse.y;
    const auto b = static_cast<int32_t>(static_cast<double>(u) * W / H);
    const zpoint Q{press.x - b, press.y - u}, P{press.x + b, press.y - u}, S{press.x - b, press.y + u},
        T{press.x + b, press.y + u};
    // Joins each corner of the client area to the matching corner of the box.
    addSegment(out, {0, 0}, Q);
    addSegment(out, {W, 0}, P);
    addSegment(out, {0, H}, S);
    addSegment(out, {W, H}, T);
    addBox(out, Q, P, T, S);
    // Client height over box height: 600 over 2 * 60 reads "5.00 : 1". The test avoids a division
    // by zero when the pointer is level with the press point.
    out.ratio = ratioText(true, u != 0 ? static_cast<double>(H) / (2.0 * u) : 0.0);
    out.anchor = Q;
    out.showRatio = true;
    return true;
}

// Draws a fixed reference box 60 pixels high and a growing box, both centred on the press point
// and in client proportions, with their corners joined. For an 800 by 600 client and a drag of 60
// pixels down, F is 80 and c is 80, so the ratio reads "1 : 2.00".
bool middleButtonTool::zoomOutBox(const zpoint& client, const zpoint& press, const zpoint& mouse,
                                  dragZoomFeedback& out) {
    const int32_t W = client.x, H = client.y;
    if (W <= 0 || H <= 0)
        return false;
    const int32_t px = press.x, py = press.y;
    const int32_t v = mouse.y - py;
    const auto F = static_cast<int32_t>(static_cast<double>(W) * 60 / H);
    const int32_t f = F / 2;
    const zpoint rTL{px - f, py - 30}, rTR{px + f, py - 30}, rBR{px + f, py + 30}, rBL{px - f, py + 30};
    const auto c = static_cast<int32_t>(static_cast<double>(W) * v / H);
    const zpoint TL{px - c, py - v}, TR{px + c, py - v}, BR{px + c, py + v}, BL{px - c, py + v};
    addBox(out, rTL, rTR, rBR, rBL);
    addBox(out, TL, TR, BR, BL);
    addSegment(out, TL, rTL);
    addSegment(out, TR, rTR);
    addSegment(out, BL, rBL);
    addSegment(out, BR, rBR);
    const double r = F != 0 ? 2.0 * c / F : 0.0;
    out.ratio = ratioText(false, r);
    out.anchor = TL;
    // Up to a drag of about 30 pixels the growing box is no larger than the reference box, and no
    // ratio is shown.
    out.showRatio = r > 1;
    return true;
}

namespace {

void fillTriangle(deviceContext& dc, zpoint a, zpoint b, zpoint c) {
    const zpoint corners[] = {a, b, c};
    dc.polygon(corners, 3);
}

void fillDot(deviceContext& dc, const zpoint& at) {
    dc.ellipse(zbox{at.x - 3, at.y - 3, at.x + 4, at.y + 4});
}

} // namespace

void drawPanIndicator(deviceContext& dc, const zpoint& press, const zpoint& mouse) {
    const devicePen penWas = dc.pen();
    const deviceBrush brushWas = dc.brush();
    const int32_t ropWas = dc.setRop2(13); // the pen's own colour
    dc.selectPen(devicePen{0x000000, psSolid, 1, false});
    dc.selectBrush(deviceBrush{0xa4a4a4, false}); // RGB(164, 164, 164)
    const int32_t px = press.x, py = press.y;
    fillTriangle(dc, {px, py - 18}, {px - 6, py - 12}, {px + 6, py - 12});
    fillTriangle(dc, {px, py + 18}, {px - 6, py + 12}, {px + 6, py + 12});
    fillTriangle(dc, {px - 18, py}, {px - 12, py - 6}, {px - 12, py + 6});
    fillTriangle(dc, {px + 18, py}, {px + 12, py - 6}, {px + 12, py + 6});
    fillDot(dc, press);
    // With both points equal the length is 0 and the scaling would divide by it.
    if (!(mouse == press)) {
        // The vector from the pointer back to the press point, 16 and 8 pixels long.
        const double dx = press.x - mouse.x, dy = press.y - mouse.y;
        const double length = std::hypot(dx, dy);
        const auto scaled = [&](double to) {
            return zpoint{static_cast<int32_t>(dx * to / length), static_cast<int32_t>(dy * to / length)};
        };
        const zpoint u = scaled(16), e = scaled(8);
        // The tip is at the pointer; the other corners lie 8 pixels back towards the press point
        // and 8 to either side. For a press at (100, 100) and the pointer at (100, 140) they are
        // (108, 132) and (92, 132), and the dot is at (100, 124).
        fillTriangle(dc, mouse, {mouse.x + e.x - e.y, mouse.y + e.y + e.x}, {mouse.x + e.x + e.y, mouse.y + e.y - e.x});
        fillDot(dc, {mouse.x + u.x, mouse.y + u.y});
    }
    dc.selectPen(penWas);
    dc.selectBrush(brushWas);
    dc.setRop2(ropWas);
}

void drawDragZoomFeedback(deviceContext& dc, const dragZoomFeedback& feedback) {
    const devicePen penWas = dc.pen();
    const int32_t ropWas = dc.setRop2(13);
    // The pens form the outer loop so that all black lines lie under all white ones; going segment
    // by segment, a later black line would cut through earlier white ones where they cross.
    for (const auto& pen : {devicePen{0x000000, psSolid, 4, false}, devicePen{0xffffff, psSolid, 2, false}}) {
        dc.selectPen(pen);
        for (const auto& [from, to] : feedback.segments) {
            dc.moveTo(from.x, from.y);
            dc.lineTo(to.x, to.y);
        }
    }
    dc.selectPen(penWas);
    dc.setRop2(ropWas);
    if (!feedback.showRatio || feedback.ratio.empty())
        return;
    const deviceFont fontWas = dc.font();
    deviceFont font;
    font.face = "Arial";
    font.height = 18;
    font.weight = 700;
    dc.selectFont(font);
    const colorref textWas = dc.setTextColor(0xffffff);
    dc.setBackground(true, 0x000000);
    dc.textOut(feedback.anchor.x + 2, feedback.anchor.y - 2, feedback.ratio, taLeft, taBottom);
    dc.setBackground(false, 0x000000);
    dc.setTextColor(textWas);
    dc.selectFont(fontWas);
}

} // namespace capture
