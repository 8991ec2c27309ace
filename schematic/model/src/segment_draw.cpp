// Drawing a wire or bus segment: its line on the WIRE or BUS layer, its drag image and its
// rubber band.

#include "capture/attr_list.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/segment.h"

#include <algorithm>

namespace capture {

namespace {

// Sets colour, width, style and raster mode for one line and puts them back afterwards.
class segmentPen {
public:
    segmentPen(drawenv& env, colorref colour, int32_t width, int32_t style, int32_t mode)
        : env_(env), colour_(env.setColor(colour)), width_(env.setLineWidth(width)),
          style_(env.setLineStyle(style)), mode_(env.setDrawMode(mode)) {}
    ~segmentPen() {
        env_.setDrawMode(mode_);
        env_.setLineStyle(style_);
        env_.setLineWidth(width_);
        env_.setColor(colour_);
    }
    segmentPen(const segmentPen&) = delete;
    segmentPen& operator=(const segmentPen&) = delete;

private:
    drawenv& env_;
    colorref colour_;
    int32_t width_;
    int32_t style_;
    int32_t mode_;
};

bool segmentMeetsClip(const segment& s, const zbox* clip) {
    if (!clip)
        return true;
    zbox mine{std::min(s.startPoint().x, s.endPoint().x), std::min(s.startPoint().y, s.endPoint().y),
              std::max(s.startPoint().x, s.endPoint().x), std::max(s.startPoint().y, s.endPoint().y)};
    zbox area = *clip;
    area.normalize();
    return mine.intersect(area);
}

} // namespace

void segment::draggedEnds(int dx, int dy, zpoint& a, zpoint& b) const {
    a = position;
    b = end;
    const int state = dragState();
    if (state != dragstate::firstEndStretched) {
        b.x += dx;
        b.y += dy;
    }
    if (state != dragstate::secondEndStretched) {
        a.x += dx;
        a.y += dy;
    }
}

int segment::drawLine(int32_t layer, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env || !layerAt(layer).isShown() || hasFlag(itemflag::moving))
        return 0;
    if (segmentMeetsClip(*this, clip)) {
        const displayInfo* info = layerInfo(layer);
        segmentPen pen(*env, info->LineColor, info->LineWidth, psSolid, dmCopy);
        env->drawLine(position, end);
    }
    for (attribute* a : snapshotOf(attrs))
        drawAttribute(a, clip);
    return 0;
}

int segment::eraseLine(int32_t layer, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env || !segmentMeetsClip(*this, clip))
        return 0;
    const int32_t width = env->setLineWidth(layerInfo(layer)->LineWidth);
    env->eraseLine(position, end);
    env->setLineWidth(width);
    for (attribute* a : snapshotOf(attrs))
        drawAttributeNow(a);
    return 0;
}

int segment::drawDragLine(int32_t layer, int dx, int dy) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    zpoint a, b;
    draggedEnds(dx, dy, a, b);
    segmentPen pen(*env, layerInfo(layer)->LineColor, layerInfo(layer)->LineWidth, psSolid, dmInvert);
    env->drawLine(a, b);
    return 0;
}

int segment::drawRubberBandLine(int32_t layer, int dx, int dy, int flag) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    zpoint a, b;
    draggedEnds(dx, dy, a, b);
    const int32_t style = flag ? psDot : psSolid;
    segmentPen pen(*env, layerInfo(LAYER_RUBBERBAND)->LineColor, layerInfo(layer)->LineWidth, style,
                   dmNotXor);
    env->drawLine(a, b);
    return 0;
}

int segment::drawDragFor(int32_t layer, int flag) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    const colorref colour = flag ? layerInfo(LAYER_SELECTION)->LineColor : layerInfo(layer)->LineColor;
    segmentPen pen(*env, colour, layerInfo(layer)->LineWidth, psSolid, dmCopy);
    env->drawLine(position, end);
    return 0;
}

} // namespace capture
