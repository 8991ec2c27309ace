/*
 * Implements the rectangle primitive of a drawing, held as two opposite corners plus a rotation in
 * tenths of a degree. The corners may stand in either order, since dragging a handle swaps and
 * moves them, so bounds, hit testing and the reference point sort the coordinates first. Rotation
 * and mirroring change the corners themselves and keep the rotation value in step, because
 * getRefPoint uses it to tell which corner is the reference. Drawing, erasing and distance tests
 * place copies of the corners through transformPoint and leave the shape alone. The text form
 * carries the corners and display tokens, but not the rotation.
 */
#include "capture/zrect.h"

#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "line_scan.h"

#include <algorithm>
#include <cstdlib>

namespace capture {

zrect::zrect(int32_t layer) : gprim(layer) {}

zrect::zrect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer)
    : gprim(layer), corner1{x1, y1}, corner2{x2, y2} {}

void zrect::copyShape(const zrect& other) {
    copy(other);
    corner1 = other.corner1;
    corner2 = other.corner2;
}

gprim* zrect::clone() const {
    // The layer given here only satisfies the constructor; copyShape then takes over the source's
    // data. The new object is the caller's to delete.
    auto* r = new zrect(LAYER_SYMBOLS);
    r->copyShape(*this);
    return r;
}

int zrect::moveBy(const zpoint& offset) {
    corner1 = {corner1.x + offset.x, corner1.y + offset.y};
    corner2 = {corner2.x + offset.x, corner2.y + offset.y};
    return 0;
}

int zrect::moveTo(const zpoint& p) {
    // corner2 must move first, as it needs the old corner1. Moving (0,0)-(20,10) to (5,5) gives
    // corner2 = (25,15); in the other order it would stay at (20,10).
    corner2 = {corner2.x + p.x - corner1.x, corner2.y + p.y - corner1.y};
    corner1 = p;
    return 0;
}

int zrect::rotate90(const zpoint& pivot, int) {
    const int32_t newRotation = (rotation + 900) % 3600;
    // Turning about corner1 keeps the reference point in place instead of corner1 itself.
    // (0,0)-(20,10) turns to (0,-20)-(10,0), then (-20,-10)-(0,0), then (-10,0)-(0,20), and the
    // fourth turn restores the start; getRefPoint gives (0,0) throughout. The cases count on
    // corner1 holding the smaller coordinates.
    if (pivot == corner1) {
        const int32_t w = std::abs(corner2.x - corner1.x), h = std::abs(corner2.y - corner1.y);
        const int32_t x1 = corner1.x, y1 = corner1.y, x2 = corner2.x, y2 = corner2.y;
        switch (newRotation) {
        case 0:
            corner1 = {x2, y2 - h};
            corner2 = {x2 + h, y2 - h + w};
            break;
        case 900:
            corner1 = {x1, y1 - w};
            corner2 = {x1 + h, y1};
            break;
        case 1800:
            corner1 = {x1 - h, y2 - w};
            corner2 = {x1, y2};
            break;
        default:
            corner1 = {x2 - h, y2};
            corner2 = {x2, y2 + w};
            break;
        }
    } else {
        corner1.rotateAround(pivot, 0, 0, 900, false);
        corner2.rotateAround(pivot, 0, 0, 900, false);
    }
    rotation = newRotation;
    return 0;
}

int zrect::mirror(const zpoint& pivot, const int32_t* lowestX) {
    // Mirroring is recorded as a half turn, so a second mirroring brings the old rotation back.
    const int32_t newRotation = (rotation + 1800) % 3600;
    int32_t x1, x2;
    // About corner1 the box is shifted by its own width rather than reflected. From rotation 0, x
    // 50..70 becomes 30..50; mirroring that about its new corner1 returns it to 50..70.
    if (pivot == corner1) {
        const int32_t w = std::abs(corner2.x - corner1.x);
        if (newRotation == 0 || newRotation == 900) {
            x1 = corner2.x;
            x2 = corner2.x + w;
        } else {
            x2 = corner1.x;
            x1 = corner1.x - w;
        }
    } else {
        // Plain reflection: about x = 40, corners at 50 and 70 go to 30 and 10, which reverses
        // their order.
        x1 = 2 * pivot.x - corner1.x;
        x2 = 2 * pivot.x - corner2.x;
    }
    // Refuses a result left of the limit, 0 when none is given. Nothing has been stored yet, so
    // the rectangle stays unchanged.
    if (std::min(x1, x2) < (lowestX ? *lowestX : 0))
        return 1;
    corner1.x = x1;
    corner2.x = x2;
    rotation = newRotation;
    return 0;
}

