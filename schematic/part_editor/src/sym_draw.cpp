/*
 * Draws the part editor's window content, shifting symbol coordinates by the state's origin.
 * drawSymbolEditor paints from the bottom up: the symbol, the selection over it, then the item or
 * pin being placed and the rubber box. It returns at once without a current drawing environment,
 * which drawSelection relies on.
 */
#include "capture/part_editor/sym_draw.h"

#include "capture/attribute.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/gprim.h"
#include "capture/handle_set.h"
#include "capture/part_editor/sym_state.h"
#include "capture/pindef.h"
#include "capture/symdef.h"

namespace capture {

namespace {

// The selection is drawn at the origin plus moveOffset, without touching the items' own positions:
// origin (100,50) and offset (10,0) draw it at (110,50).
void drawSelection(const symState& s, const zpoint& at) {
    const symSelection& sel = s.selection;
    const zpoint moved{at.x + sel.moveOffset.x, at.y + sel.moveOffset.y};
    for (const auto& g : sel.graphics)
        g.item->drawSelected(&moved, nullptr);
    for (const auto& t : sel.texts) {
        drawenv* env = drawenv::current();
        // The environment is shared, so the former colour is put back after each text.
        const colorref before = env->setColor(layerAt(LAYER_SELECTION).info.LineColor);
        t.item->draw(&moved, nullptr, 0, false, true, true, true, nullptr);
        env->setColor(before);
    }
    for (const pindef* p : sel.pins)
        p->draw(moved, zpoint{0, 0}, 0, false, LAYER_SELECTION, nullptr, false);
    // The grab handles of a lone graphic, as the schematic window shows them.
    if (gprim* g = s.editable() ? sel.handleGraphic() : nullptr)
        (void)handlesOf(*g, moved).drawAll();
}

} // namespace

void drawSymbolAt(const symState& s, const zpoint& at) {
    if (s.symbol)
        s.symbol->drawInEditor(at, nullptr);
}

void drawSymbolEditor(const symState& s, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    const zpoint at = s.origin;
    if (s.symbol)
        s.symbol->drawInEditor(at, clip);
    drawSelection(s, at);
    if (s.gesture)
        s.gesture->drawSelected(&at, nullptr);
    if (s.floatingPin)
        s.floatingPin->draw(at, zpoint{0, 0}, 0, false, LAYER_SELECTION, nullptr, false);
    if (s.rubberShown) {
        // The corners may come in either order: with origin x 100, x1 40 and x2 10 become 140 and
        // 110, which normalize puts in order.
        zbox b{s.rubber.x1 + at.x, s.rubber.y1 + at.y, s.rubber.x2 + at.x, s.rubber.y2 + at.y};
        b.normalize();
        const colorref before = env->setColor(layerAt(LAYER_SELECTION).info.LineColor);
        env->drawRect(b);
        env->setColor(before);
    }
}

} // namespace capture
