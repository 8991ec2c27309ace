/*
 * Gives schematic graphics their shared behaviour: neutral defaults for editing, text, file and
 * hit-test calls, and helpers built on draw and getBounds. The drawing variants change the
 * settings of the current drawing environment, call draw and put the settings back, so nothing
 * leaks into the next graphic. Invalidation, clipping, distance and fit tests start from bounds,
 * which takes its numbers from getBounds. Offsets and pivots are passed as pointers that may be
 * null, and what null means depends on the helper.
 */
#include "capture/gprim.h"

#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"

namespace capture {

// Orders two hits, nearest first: -1 when a is nearer, 1 when b is, 0 on a full tie. A later
// distance counts only while the earlier ones are equal: with distance 4 and 4 but shapeDistance 7
// and 2, b is nearer and the result is 1. edgeDistance takes no part.
int compareHits(const hitRecord& a, const hitRecord& b) {
    if (a.distance != b.distance)
        return a.distance < b.distance ? -1 : 1;
    if (a.shapeDistance != b.shapeDistance)
        return a.shapeDistance < b.shapeDistance ? -1 : 1;
    if (a.centerDistance != b.centerDistance)
        return a.centerDistance < b.centerDistance ? -1 : 1;
    return 0;
}

gprim::gprim(int32_t layer) : display(layerInfo(layer)) {}

gprim::~gprim() = default;

int gprim::copy(const gprim& other) {
    // Copying a graphic onto itself does nothing and returns 1; a real copy returns 0.
    if (this == &other)
        return 1;
    reserved = other.reserved;
    rotation = other.rotation;
    display = other.display;
    return 0;
}

zpoint gprim::transformPoint(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                             bool mirrored) {
    // The offset shifts both the point and the pivot, so the turn works as if in the graphic's own
    // coordinates. With p (10,0), offset (100,50) and pivot (0,0), the point (110,50) is turned
    // about (100,50). A null offset or pivot counts as (0,0).
    const zpoint off = offset ? *offset : zpoint{};
    zpoint q{p.x + off.x, p.y + off.y};
    if (rot || mirrored) {
        const zpoint piv = pivot ? *pivot : zpoint{};
        q.rotateAround(zpoint{piv.x + off.x, piv.y + off.y}, 0, 0, rot, mirrored);
    }
    return q;
}

bool gprim::containsPoint(const zpoint&) const {
    return false;
}
int gprim::beginEdit() {
    return 0;
}
int gprim::applyEdit() {
    return 0;
}
int gprim::endEdit() {
    return 0;
}
const char* gprim::getText() const {
    return nullptr;
}
int gprim::getTextStyle(int32_t*, char*, char*, char*, int32_t*) const {
    return 1;
}
gprim* gprim::clone() const {
    return nullptr;
}
int gprim::moveBy(const zpoint&) {
    return 0;
}
int gprim::moveTo(const zpoint&) {
    return 0;
}
int gprim::rotate90(const zpoint&, int) {
    return 0;
}
int gprim::mirror(const zpoint&, const int32_t*) {
    return 0;
}

void gprim::getRefPoint(zpoint& out) const {
    // The origin is reached through the non-const accessor; it does not change the graphic.
    out = *const_cast<gprim*>(this)->getOrigin();
}

int gprim::drawWithInfo(const displayInfo&, const zpoint*, const zpoint*, int32_t, bool, bool, bool, bool,
                        const zbox*) {
    return 0;
}

int gprim::draw(const zpoint*, const zpoint*, int32_t, bool, bool, bool, bool, const zbox*) {
    return 0;
}

int gprim::eraseShape(const displayInfo&, const zpoint* offset, const zpoint* pivot, int32_t rot,
                      bool mirrored) {
    return erase(offset, pivot, rot, mirrored);
}

// Paints the graphic over in the background colour. The mode is set to dmCopy first so that the
// colour replaces what is on the screen instead of being combined with it. Without an environment
// draw is still called, with no settings to save.
int gprim::erase(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    drawenv* env = drawenv::current();
    if (!env)
        return draw(offset, pivot, rot, mirrored, false, true, true, nullptr);
    const int32_t mode = env->setDrawMode(dmCopy);
    const colorref color = env->setColor(env->backgroundColor());
    const int r = draw(offset, pivot, rot, mirrored, false, true, true, nullptr);
    env->setColor(color);
    env->setDrawMode(mode);
    return r;
}

int gprim::drawNormal(const zpoint* offset, const zbox* clip) {
    drawenv* env = drawenv::current();
    const int32_t mode = env ? env->setDrawMode(dmCopy) : 0;
    const int r = draw(offset, nullptr, 0, false, true, false, true, clip);
    if (env)
        env->setDrawMode(mode);
    return r;
}

// Draws the outline used while dragging. In a not-xor mode a second identical draw cancels the
// first, so the band can be taken away by drawing it again at the same offset; a different offset
// or style would leave traces.
int gprim::drawRubberBand(const zpoint* offset) {
    drawenv* env = drawenv::current();
    if (!env)
        return draw(offset, nullptr, 0, false, false, false, false, nullptr);
    const displayInfo band = layerAt(LAYER_RUBBERBAND).info;
    const int32_t mode = env->setDrawMode(dmNotXor);
    const colorref color = env->setColor(band.LineColor);
    const int32_t width = env->setLineWidth(band.LineWidth);
    const int32_t style = env->setLineStyle(cfg::FORCEMONO ? psDash : psDot);
    const int r = draw(offset, nullptr, 0, false, false, false, false, nullptr);
    env->setLineStyle(style);
    env->setDrawMode(mode);
    env->setColor(color);
    env->setLineWidth(width);
    return r;
}

// Only the line colour is replaced; the draw mode stays as the caller set it. The result of draw
// is dropped and 0 is returned, unlike in drawNormal and drawPlain.
int gprim::drawSelected(const zpoint* offset, const zbox* clip) {
    drawenv* env = drawenv::current();
    const colorref color = env ? env->setColor(layerAt(LAYER_SELECTION).info.LineColor) : 0;
    draw(offset, nullptr, 0, false, true, true, true, clip);
    if (env)
        env->setColor(color);
    return 0;
}

int gprim::drawPlain(const zpoint* offset) {
    drawenv* env = drawenv::current();
    const int32_t mode = env ? env->setDrawMode(dmCopy) : 0;
    const int r = draw(offset, nullptr, 0, false, true, false, true, nullptr);
    if (env)
        env->setDrawMode(mode);
    return r;
}

// Takes a pivot and a turn as well, so a graphic can be shown inverted in a position it does not
// yet have.
int gprim::drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    drawenv* env = drawenv::current();
    const int32_t mode = env ? env->setDrawMode(dmInvert) : 0;
    const int r = draw(offset, pivot, rot, mirrored, false, false, false, nullptr);
    if (env)
        env->setDrawMode(mode);
    return r;
}