void zrect::getRefPoint(zpoint& out) const {
    const int32_t minX = std::min(corner1.x, corner2.x), maxX = std::max(corner1.x, corner2.x);
    const int32_t minY = std::min(corner1.y, corner2.y), maxY = std::max(corner1.y, corner2.y);
    // The reference starts as the corner with the smallest x and y and moves to the next corner
    // with each quarter turn.
    switch (rotation) {
    case 900:
        out = {minX, maxY};
        break;
    case 1800:
        out = {maxX, maxY};
        break;
    case 2700:
        out = {maxX, minY};
        break;
    default:
        out = {minX, minY};
        break;
    }
}

int zrect::drawWithInfo(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rot,
                        bool mirrored, bool setCopyMode, bool keepColour, bool allowFill, const zbox* clip) {
    // Returns 1 when the clip box rules the shape out; 0 covers both a finished drawing and no
    // environment.
    if (!intersectsClip(offset, clip))
        return 1;
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    const zpoint a = transformPoint(corner1, offset, pivot, rot, mirrored);
    const zpoint b = transformPoint(corner2, offset, pivot, rot, mirrored);
    if (setCopyMode)
        env->setDrawMode(dmCopy);
    penScope pen(*env, info, keepColour, true);
    const zbox box{a.x, a.y, b.x, b.y};
    if (allowFill && info.Fill)
        env->fillRect(box, nullptr);
    else
        env->drawRect(box);
    return 0;
}

int zrect::draw(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored, bool setCopyMode,
                bool keepColour, bool allowFill, const zbox* clip) {
    return drawWithInfo(display.resolved(), offset, pivot, rot, mirrored, setCopyMode, keepColour, allowFill,
                        clip);
}

int zrect::erase(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    const displayInfo info = display.resolved();
    drawenv* env = drawenv::current();
    // An unfilled rectangle is left to the base class; only a filled one needs its whole area
    // cleared.
    if (!info.Fill || !env)
        return gprim::erase(offset, pivot, rot, mirrored);
    const int32_t mode = env->setDrawMode(dmCopy);
    const zpoint a = transformPoint(corner1, offset, pivot, rot, mirrored);
    const zpoint b = transformPoint(corner2, offset, pivot, rot, mirrored);
    zbox box{a.x, a.y, b.x, b.y};
    // Grown by the line width so that the outline, which reaches beyond the corners, is cleared
    // too.
    box.inflate(info.LineWidth);
    env->eraseFilledRect(box);
    env->setDrawMode(mode);
    return 0;
}

int zrect::drawRubberBand(const zpoint* offset) {
    drawenv* env = drawenv::current();
    if (!env)
        return 1;
    rubberBandScope band(*env, false);
    const zpoint a = transformPoint(corner1, offset, nullptr, 0, false);
    const zpoint b = transformPoint(corner2, offset, nullptr, 0, false);
    const zbox box{a.x, a.y, b.x, b.y};
    const displayInfo info = display.resolved();
    // A rounded frame shows its rounding while dragged, with half the font height as radius.
    if (info.Frame && info.FrameRounded)
        env->drawRoundRect(box, info.FontHeight / 2, info.FontHeight / 2);
    else
        env->drawRect(box);
    return 1;
}

std::string zrect::lineText() const {
    char buf[96];
    // The first number is written as 0, and parseText ignores it. Five numbers of at most 11
    // characters each, with blanks and the leading letter, fit the buffer easily.
    std::snprintf(buf, sizeof buf, "r %d %d %d %d %d", 0, corner1.x, corner1.y, corner2.x, corner2.y);
    return buf + display.tokenText() + "\n";
}

