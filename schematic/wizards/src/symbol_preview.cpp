#include "capture/wizards/symbol_preview.h"

#include "capture/attribute.h"
#include "capture/draw_env.h"
#include "capture/symdef.h"

#include <algorithm>
#include <climits>

namespace capture {

namespace {

// What the picture shows of the symbol: its graphics, its pins with their texts, and the
// attributes that draw a text. 1 when there is nothing.
int drawnExtent(const symdef& symbol, zbox& box) {
    zbox all{};
    if (symbol.extent(all, false) && symbol.pins.empty())
        return 1;
    box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    auto widen = [&box](zbox b) {
        b.normalize();
        box = {std::min(box.x1, b.x1), std::min(box.y1, b.y1), std::max(box.x2, b.x2),
               std::max(box.y2, b.y2)};
    };
    if (!symbol.extent(all, false))
        widen(all);
    for (attribute* a : symbol.attrs) {
        char shown[8];
        if (!a->isShown() || !a->displayString(shown, sizeof shown))
            continue;
        zbox b;
        a->placedBox(b, zpoint{0, 0}, nullptr, 0, false);
        widen(b);
    }
    for (const auto& p : symbol.pins) {
        zbox b;
        if (p->boundingBox(b))
            widen(b);
    }
    return box.x2 < box.x1 || box.y2 < box.y1 ? 1 : 0;
}

// Zooms a window environment (one unit a pixel at zoom 100) so that the area fits the client,
// centred: setZoom steps in percent from the zoom in force.
void zoomToFit(drawenv& env, const zpoint& origin, const zpoint& extent, const zpoint& client) {
    if (extent.x <= 0 || extent.y <= 0 || client.x <= 0 || client.y <= 0)
        return;
    const double wanted =
        100.0 * std::min(static_cast<double>(client.x) / extent.x, static_cast<double>(client.y) / extent.y);
    const double now = std::max(env.zoom(), 1);
    const int32_t step = wanted >= now ? static_cast<int32_t>(wanted * 100 / now) - 100
                                       : 100 - static_cast<int32_t>(now * 100 / wanted + 0.999);
    const zpoint centre{origin.x + extent.x / 2, origin.y + extent.y / 2};
    env.setZoom(step, &centre);
}

symbolPictureSink& pictureSink() {
    static symbolPictureSink sink;
    return sink;
}

} // namespace

void drawSymbolPreview(drawenv& env, const symdef* symbol, const zpoint& client) {
    zbox e{};
    if (!symbol || drawnExtent(*symbol, e)) {
        env.fillBackground(nullptr);
        return;
    }
    const int32_t m = std::max({(e.x2 - e.x1) / 10, (e.y2 - e.y1) / 10, int32_t{2}});
    const zpoint origin{e.x1, e.y1};
    const zpoint extent{e.x2 + 2 * m - e.x1, e.y2 + 2 * m - e.y1};
    // Back ends that map a visible area take it; the window ones are zoomed to it instead.
    if (!env.setVisibleArea(origin, extent))
        zoomToFit(env, origin, extent, client);
    env.fillBackground(nullptr);
    const zpoint at{symbol->origin.x + m, symbol->origin.y + m};
    symbol->draw(at, 0, 0, nullptr, nullptr);
    symbol->drawAttributes(at, 0, 0, nullptr, true);
}

symbolPictureSink setSymbolPictureSink(symbolPictureSink sink) {
    symbolPictureSink old = std::move(pictureSink());
    pictureSink() = std::move(sink);
    return old;
}

void showSymbolPicture(dialog& page, int buttonId, const symdef* symbol) {
    if (pictureSink())
        pictureSink()(page, buttonId, symbol);
}

} // namespace capture
