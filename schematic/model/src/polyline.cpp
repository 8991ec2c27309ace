/*
 * Implements an open or filled line through a list of vertices, with optional arrow heads. The
 * vertices stay in the shape's own coordinates; drawing, erasing and distanceTo work on a
 * transformed copy from drawnPoints, whereas hitTest and the bounds use the stored points
 * directly. Dragging takes two steps that share grabbed_: grabHandle picks a vertex and moveHandle
 * then replaces it. recordText and parseLine are the two directions of the text form.
 */
#include "capture/polyline.h"

#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "line_scan.h"

#include <algorithm>
#include <cstdlib>

namespace capture {

namespace {
// Shared stand-by point that getOrigin hands out for an empty polyline.
zpoint noOrigin;
} // namespace

polyline::polyline(int32_t layer) : gprim(layer) {}

// The caller owns the returned object. The vertices and the grabbed index are copied here, after
// the call to copy.
gprim* polyline::clone() const {
    auto* p = new polyline(LAYER_SYMBOLS);
    p->copy(*this);
    p->vertices_ = vertices_;
    p->grabbed_ = grabbed_;
    return p;
}

int polyline::moveBy(const zpoint& offset) {
    for (zpoint& v : vertices_)
        v = {v.x + offset.x, v.y + offset.y};
    return 0;
}

// Shifts the whole line so that its first vertex lands on p. Vertices (10,10) and (20,30) moved to
// (15,12) become (15,12) and (25,32).
int polyline::moveTo(const zpoint& p) {
    if (vertices_.empty())
        return 0;
    return moveBy({p.x - vertices_[0].x, p.y - vertices_[0].y});
}

int polyline::rotate90(const zpoint& pivot, int) {
    for (zpoint& v : vertices_)
        v.rotateAround(pivot, 0, 0, 900, false);
    return 0;
}

// Reflects x about the pivot and refuses with 1 if a vertex would fall below the limit, which is 0
// when lowestX is null. With pivot.x 50, x 30 becomes 70, but x 120 would become -20 and is
// refused.
int polyline::mirror(const zpoint& pivot, const int32_t* lowestX) {
    // The work is done on a copy so that a refusal halfway through leaves the line unchanged.
    std::vector<zpoint> mirrored = vertices_;
    for (zpoint& v : mirrored) {
        v.x = 2 * pivot.x - v.x;
        if (v.x < (lowestX ? *lowestX : 0))
            return 1;
    }
    vertices_ = std::move(mirrored);
    return 0;
}

std::vector<zpoint> polyline::drawnPoints(const zpoint* offset, const zpoint* pivot, int32_t rot,
                                          bool mirrored) const {
    std::vector<zpoint> out;
    out.reserve(vertices_.size());
    for (const zpoint& v : vertices_)
        out.push_back(transformPoint(v, offset, pivot, rot, mirrored));
    return out;
}

// Each head is drawn along the outermost segment at its end, from the neighbouring vertex outwards
// for kind 1. Kinds other than 1, 2 and 3 add nothing here.
void polyline::drawArrows(const std::vector<zpoint>& drawn, const arrowHead& arrow) {
    drawenv* env = drawenv::current();
    const size_t n = drawn.size();
    if (!env || n < 2)
        return;
    auto head = [&](const zpoint& from, const zpoint& to, int32_t ends) {
        env->drawStyledLine(from, to, arrow.width, arrow.length, ends, arrow.style, true);
    };
    switch (arrow.kind) {
    case 1:
        head(drawn[1], drawn[0], 1);
        break;
    case 2:
        head(drawn[n - 1], drawn[n - 2], 2);
        break;
    case 3:
        // With two points both heads sit on the same segment, so one call with ends 3 covers them;
        // longer lines need one call for each end segment.
        if (n == 2) {
            head(drawn[1], drawn[0], 3);
        } else {
            head(drawn[n - 1], drawn[n - 2], 2);
            head(drawn[1], drawn[0], 1);
        }
        break;
    default:
        break;
    }
}

// Returns 1 when the line lies outside the clip box and 0 otherwise, including when there is no
// drawing environment or fewer than two vertices.
int polyline::drawWithInfo(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rot,
                           bool mirrored, bool setCopyMode, bool keepColour, bool allowFill,
                           const zbox* clip) {
    if (!intersectsClip(offset, clip))
        return 1;
    drawenv* env = drawenv::current();
    if (!env || vertices_.size() < 2)
        return 0;
    const std::vector<zpoint> drawn = drawnPoints(offset, pivot, rot, mirrored);
    // The previous mode is kept so it can be put back below. The inner block makes the pen scope
    // end before that happens.
    const int32_t mode = setCopyMode ? env->setDrawMode(dmCopy) : 0;
    {
        penScope pen(*env, info, keepColour, true);
        // Two points enclose no area, so they are drawn as a line even when filling is on.
        if (allowFill && info.Fill && drawn.size() > 2)
            env->fillPolygon(drawn.data(), static_cast<int32_t>(drawn.size()), nullptr);
        else
            env->drawPolyline(drawn.data(), static_cast<int32_t>(drawn.size()));
        drawArrows(drawn, info.ArrowHead);
    }
    if (setCopyMode)
        env->setDrawMode(mode);
    return 0;
}

int polyline::draw(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored, bool setCopyMode,
                   bool keepColour, bool allowFill, const zbox* clip) {
    return drawWithInfo(display.resolved(), offset, pivot, rot, mirrored, setCopyMode, keepColour, allowFill,
                        clip);
}

// Unfilled lines are left to the base class. A filled one is painted over with the background
// colour, and its arrow heads likewise, because the area has to be covered as well as the outline.
int polyline::erase(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    const displayInfo info = display.resolved();
    drawenv* env = drawenv::current();
    if (!info.Fill || !env)
        return gprim::erase(offset, pivot, rot, mirrored);
    if (vertices_.size() < 2)
        return 0;
    const std::vector<zpoint> drawn = drawnPoints(offset, pivot, rot, mirrored);
    const int32_t mode = env->setDrawMode(dmCopy);
    const int32_t width = env->setLineWidth(info.LineWidth);
    const colorref background = env->backgroundColor();
    const colorref color = env->setColor(background);
    const colorref fill = env->setFillColor(background);
    env->fillPolygon(drawn.data(), static_cast<int32_t>(drawn.size()), nullptr);
    drawArrows(drawn, info.ArrowHead);
    // The environment is shared by whatever draws next, so each value changed above is put back.
    env->setFillColor(fill);
    env->setColor(color);
    env->setLineWidth(width);
    env->setDrawMode(mode);
    return 0;
}

int polyline::drawRubberBand(const zpoint* offset) {
    drawenv* env = drawenv::current();
    // The result says whether there was a line to show: 0 for fewer than two vertices, 1
    // otherwise, even without an environment.
    if (!env || vertices_.size() < 2)
        return vertices_.size() < 2 ? 0 : 1;
    rubberBandScope band(*env, false);
    const std::vector<zpoint> drawn = drawnPoints(offset, nullptr, 0, false);
    env->drawPolyline(drawn.data(), static_cast<int32_t>(drawn.size()));
    return 1;
}

int polyline::drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    return gprim::drawInverted(offset, pivot, rot, mirrored);
}

