// The wizard's symbol picture drawn into an image: the symbol, its pins and texts inside the
// picture with the margin left and above. (The window back end draws at one unit a pixel: it
// does not scale to the visible area the picture asks for; see CHOICES.md.)
#include "capture/display_layer.h"
#include "capture/gr_window.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/symbol_preview.h"
#include "capture/zrect.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

zbox inkBox(const deviceContext& image, int32_t w, int32_t h, colorref paper) {
    zbox b{w, h, -1, -1};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (image.pixel(x, y) != paper) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

TEST(SymbolPreview, ASymbolFillsThePictureInsideItsMargin) {
    for (int pins : {2, 6}) {
        SCOPED_TRACE(pins);
        symWizState state;
        state.symbol->addGraphic(std::make_unique<zrect>(10, 0, 60, 20, LAYER_SYMBOLS));
        for (int i = 0; i < pins; ++i) {
            pindef* p = state.symbol->appendPinDef(std::make_unique<pindef>(
                ("P" + std::to_string(i)).c_str(), 'n', std::to_string(i + 1).c_str()));
            placePinOnSide(state, *p, i % 2 ? pinside::right : pinside::left, i / 2 + 1);
        }
        layoutWizardSymbol(state);
        const int32_t w = 160, h = 120;
        grImage env(w, h);
        const colorref paper = env.image().pixel(0, 0);
        {
            currentDrawenv scope(&env);
            env.render([&] { drawSymbolPreview(env, state.symbol.get()); });
        }
        env.image().writePng(tsn::test::artefactDir() / ("symbol_preview_" + std::to_string(pins) + ".png"));
        const zbox ink = inkBox(env.image(), w, h, paper);
        ASSERT_LE(ink.x1, ink.x2) << "something is drawn";
        EXPECT_GT(ink.x1, 0);
        EXPECT_GT(ink.y1, 0);
        EXPECT_LT(ink.x2, w - 1);
        EXPECT_LT(ink.y2, h - 1);
        zbox e;
        state.symbol->extent(e, true);
        EXPECT_GE(ink.x1, std::max((e.x2 - e.x1) / 10, 2) - 1) << "the margin on the left";
    }
    grImage empty(40, 40);
    currentDrawenv scope(&empty);
    empty.render([&] { drawSymbolPreview(empty, nullptr); });
}

} // namespace
} // namespace capture
