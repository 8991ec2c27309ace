/*
 * Implements a circle held as a centre and a radius, with line style and fill taken from display.
 * Moves, rotation and mirroring change the stored centre alone, while a handle drag changes the
 * radius alone. Drawing, erasing and distance checks work on a transformed copy of the centre, so
 * the shape can appear shifted, turned or mirrored without its stored values changing. In text
 * form a circle is one record, written by lineText and read back by parseText in the same field
 * order.
 */
#include "capture/circle.h"

#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "line_scan.h"

#include <cstdlib>

namespace capture {

circle::circle(int32_t layer) : gprim(layer) {}

gprim* circle::clone() const {
    auto* c = new circle(LAYER_SYMBOLS);
    c->copy(*this);
    c->centre = centre;
    c->radius = radius;
    return c;
}

int circle::moveBy(const zpoint& offset) {
    centre = {centre.x + offset.x, centre.y + offset.y};
    return 0;
}

int circle::moveTo(const zpoint& p) {
    centre = p;
    return 0;
}

int circle::rotate90(const zpoint& pivot, int) {
    centre.rotateAround(pivot, 0, 0, 900, false);
    return 0;
}

// Refuses with 1, leaving the circle as it was, when the mirrored left edge would fall below
// lowestX, or below 0 if that is null. With pivot.x 100 and centre.x 130 the new centre is 70:
// radius 50 gives a left edge of 20 and passes, radius 80 gives -10 and is refused.
int circle::mirror(const zpoint& pivot, const int32_t* lowestX) {
    const int32_t x = 2 * pivot.x - centre.x;
    if (x - radius < (lowestX ? *lowestX : 0))
        return 1;
    centre.x = x;
    return 0;
}

int circle::drawWithInfo(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rot,
                         bool mirrored, bool setCopyMode, bool keepColour, bool allowFill, const zbox* clip) {
    // A return of 1 means the circle was clipped away; a missing drawing environment gives 0, like
    // a finished drawing.
    if (!intersectsClip(offset, clip))
        return 1;
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    const zpoint c = transformPoint(centre, offset, pivot, rot, mirrored);
    if (setCopyMode)
        env->setDrawMode(dmCopy);
    penScope pen(*env, info, keepColour, true);
    if (allowFill && info.Fill)
        env->fillCircle(c, radius, nullptr);
    else
        env->drawCircle(c, radius);
    return 0;
}

int circle::draw(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored, bool setCopyMode,
                 bool keepColour, bool allowFill, const zbox* clip) {
    return drawWithInfo(display.resolved(), offset, pivot, rot, mirrored, setCopyMode, keepColour, allowFill,
                        clip);
}

int circle::eraseShape(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rot,
                       bool mirrored) {
    drawenv* env = drawenv::current();
    if (!info.Fill || !env)
        return gprim::erase(offset, pivot, rot, mirrored);
    const zpoint c = transformPoint(centre, offset, pivot, rot, mirrored);
    // Each setter hands back the value it replaces, and these are restored in reverse order once
    // the fill and the outline are painted in the background colour.
    const int32_t mode = env->setDrawMode(dmCopy);
    const int32_t width = env->setLineWidth(info.LineWidth);
    const colorref background = env->backgroundColor();
    const colorref color = env->setColor(background);
    env->fillCircle(c, radius, &background);
    env->drawCircle(c, radius);
    env->setColor(color);
    env->setLineWidth(width);
    env->setDrawMode(mode);
    return 0;
}

int circle::erase(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    drawenv* env = drawenv::current();
    if (!display.fill() || !env)
        return gprim::erase(offset, pivot, rot, mirrored);
    const zpoint c = transformPoint(centre, offset, pivot, rot, mirrored);
    const int32_t mode = env->setDrawMode(dmCopy);
    const int32_t width = env->setLineWidth(display.lineWidth());
    env->eraseFilledCircle(c, radius);
    env->setLineWidth(width);
    env->setDrawMode(mode);
    return 0;
}

int circle::drawRubberBand(const zpoint* offset) {
    drawenv* env = drawenv::current();
    if (!env)
        return 1;
    rubberBandScope band(*env, false);
    env->drawCircle(transformPoint(centre, offset, nullptr, 0, false), radius);
    return 1;
}

std::string circle::lineText() const {
    char buf[64];
    // The 0 is a fixed first field. The longest record is 39 characters, three numbers of up to 11
    // characters each plus "c 0 " and two spaces, so it fits the buffer.
    std::snprintf(buf, sizeof buf, "c %d %d %d %d", 0, centre.x, centre.y, radius);
    return buf + display.tokenText() + "\n";
}

int32_t circle::parseText(const char* line) {
    int32_t v[4];
    if (!scanShapeRecord(line, v, 4, display))
        return errInvalidCircle;
    // v[0] is the fixed field from lineText and is ignored: "c 0 10 20 5" gives centre (10, 20)
    // and radius 5.
    centre = {v[1], v[2]};
    radius = v[3];
    return 0;
}

char* circle::parseLine(zfile& file, char* line, int32_t size, int32_t& err) {
    return parseShapeLine(*this, file, line, size, err);
}

int circle::write(zfile& file) const {
    return writeText(file, lineText());
}

bool circle::isInsideBox(const zbox& box) {
    // Two opposite corners of the bounding square are enough, since a box that holds both holds
    // everything between them.
    return box.contains({centre.x - radius, centre.y - radius}) &&
           box.contains({centre.x + radius, centre.y + radius});
}

bool circle::hitTest(const zpoint& p, int32_t t, hitRecord* hit) {
    if (hit)
        hit->reset();
    const int64_t dx = std::llabs(int64_t(p.x) - centre.x), dy = std::llabs(int64_t(p.y) - centre.y);
    const bool inSquare = dx <= radius && dy <= radius;
    // A filled circle is hit anywhere in its bounding square, at distance 0 and without regard to
    // the tolerance.
    if (display.fill() && inSquare) {
        if (hit)
            hit->distance = 0;
        return true;
    }
    if (!inSquare)
        return false;
    // An unfilled circle is hit near its outline only. With radius 10, a point 9 from the centre
    // has d = 1 and hits with t = 3, while one 5 away has d = 5 and misses.
    const int32_t d = std::abs(intHypot64(dx, dy) - radius);
    if (d >= t)
        return false;
    fillHitInfo(hit, p);
    if (hit)
        hit->distance = d;
    return true;
}

int circle::grabHandle(const zpoint&, int32_t) {
    return 3;
}

int circle::moveHandle(const zpoint& p, int32_t) {
    // The radius becomes the distance to the dragged point, then shrinks until the circle crosses
    // neither axis. With centre (50, 30) and p (50, 100) it goes from 70 to 50 and then to 30.
    radius = intHypot64(int64_t(centre.x) - p.x, int64_t(centre.y) - p.y);
    if (centre.x - radius < 0)
        radius = centre.x;
    if (centre.y - radius < 0)
        radius = centre.y;
    return 1;
}

int circle::getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    // The sums are made in 64 bits and then clamped, so a circle near the coordinate limits gets a
    // cut-off box instead of a wrapped one.
    x1 = saturate32(int64_t(centre.x) - radius);
    y1 = saturate32(int64_t(centre.y) - radius);
    x2 = saturate32(int64_t(centre.x) + radius);
    y2 = saturate32(int64_t(centre.y) + radius);
    return 0;
}

void circle::getBox(zbox& out) {
    getBounds(out.x1, out.y1, out.x2, out.y2);
}

int32_t circle::distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                           bool mirrored) {
    // Measures to the outline even for a filled circle, so the centre itself is one radius away.
    const zpoint c = transformPoint(centre, offset, pivot, rot, mirrored);
    return std::abs(intHypot64(int64_t(p.x) - c.x, int64_t(p.y) - c.y) - radius);
}

int32_t circle::getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds) {
    points = {{centre.x, centre.y - radius},
              {centre.x, centre.y + radius},
              {centre.x - radius, centre.y},
              {centre.x + radius, centre.y}};
    kinds = {hkCircleUpper, hkCircleLower, hkCircleLeft, hkCircleRight};
    return 4;
}

} // namespace capture