int gprim::drawInverted2(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    return drawInverted(offset, pivot, rot, mirrored);
}

int gprim::invalidateArea(const zpoint* offset) {
    return invalidateGrown(offset, 0);
}

// Marks the graphic's area for repainting; nothing is drawn here. Without an environment there is
// nothing to repaint and the call still returns 0.
int gprim::invalidateGrown(const zpoint* offset, int32_t extra) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    zbox box = bounds();
    if (offset)
        box.moveBy(offset->x, offset->y);
    // The box grows by the line width plus one, so that thick strokes are repainted whole: a line
    // width of 2 and an extra of 3 give 6.
    box.inflate(display.lineWidth() + 1 + extra);
    env->invalidate(&box, false);
    return 0;
}

char* gprim::read(zfile& file, char* line, int32_t size, int32_t& err) {
    return parseLine(file, line, size, err);
}
char* gprim::parseLine(zfile&, char*, int32_t, int32_t&) {
    return nullptr;
}
int gprim::write(zfile&) const {
    return 0;
}
bool gprim::isPolyline() const {
    return false;
}
bool gprim::isClosed() const {
    return true;
}
bool gprim::isInsideBox(const zbox&) {
    return false;
}
bool gprim::hitTest(const zpoint&, int32_t, hitRecord*) {
    return false;
}
int gprim::grabHandle(const zpoint&, int32_t) {
    return 0;
}
int gprim::moveHandle(const zpoint&, int32_t) {
    return 0;
}
// Leaves the four coordinates untouched, so for a graphic without its own bounds the box stays as
// zbox constructs it.
int gprim::getBounds(int32_t&, int32_t&, int32_t&, int32_t&) {
    return 0;
}
void gprim::getBox(zbox& out) {
    out = zbox{};
}

zbox gprim::bounds() {
    zbox b;
    getBounds(b.x1, b.y1, b.x2, b.y2);
    return b;
}

namespace {

// Needs both offset and pivot: if either is null, the plain bounds come back and rot and mirrored
// are not applied. This differs from transformPoint, where null counts as (0,0).
zbox transformedBounds(gprim& g, const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    zbox b = g.bounds();
    if (!offset || !pivot)
        return b;
    zpoint c1{b.x1 + offset->x, b.y1 + offset->y};
    zpoint c2{b.x2 + offset->x, b.y2 + offset->y};
    if (rot || mirrored) {
        const zpoint about{pivot->x + offset->x, pivot->y + offset->y};
        c1.rotateAround(about, 0, 0, rot, mirrored);
        c2.rotateAround(about, 0, 0, rot, mirrored);
    }
    return zbox{c1.x, c1.y, c2.x, c2.y};
}

} // namespace

