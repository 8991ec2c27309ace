#include "capture/editor/selection_feedback.h"

#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/draw_env.h"
#include "capture/editor/sch_selection.h"
#include "capture/editor/sch_state.h"
#include "capture/editor/wire_gesture.h"
#include "capture/schitem.h"
#include "capture/segment.h"

#include <algorithm>

namespace capture {

namespace {

void frameBox(drawenv& env, zbox b, const zpoint& offset) {
    b.normalize();
    b.x1 += offset.x - 2;
    b.y1 += offset.y - 2;
    b.x2 += offset.x + 2;
    b.y2 += offset.y + 2;
    env.drawRect(b);
}

// Where a text picked alone is drawn, placed as its owner places it: a part's texts turn and
// mirror with its symbol, a wire's labels and a pin's texts stand on the page itself.
bool entryBox(const selEntry& entry, zbox& out) {
    attribute* a = entry.attr;
    const schitem* owner = entry.item;
    if (!a || !owner || !a->isShown())
        return false;
    if (entry.pinInstance || dynamic_cast<const segment*>(owner)) {
        const zpoint zero{};
        a->placedBox(out, zero, entry.pinInstance ? &zero : nullptr, 0, false);
    } else if (const auto* part = dynamic_cast<const basepart*>(owner)) {
        a->placedBox(out, part->position, part->symbolOrigin(), part->rotation, part->mirrored != 0);
    } else {
        a->placedBox(out, owner->position, nullptr, 0, false);
    }
    return true;
}

} // namespace

void drawSelectionFeedback(drawenv& env, const schSelection& selection, int mode,
                           const drag::rbGroup* group) {
    const colorref oldColor = env.setColor(kSelectionColor);
    const int32_t oldStyle = env.setLineStyle(psSolid);
    const int32_t oldWidth = env.setLineWidth(0);
    const int32_t oldMode = env.setDrawMode(dmCopy);
    const bool placing =
        mode == actmode::placeItems || mode == actmode::placeMarkers || mode == actmode::placePasted;
    const bool dragging = mode == actmode::dragSelection || placing;
    // The members on the page are framed where they stand; items floating to be placed stand
    // nowhere yet (framed there, a part being placed left a frame in the page's top left corner,
    // where its symbol's origin lies, until the placing ended).
    if (!placing)
        for (const schitem* item : selection.items) {
            zbox b{};
            item->getBounds(&b);
            frameBox(env, b, zpoint{});
        }
    for (const auto& entry : selection.entries)
        if (zbox b{}; entryBox(*entry, b))
            frameBox(env, b, zpoint{});
    if (dragging) {
        env.setColor(kDragColor);
        for (const schitem* item : selection.items) {
            zbox b{};
            item->getBounds(&b);
            frameBox(env, b, selection.offset);
        }
        for (const auto& entry : selection.entries)
            if (zbox b{}; entryBox(*entry, b))
                frameBox(env, b, selection.offset);
        // Floating items of a placement show their own drawing at the pointer.
        if (mode != actmode::dragSelection)
            for (schitem* item : selection.items)
                item->drawDragImage(selection.offset.x, selection.offset.y);
        // A bar whose end was dragged past its far end has collapsed and is not shown.
        if (group)
            for (const auto& o : group->objects())
                if (const drag::rbWireSeg* seg = const_cast<drag::rbBaseObj&>(*o).asWireSeg();
                    seg && seg->willChange() && !seg->isZeroLength() && !seg->isCollapsed())
                    env.drawLine(seg->p1(), seg->p2());
        if (group) {
            // A small X where a new connection would be made, 3 pixels each way.
            int32_t v = 3, h = 3;
            env.lengthToDevice(&v, &h);
            const int32_t d = std::max<int32_t>(1, 3 * 3 / std::max<int32_t>(1, v));
            for (const zpoint& m : group->marks()) {
                env.drawLine({m.x - d, m.y - d}, {m.x + d, m.y + d});
                env.drawLine({m.x - d, m.y + d}, {m.x + d, m.y - d});
            }
        }
    }
    if (selection.boxShown) {
        env.setColor(kSelectionColor);
        env.setLineStyle(psDot);
        zbox b = selection.box;
        b.normalize();
        env.drawRect(b);
    }
    env.setDrawMode(oldMode);
    env.setLineWidth(oldWidth);
    env.setLineStyle(oldStyle);
    env.setColor(oldColor);
}

void drawWireFeedback(drawenv& env, const wireGesture& w) {
    if (!w.first)
        return;
    const colorref oldColor = env.setColor(kDragColor);
    const int32_t oldStyle = env.setLineStyle(psSolid);
    const int32_t oldWidth = env.setLineWidth(w.bus ? 2 : 0);
    const int32_t oldMode = env.setDrawMode(dmCopy);
    if (w.rewiring()) {
        for (const rubberLeg& leg : w.route)
            env.drawLine(leg.start, leg.end);
        const zpoint pointer = w.second ? w.second->end : w.first->end;
        env.drawLine(w.kept, pointer);
    }
    env.setLineStyle(psDot);
    for (const std::optional<rubberLeg>* leg : {&w.first, &w.second})
        if (*leg && !(*leg)->zeroLength())
            env.drawLine((*leg)->start, (*leg)->end);
    env.setDrawMode(oldMode);
    env.setLineWidth(oldWidth);
    env.setLineStyle(oldStyle);
    env.setColor(oldColor);
}

} // namespace capture
