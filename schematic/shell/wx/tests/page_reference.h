#pragma once
// The image back end's drawing of the page a child frame shows, with the window's transform:
// the same fit in a window of the same client size on the same screen (the window's scale is
// based on the screen's size, so the reference takes the screen's).
#include "capture/gr_window.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"

#include <gtest/gtest.h>

#include <memory>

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

} // namespace capture