int32_t gprim::distanceToCenter(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                                bool mirrored) {
    return transformedBounds(*this, offset, pivot, rot, mirrored).distanceToCenter(p);
}

int32_t gprim::distanceToEdge(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                              bool mirrored) {
    return transformedBounds(*this, offset, pivot, rot, mirrored).distanceToEdge(p);
}

// Without a shape of its own to measure, the base answers hitRecord::none, which fillHitInfo then
// stores as shapeDistance.
int32_t gprim::distanceTo(const zpoint&, const zpoint*, const zpoint*, int32_t, bool) {
    return hitRecord::none;
}

int gprim::compareHits(const hitRecord& a, const hitRecord& b) const {
    return capture::compareHits(a, b);
}

// Both lists are emptied first, so results of an earlier call never mix in. The lists run in
// parallel: kinds[i] belongs to points[i].
int32_t gprim::getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds) {
    points.clear();
    kinds.clear();
    return 0;
}

bool gprim::canRotate() const {
    return true;
}
bool gprim::canMirror() const {
    return true;
}

namespace {

// Tells whether the graphic, once turned, would stay at or above the lowest allowed coordinates;
// the graphic itself is not changed. The turn is made about pivot, else refPoint, else the
// graphic's own reference point. A null lowest means (0,0).
bool turnFits(gprim& g, const zpoint* pivot, const zpoint* refPoint, const zpoint* lowest, int32_t rot,
              bool mirrored) {
    const zpoint low = lowest ? *lowest : zpoint{};
    zpoint about;
    if (pivot)
        about = *pivot;
    else if (refPoint)
        about = *refPoint;
    else
        g.getRefPoint(about);
    const zbox b = g.bounds();
    zpoint c1{b.x1, b.y1}, c2{b.x2, b.y2};
    c1.rotateAround(about, 0, 0, rot, mirrored);
    c2.rotateAround(about, 0, 0, rot, mirrored);
    // A turn can change which corner is the lower one, so both are tested on both axes. Touching
    // the limit still fits: with low (0,0), a corner at x 0 passes and one at -1 fails.
    return c1.x >= low.x && c1.y >= low.y && c2.x >= low.x && c2.y >= low.y;
}

} // namespace

bool gprim::rotateFits(const zpoint* pivot, const zpoint* refPoint, const zpoint* lowest) {
    return turnFits(*this, pivot, refPoint, lowest, 900, false);
}

bool gprim::mirrorFits(const zpoint* pivot, const zpoint* refPoint, const zpoint* lowest) {
    return turnFits(*this, pivot, refPoint, lowest, 0, true);
}

int gprim::applyDisplayInfo(const displayInfo& info, uint32_t setMask, uint32_t inheritMask) {
    display.applyMasked(info, setMask, inheritMask);
    return 0;
}

int gprim::getFillState() const {
    return 0;
}

// No clip box means no limit, so the graphic counts as visible. The test works on a copy of the
// bounds, shifted by the offset when there is one.
bool gprim::intersectsClip(const zpoint* offset, const zbox* clip) {
    if (!clip)
        return true;
    zbox b = bounds();
    if (offset)
        b.moveBy(offset->x, offset->y);
    return b.intersect(*clip);
}

// Fills three of the distances and leaves hit->distance alone. compareHits looks at that field
// first, so the caller has to set it before comparing.
void gprim::fillHitInfo(hitRecord* hit, const zpoint& p, const zpoint* offset, const zpoint* pivot,
                        int32_t rot, bool mirrored) {
    if (!hit)
        return;
    hit->edgeDistance = distanceToEdge(p, offset, pivot, rot, mirrored);
    hit->centerDistance = distanceToCenter(p, offset, pivot, rot, mirrored);
    hit->shapeDistance = distanceTo(p, offset, pivot, rot, mirrored);
}

std::string gprim::layerName() const {
    return layerTable::instance().layerNameOf(display.layerInfo());
}

// The record belongs to the layer table and must not be deleted; null means that the table does
// not hold this layer.
displayLayer* gprim::layerRecord() const {
    const int32_t i = layerTable::instance().indexOf(display.layerInfo());
    return i < 0 ? nullptr : &layerAt(i);
}

// Returns the fill state shared by the whole list, or 2 when there is none, which includes an
// empty list. States 1, 1, 1 give 1; states 1, 0 give 2. The list must not hold null pointers.
int commonFillState(const std::vector<gprim*>& list) {
    if (list.empty())
        return 2;
    const int first = list.front()->getFillState();
    for (const gprim* g : list)
        if (g->getFillState() != first)
            return 2;
    return first;
}

uint32_t commonGraphicsDisplayInfo(const std::vector<gprim*>& list, displayInfo& out) {
    std::vector<displayInfo> infos;
    infos.reserve(list.size());
    for (const gprim* g : list)
        infos.push_back(g->display.resolved());
    return commonDisplayInfo(infos, out);
}

} // namespace capture
