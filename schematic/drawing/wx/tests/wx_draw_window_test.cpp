// The window back end in a real window under Xvfb: the bundled page drawn through the window's
// environment and taken off the screen matches the image back end's drawing, and drag images
// drawn twice leave the screen as it was; the pictures' decoder reads the bitmap kinds.

#include "bundled_page.h"
#include "ink.h"

#include <capture/cfg_keys.h>
#include <capture/wx_picture_decoder.h>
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

// A 2 x 2 bitmap: red, green on the top row, blue, white below; a 40-byte information header or
// a 12-byte core header, 24 bits or 8 with a colour table, rows from the bottom or (a negative
// height) from the top.
std::vector<uint8_t> tinyBitmap(int header, int bits, bool topDown) {
    const uint32_t colors[2][2] = {{0xff0000, 0x00ff00}, {0x0000ff, 0xffffff}}; // [row from top][x]
    std::vector<uint8_t> b;
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const int entry = header == 12 ? 3 : 4;
    // A core header has no count of colours used: its table holds all 256.
    const int entries = bits != 8 ? 0 : header == 12 ? 256 : 4;
    const int table = entries * entry;
    const int stride = bits == 8 ? 4 : 8;
    const uint32_t offset = 14 + uint32_t(header) + uint32_t(table);
    b.push_back('B');
    b.push_back('M');
    put(offset + 2 * uint32_t(stride), 4);
    put(0, 4);
    put(offset, 4);
    put(uint32_t(header), 4);
    if (header == 12) {
        put(2, 2);
        put(2, 2);
        put(1, 2);
        put(uint32_t(bits), 2);
    } else {
        put(2, 4);
        put(topDown ? uint32_t(-2) : 2u, 4);
        put(1, 2);
        put(uint32_t(bits), 2);
        put(0, 4);
        put(2 * uint32_t(stride), 4);
        put(2835, 4);
        put(2835, 4);
        put(bits == 8 ? 4 : 0, 4);
        put(0, 4);
    }
    const uint32_t palette[4] = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};
    for (int i = 0; i < entries; ++i)
        put(i < 4 ? palette[i] : 0, entry); // blue, green, red (and the reserved byte)
    for (int r = 0; r < 2; ++r) {
        const int row = topDown ? r : 1 - r;
        const size_t start = b.size();
        for (int x = 0; x < 2; ++x) {
            const uint32_t c = colors[row][x];
            if (bits == 8)
                b.push_back(static_cast<uint8_t>(std::find(palette, palette + 4, c) - palette));
            else
                put(c, 3);
        }
        b.resize(start + size_t(stride), 0);
    }
    return b;
}

TEST(PictureDecoder, BitmapsOfEachHeaderDepthAndRowOrderDecodeTopRowFirst) {
    const struct {
        const char* id;
        int header, bits;
        bool topDown;
    } cases[] = {
        {"24-bit", 40, 24, false},
        {"24-bit, rows from the top", 40, 24, true},
        {"8-bit with a colour table", 40, 8, false},
        {"core header, 24-bit", 12, 24, false},
        {"core header, 8-bit", 12, 8, false},
    };
    wxPictureDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<pictureDecoder::decoded> d = decoder.decode(tinyBitmap(c.header, c.bits, c.topDown), 'b');
        ASSERT_TRUE(d);
        EXPECT_EQ(d->width, 2);
        EXPECT_EQ(d->height, 2);
        EXPECT_EQ(d->pixels, (std::vector<uint32_t>{0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff}));
    }
    std::vector<uint8_t> cut = tinyBitmap(40, 24, false);
    cut.resize(30);
    EXPECT_FALSE(decoder.decode(cut, 'b')) << "a damaged file draws nothing";
    EXPECT_FALSE(decoder.decode(tinyBitmap(40, 24, false), 'm')) << "metafiles are not read here";
}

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
