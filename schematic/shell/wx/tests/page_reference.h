#pragma once
// The image back end's drawing of the page a child frame shows, with the window's transform:
// the same fit in a window of the same client size on the same screen (the window's scale is
// based on the screen's size, so the reference takes the screen's); and the window's client
// area compared with it, pixel by pixel.
#include "capture/gr_window.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace capture {

inline std::unique_ptr<memoryWindowHost> drawLikeTheWindow(CChildFrame& child) {
    wxDrawWindow& window = child.drawWindow();
    const wxSize size = window.GetClientSize();
    auto host = std::make_unique<memoryWindowHost>(size.x, size.y, window.screenCaps());
    grWindow reference(host.get());
    reference.setResolution(0, 0);
    schView referenceView(child.document());
    referenceView.attach(&reference);
    EXPECT_EQ(referenceView.showPage(child.view().currentPageNumber()), 0);
    zpoint shownOrigin, shownExtent, refOrigin, refExtent;
    window.env().getVisibleArea(&shownOrigin, &shownExtent);
    reference.getVisibleArea(&refOrigin, &refExtent);
    EXPECT_EQ(shownOrigin, refOrigin);
    EXPECT_EQ(shownExtent, refExtent);
    reference.beginDraw(drawNow, nullptr, nullptr);
    referenceView.paint(nullptr);
    reference.endDraw(false, false);
    referenceView.attach(nullptr);
    return host;
}

inline std::unique_ptr<deviceContext> grabClientArea(wxWindow& window) {
    const wxImage image = tsn::test::window::clientShot(window);
    const wxSize size = image.GetSize();
    auto out = deviceContext::createImage(size.x, size.y);
    for (int32_t y = 0; y < size.y; ++y)
        for (int32_t x = 0; x < size.x; ++x)
            out->setPixel(x, y, rgbColor(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
    return out;
}

// Two colours far enough apart that one is ink where the other is not.
inline bool isClearInk(colorref a, colorref b) {
    const int d = std::abs(int(a & 0xff) - int(b & 0xff)) + std::abs(int((a >> 8) & 0xff) - int((b >> 8) & 0xff)) +
                  std::abs(int((a >> 16) & 0xff) - int((b >> 16) & 0xff));
    return d > 200;
}

struct pageComparison {
    int32_t differing = 0;
    int32_t inked = 0;
    int32_t pixels = 0;
};

// The child's drawing window against the image back end's drawing of the same page with the
// same transform. Both pictures go to the artefact folder as <name>.png and <name>_reference.png.
inline pageComparison compareWithImageBackEnd(CChildFrame& child, const std::string& name = "nimbcapture_page") {
    wxDrawWindow& window = child.drawWindow();
    const wxSize size = window.GetClientSize();
    const std::unique_ptr<memoryWindowHost> drawn = drawLikeTheWindow(child);
    memoryWindowHost& host = *drawn;
    const auto shown = grabClientArea(window);
    shown->writePng(tsn::test::artefactDir() / (name + ".png"));
    host.backing().writePng(tsn::test::artefactDir() / (name + "_reference.png"));
    pageComparison out;
    out.pixels = size.x * size.y;
    for (int32_t y = 0; y < size.y; ++y)
        for (int32_t x = 0; x < size.x; ++x) {
            out.differing += isClearInk(shown->pixel(x, y), host.backing().pixel(x, y));
            out.inked += isClearInk(host.backing().pixel(x, y), 0xffffff);
        }
    return out;
}

} // namespace capture
