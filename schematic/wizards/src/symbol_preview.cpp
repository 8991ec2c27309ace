#include "capture/wizards/symbol_preview.h"

#include "capture/draw_env.h"
#include "capture/symdef.h"

#include <algorithm>

namespace capture {

void drawSymbolPreview(drawenv& env, const symdef* symbol) {
    env.fillBackground(nullptr);
    if (!symbol)
        return;
    zbox e;
    if (symbol->extent(e, true))
        return;
    const int32_t m = std::max({(e.x2 - e.x1) / 10, (e.y2 - e.y1) / 10, int32_t{2}});
    env.setVisibleArea(zpoint{e.x1, e.y1}, zpoint{e.x2 + 2 * m - e.x1, e.y2 + 2 * m - e.y1});
    const zpoint at{symbol->origin.x + m, symbol->origin.y + m};
    symbol->draw(at, 0, 0, nullptr, nullptr);
    symbol->drawAttributes(at, 0, 0, nullptr, false);
}

} // namespace capture
