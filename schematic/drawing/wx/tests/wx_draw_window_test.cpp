// The window back end in a real window under Xvfb: the bundled page drawn through the window's
// environment and taken off the screen matches the image back end's drawing, and drag images
// drawn twice leave the screen as it was.

#include "bundled_page.h"
#include "ink.h"

#include <capture/cfg_keys.h>
#include <capture/wx_draw_printout.h>
#include <capture/wx_draw_window.h>

#include <platform/ui/toolkit.h>

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

constexpr int32_t pageWidth = 800;
constexpr int32_t pageHeight = 600;

// What the window system shows of a window's client area, as an image of ours.
std::unique_ptr<deviceContext> screenshot(wxWindow& window) {
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC shown(&window);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    auto out = deviceContext::createImage(size.x, size.y);
    for (int32_t y = 0; y < size.y; ++y)
        for (int32_t x = 0; x < size.x; ++x)
            out->setPixel(x, y, rgbColor(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
    return out;
}

// Lets the window system show what is pending.
void settle(wxWindow& window) {
    window.Update();
    tsn::test::window::settle();
}

// How many pixels differ clearly between two images of the same size.
int32_t differingPixels(const deviceContext& a, const deviceContext& b) {
    int32_t n = 0;
    for (int32_t y = 0; y < pageHeight; ++y)
        for (int32_t x = 0; x < pageWidth; ++x)
            n += test::isInk(a.pixel(x, y), b.pixel(x, y));
    return n;
}

struct windowTest : ::testing::Test {
    platform::ui::ToolkitSession session;
    int gridWas = cfg::GRIDON.value;
    windowTest() { cfg::GRIDON.value = 0; }
    ~windowTest() override { cfg::GRIDON.value = gridWas; }
};

TEST_F(windowTest, TheWindowShowsWhatTheImageBackEndDraws) {
    ASSERT_TRUE(session.ok()) << "no display";
    test::bundledPage page;
    auto* frame =
        new wxFrame(nullptr, wxID_ANY, "drawing", wxPoint(0, 0), wxSize(pageWidth + 40, pageHeight + 40));
    auto* window = new wxDrawWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(pageWidth, pageHeight));
    int paints = 0;
    window->setPaintHandler([&](grWindow& env) {
        currentDrawenv scope(&env);
        zbox area;
        if (!env.beginDraw(drawForPaint, &area, nullptr))
            return;
        env.fillBackground(&area);
        page.draw();
        env.endDraw(false, false);
        ++paints;
    });
    frame->SetClientSize(pageWidth, pageHeight);
    frame->Show();
    settle(*window);
    ASSERT_GE(paints, 1);
    ASSERT_EQ(window->GetClientSize(), wxSize(pageWidth, pageHeight));

    grImage reference(pageWidth, pageHeight);
    {
        currentDrawenv scope(&reference);
        reference.render([&] { page.draw(); });
    }
    const auto shown = screenshot(*window);
    shown->writePng(tsn::test::artefactDir() / "window_page.png");
    EXPECT_LT(differingPixels(*shown, reference.image()), pageWidth * pageHeight / 1000)
        << "the window and the image back end agree";
    EXPECT_EQ(shown->pixel(test::probe::filledBoxInside.x, test::probe::filledBoxInside.y), test::fillRed);

    // A drag image in the inverting mode, drawn on the window at once and again.
    grWindow& env = window->env();
    const auto dragImage = [&] {
        currentDrawenv scope(&env);
        ASSERT_EQ(env.beginDraw(drawNow, nullptr, nullptr), 1);
        env.setDrawMode(dmInvert);
        env.drawRect(zbox{90, 90, 470, 370});
        env.drawLine(zpoint{90, 90}, zpoint{470, 370});
        env.endDraw(true, false);
        settle(*window);
    };
    dragImage();
    const auto dragged = screenshot(*window);
    EXPECT_GT(differingPixels(*dragged, *shown), 500) << "the drag image shows";
    dragImage();
    EXPECT_EQ(differingPixels(*screenshot(*window), *shown), 0) << "drawn twice, it is gone";
    EXPECT_EQ(paints, 1) << "drag images do not make the owner redraw";

    window->invalidate(nullptr, true);
    settle(*window);
    EXPECT_EQ(paints, 2) << "an invalidated window is redrawn by its owner";
    delete frame;
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(windowTest, TheFrameworksPrintoutDrawsThroughTheBoundPrinter) {
    ASSERT_TRUE(session.ok()) << "no display";
    // A page of 8.5 × 11 inches at 100 dots per inch: one drawing unit per pixel.
    wxBitmap paper(850, 1100, 24);
    wxMemoryDC dc(paper);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    grWPrint printer(printerSetup{});
    std::vector<int32_t> printed;
    wxDrawPrintout printout(printer, schematicPrintRequest{1, {1}, zbox{}, {}}, 2,
                            [&](grWPrint& env, int32_t page) {
                                EXPECT_EQ(env.isBound(), 1);
                                ASSERT_NE(env.schematicRequest(), nullptr);
                                printed.push_back(page);
                                const colorref black = 0;
                                env.fillRect(zbox{100, 100, 300, 200}, &black);
                            });
    printout.SetDC(&dc);
    printout.SetPPIPrinter(100, 100);
    printout.SetPageSizePixels(850, 1100);
    EXPECT_TRUE(printout.HasPage(2));
    EXPECT_FALSE(printout.HasPage(3));
    ASSERT_TRUE(printout.OnPrintPage(1));
    dc.SelectObject(wxNullBitmap);
    EXPECT_EQ(printed, (std::vector<int32_t>{1}));
    const wxImage page = paper.ConvertToImage();
    EXPECT_EQ(page.GetRed(200, 150), 0);
    EXPECT_EQ(page.GetRed(400, 150), 255);
    EXPECT_EQ(printer.isBound(), 0) << "the request is let go after the page";
    EXPECT_EQ(printer.dc(), nullptr);
}

} // namespace
} // namespace capture