// The area is widened by the arrow width so that heads reaching past the line are repainted too;
// kind 4 gets no such margin.
int polyline::invalidateArea(const zpoint* offset) {
    const arrowHead arrow = display.arrow();
    return invalidateGrown(offset, arrow.kind != 4 ? arrow.width : 0);
}

// Points straight into the vertex list, so writing through it moves the first vertex and adding
// vertices may leave it dangling. For an empty line the shared point is reset first, which
// discards anything an earlier caller wrote to it.
zpoint* polyline::getOrigin() {
    if (vertices_.empty()) {
        noOrigin = {};
        return &noOrigin;
    }
    return &vertices_[0];
}

// The first vertex shares its line with the display tokens, each further vertex has its own line,
// and ';' closes the record. Vertices (1,2) and (3,4) give "v 0 1 2" plus tokens, then "3 4", then
// ";".
std::string polyline::recordText() const {
    if (vertices_.empty())
        return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "v %d %d %d", 0, vertices_[0].x, vertices_[0].y);
    std::string out = buf + display.tokenText() + "\n";
    for (size_t i = 1; i < vertices_.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%d %d\n", vertices_[i].x, vertices_[i].y);
        out += buf;
    }
    out += ";\n";
    return out;
}

int polyline::write(zfile& file) const {
    return writeText(file, recordText());
}

// Expects the head line in line and returns the line after the record, or null when the file ends.
// The first number of the head is read but not used. Old vertices are dropped once the head has
// been accepted; a bad head leaves them alone.
char* polyline::parseLine(zfile& file, char* line, int32_t size, int32_t& err) {
    err = 0;
    int32_t v[3];
    if (!scanShapeRecord(line, v, 3, display)) {
        err = errInvalidLine;
        return nextLine(file, line, size);
    }
    vertices_.clear();
    grabbed_ = -1;
    vertices_.push_back({v[1], v[2]});
    char* next = nextLine(file, line, size);
    if (!next) {
        err = errInvalidLine;
        return nullptr;
    }
    // A closing ';' right after the head means a single vertex, which is not accepted as a
    // polyline.
    if (next[0] == ';') {
        err = errInvalidLine;
        return nextLine(file, line, size);
    }
    while (next && next[0] != ';') {
        int32_t xy[2];
        if (scanInts(next, false, xy, 2) < 2 || !isDrawable(xy[0]) || !isDrawable(xy[1])) {
            err = errInvalidLine;
            // Skips to the closing ';' so that the caller resumes at the next record and not in
            // the middle of this one. Vertices read before the bad line are kept.
            while (next && next[0] != ';')
                next = nextLine(file, line, size);
            break;
        }
        vertices_.push_back({xy[0], xy[1]});
        next = nextLine(file, line, size);
    }
    return next ? nextLine(file, line, size) : nullptr;
}