int32_t zrect::parseText(const char* line) {
    int32_t v[5];
    if (!scanShapeRecord(line, v, 5, display))
        return errInvalidRectangle;
    // Sorts the corners, so "r 0 20 10 0 0" yields (0,0)-(20,10). On a failed scan the old corners
    // stay.
    corner1 = {std::min(v[1], v[3]), std::min(v[2], v[4])};
    corner2 = {std::max(v[1], v[3]), std::max(v[2], v[4])};
    return 0;
}

char* zrect::parseLine(zfile& file, char* line, int32_t size, int32_t& err) {
    return parseShapeLine(*this, file, line, size, err);
}

int zrect::write(zfile& file) const {
    return writeText(file, lineText());
}

bool zrect::isInsideBox(const zbox& box) {
    // The sides run parallel to the axes, so two opposite corners inside the box put the whole
    // rectangle inside.
    return box.contains(corner1) && box.contains(corner2);
}

// A filled rectangle is hit anywhere inside, at distance 0; otherwise p must lie within t of a
// side. The comparisons are strict, so t = 0 finds no side. The hit record is reset on entry and
// so holds no stale result after a miss.
bool zrect::hitTest(const zpoint& p, int32_t t, hitRecord* hit) {
    if (hit)
        hit->reset();
    const int32_t left = std::min(corner1.x, corner2.x), right = std::max(corner1.x, corner2.x);
    const int32_t top = std::min(corner1.y, corner2.y), bottom = std::max(corner1.y, corner2.y);
    if (display.fill() && zbox{left, top, right, bottom}.contains(p)) {
        if (hit)
            hit->distance = 0;
        return true;
    }
    // Each side is lengthened by t at both ends, which lets a point just outside a corner still
    // hit.
    const bool inY = top - t < p.y && p.y < bottom + t;
    const bool inX = left - t < p.x && p.x < right + t;
    const int32_t dl = std::abs(p.x - left), dr = std::abs(p.x - right);
    const int32_t dt = std::abs(p.y - top), db = std::abs(p.y - bottom);
    int32_t d;
    if (dl < t && inY)
        d = dl;
    else if (dr < t && inY)
        d = dr;
    else if (dt < t && inX)
        d = dt;
    else if (db < t && inX)
        d = db;
    else
        return false;
    fillHitInfo(hit, p);
    if (hit)
        hit->distance = d;
    return true;
}

int zrect::grabHandle(const zpoint& p, int32_t) {
    // Swaps coordinates per axis until corner2 is the corner nearest p, the one moveHandle moves.
    // On (0,0)-(20,10), grabbing at (1,9) swaps only x: corner2 becomes (0,10) and corner1 the
    // fixed (20,0).
    if (std::abs(p.x - corner1.x) < std::abs(p.x - corner2.x))
        std::swap(corner1.x, corner2.x);
    if (std::abs(p.y - corner1.y) < std::abs(p.y - corner2.y))
        std::swap(corner1.y, corner2.y);
    return 2;
}

int zrect::moveHandle(const zpoint& p, int32_t) {
    // Relies on grabHandle having made corner2 the grabbed corner.
    corner2 = p;
    return 1;
}

int zrect::getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    x1 = std::min(corner1.x, corner2.x);
    y1 = std::min(corner1.y, corner2.y);
    x2 = std::max(corner1.x, corner2.x);
    y2 = std::max(corner1.y, corner2.y);
    return 0;
}

void zrect::getBox(zbox& out) {
    getBounds(out.x1, out.y1, out.x2, out.y2);
}

int32_t zrect::distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                          bool mirrored) {
    const zpoint a = transformPoint(corner1, offset, pivot, rot, mirrored);
    const zpoint b = transformPoint(corner2, offset, pivot, rot, mirrored);
    // Measured to the outline, so a point inside has a distance too.
    return zbox{a.x, a.y, b.x, b.y}.distanceToEdge(p);
}

int32_t zrect::getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds) {
    zbox b;
    getBox(b);
    points = {{b.x1, b.y1}, {b.x1, b.y2}, {b.x2, b.y1}, {b.x2, b.y2}};
    // Entry i names the corner in points[i], x before y, so both lists must keep the same order.
    kinds = {hkRectMinMin, hkRectMinMax, hkRectMaxMin, hkRectMaxMax};
    return 4;
}

} // namespace capture
