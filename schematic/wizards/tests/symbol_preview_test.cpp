// The wizard's symbol picture drawn into an image: the symbol, its pins and texts fill the
// picture (zoomed in or out to it) and stay inside it.
#include "capture/display_layer.h"
#include "capture/gr_window.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/symbol_preview.h"
#include "capture/zrect.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Finds the smallest box around the pixels that differ from the paper colour, both corners
// included. If nothing differs, the start values stay, so x1 = w is greater than x2 = -1; the
// caller tests for that before it trusts the edges.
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
    struct row {
        int pins;
        int32_t bodyWidth; // drawing units
        int32_t w, h;      // picture pixels
    };
    for (const row c :
         {row{2, 50, 160, 120}, row{6, 50, 201, 77}, row{6, 900, 160, 120}, row{2, 20, 333, 250}}) {
        SCOPED_TRACE(std::to_string(c.pins) + " pins, body " + std::to_string(c.bodyWidth) + " in " +
                     std::to_string(c.w) + "x" + std::to_string(c.h));
        symWizState state;
        state.symbol->addGraphic(std::make_unique<zrect>(10, 0, 10 + c.bodyWidth, 20, LAYER_SYMBOLS));
        for (int i = 0; i < c.pins; ++i) {
            pindef* p = state.symbol->appendPinDef(std::make_unique<pindef>(
                ("P" + std::to_string(i)).c_str(), 'n', std::to_string(i + 1).c_str()));
            // Even pins go left and odd ones right, and i / 2 + 1 counts positions on each side:
            // with six pins, both sides get positions 1, 2 and 3.
            placePinOnSide(state, *p, i % 2 ? pinside::right : pinside::left, i / 2 + 1);
        }
        layoutWizardSymbol(state);
        grImage env(c.w, c.h);
        // Must be read before anything is drawn, because inkBox takes each pixel unlike this one
        // for ink.
        const colorref paper = env.image().pixel(0, 0);
        {
            currentDrawenv scope(&env);
            env.render([&] { drawSymbolPreview(env, state.symbol.get(), zpoint{c.w, c.h}); });
        }
        // Written ahead of the checks so that the picture is there to look at when one fails. The
        // file name holds just pins and body width, so a new row needs a pair of its own or it
        // overwrites another's picture.
        env.image().writePng(tsn::test::artefactDir() / ("symbol_preview_" + std::to_string(c.pins) + "_" +
                                                         std::to_string(c.bodyWidth) + ".png"));
        const zbox ink = inkBox(env.image(), c.w, c.h, paper);
        ASSERT_LE(ink.x1, ink.x2) << "something is drawn";
        // The strict comparisons keep the outermost pixels blank: in a picture 160 wide, ink may
        // lie in columns 1 to 158.
        EXPECT_GT(ink.x1, 0);
        EXPECT_GT(ink.y1, 0);
        EXPECT_LT(ink.x2, c.w - 1);
        EXPECT_LT(ink.y2, c.h - 1);
        // Fitted: the drawing reaches across most of the picture one way or the other.
        EXPECT_TRUE(ink.x2 - ink.x1 > c.w * 6 / 10 || ink.y2 - ink.y1 > c.h * 6 / 10)
            << ink.x1 << "," << ink.y1 << " " << ink.x2 << "," << ink.y2;
    }
    // With no symbol the call just has to return; the pixels are not checked.
    grImage empty(40, 40);
    currentDrawenv scope(&empty);
    empty.render([&] { drawSymbolPreview(empty, nullptr, zpoint{40, 40}); });
}

} // namespace
} // namespace capture