bool polyline::isInsideBox(const zbox& box) {
    if (vertices_.empty())
        return false;
    return std::all_of(vertices_.begin(), vertices_.end(), [&](const zpoint& v) { return box.contains(v); });
}

// Looks for a segment within t of p and records the smallest distance among those that match. A
// point inside a filled shape counts as distance 0 without looking at segments.
bool polyline::hitTest(const zpoint& p, int32_t t, hitRecord* hit) {
    if (hit)
        hit->reset();
    if (vertices_.size() < 2)
        return false;
    if (display.fill() && zpolygon(vertices_).containsPoint(p)) {
        if (hit)
            hit->distance = 0;
        return true;
    }
    int32_t best = hitRecord::none;
    bool found = false;
    for (size_t i = 1; i < vertices_.size(); ++i) {
        const zpoint& a = vertices_[i - 1];
        const zpoint& b = vertices_[i];
        zbox box{a.x, a.y, b.x, b.y};
        // Limits the test to the neighbourhood of the segment, since the formula below measures to
        // the endless line through a and b. For horizontal and vertical segments this box is
        // already the tolerance check.
        box.inflate(t);
        if (!box.contains(p))
            continue;
        int64_t d;
        if (a.x == b.x) {
            d = std::llabs(int64_t(a.x) - p.x);
        } else if (a.y == b.y) {
            d = std::llabs(int64_t(a.y) - p.y);
        } else {
            // Distance to a line as cross product over length, in 64 bits because the products can
            // exceed 32. For a (0,0), b (30,40) and p (10,20) the numerator is 200 and the length
            // 50, so d is 4: a hit with t 4, a miss with t 3.
            const int64_t num = std::llabs((int64_t(p.y) - b.y) * (int64_t(a.x) - b.x) +
                                           (int64_t(p.x) - b.x) * (int64_t(b.y) - a.y));
            d = num / intHypot64(int64_t(b.y) - a.y, int64_t(a.x) - b.x);
            if (d > t)
                continue;
        }
        found = true;
        best = std::min<int32_t>(best, static_cast<int32_t>(std::min<int64_t>(d, hitRecord::none)));
    }
    if (!found)
        return false;
    fillHitInfo(hit, p);
    // Set after fillHitInfo so that the distance found here is the one that remains.
    if (hit)
        hit->distance = best;
    return true;
}

// Returns 4 for any non-empty line, even if p meets no vertex; in that case grabbed_ is -1 and
// moveHandle will return 0.
int polyline::grabHandle(const zpoint& p, int32_t) {
    grabVertexAt(p);
    return vertices_.empty() ? 0 : 4;
}

int polyline::moveHandle(const zpoint& p, int32_t) {
    // Without a grabbed vertex there is nothing to move.
    if (grabbed_ < 0 || grabbed_ >= vertexCount())
        return 0;
    vertices_[static_cast<size_t>(grabbed_)] = p;
    return 1;
}

int polyline::getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    if (vertices_.empty()) {
        x1 = y1 = x2 = y2 = 0;
        return 0;
    }
    zbox b;
    zpolygon(vertices_).bounds(b);
    x1 = b.x1;
    y1 = b.y1;
    x2 = b.x2;
    y2 = b.y2;
    return 0;
}

void polyline::getBox(zbox& out) {
    getBounds(out.x1, out.y1, out.x2, out.y2);
}

// Measures against the line as drawn, with offset, rotation and mirroring applied. An empty line
// gives hitRecord::none, a single vertex the distance to that point.
int32_t polyline::distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                             bool mirrored) {
    if (vertices_.empty())
        return hitRecord::none;
    const std::vector<zpoint> drawn = drawnPoints(offset, pivot, rot, mirrored);
    if (drawn.size() == 1)
        return p.distanceTo(drawn[0]);
    int32_t best = hitRecord::none;
    for (size_t i = 1; i < drawn.size(); ++i) {
        const zsegment s{drawn[i - 1], drawn[i]};
        if (s.containsPoint(p))
            return 0;
        best = std::min(best, s.distanceTo(p));
    }
    return best;
}

int32_t polyline::getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds) {
    points = vertices_;
    kinds.assign(vertices_.size(), hkVertex);
    return vertexCount();
}

void polyline::addVertex(const zpoint& v) {
    vertices_.push_back(v);
}

void polyline::removeLastVertex() {
    if (!vertices_.empty())
        vertices_.pop_back();
}

// The pointer is good until the vertex list changes size; an index out of range gives null.
zpoint* polyline::vertexAt(int32_t index) {
    return index >= 0 && index < vertexCount() ? &vertices_[static_cast<size_t>(index)] : nullptr;
}

// Needs an exact match. If several vertices coincide, as at the ends of a closed outline, the
// lowest index is grabbed.
void polyline::grabVertexAt(const zpoint& p) {
    grabbed_ = -1;
    for (size_t i = 0; i < vertices_.size(); ++i)
        if (vertices_[i] == p) {
            grabbed_ = static_cast<int32_t>(i);
            return;
        }
}

} // namespace capture
