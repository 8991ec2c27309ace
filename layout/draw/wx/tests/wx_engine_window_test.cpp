// The window back end under Xvfb: the flow's board in an engine window looks as the image back
// end draws it, mouse and key events of the window become the dispatcher's gesture commands,
// the XOR rubber band leaves the screen as it was, and the temporary graphics of a tool are
// erased and redrawn around a repaint.

#include "../../tests/draw_fixture.h"
#include "../../tests/stand_in_tool.h"

#include "pcb/draw/view_paint.h"
#include "pcb/draw/wx_engine_window.h"

#include <platform/ui/toolkit.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <tsn_test/window.h>

namespace pcbdraw {
namespace {

constexpr int Width = 600, Height = 400;

// The window's client area as the screen shows it, pixel by pixel (0x00BBGGRR).
std::vector<uint32_t> shownPixels(wxWindow& window) {
    wxBitmap bitmap(Width, Height, 24);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC shown(&window);
        memory.Blit(0, 0, Width, Height, &shown, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    std::vector<uint32_t> out;
    out.reserve(size_t(Width) * Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            out.push_back(uint32_t(image.GetRed(x, y)) | uint32_t(image.GetGreen(x, y)) << 8 |
                          uint32_t(image.GetBlue(x, y)) << 16);
    return out;
}

int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

void settle(wxWindow& window) {
    window.Update();
    tsn::test::window::settle();
}

struct WindowBackEndTest : DrawFixture {
    platform::ui::ToolkitSession session;
};

void mouse(wxWindow& w, wxEventType type, int x, int y) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetEventObject(&w);
    w.GetEventHandler()->ProcessEvent(e);
}

void keyDown(wxWindow& w, int code) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.SetEventObject(&w);
    w.GetEventHandler()->ProcessEvent(e);
}

TEST_F(WindowBackEndTest, TheWindowShowsTheBoardAndTurnsEventsIntoGestures) {
    ASSERT_TRUE(session.ok()) << "no display";
    openFlowBoard();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "board", wxPoint(0, 0), wxSize(Width + 40, Height + 40));
    auto* window =
        new pcb::wxEngineWindow(frame, host->window(), wxID_ANY, wxPoint(0, 0), wxSize(Width, Height));
    frame->SetClientSize(Width, Height);
    frame->Show();
    settle(*frame);
    ASSERT_EQ(window->GetClientSize(), wxSize(Width, Height));
    window->makeCurrent();
    pcb::ViewOpen();
    window->invalidate();
    settle(*window);
    ASSERT_GE(window->paints, 1);
    const auto shown = shownPixels(*window);

    {
        pcb::ImageView reference(Width, Height, host->window());
        reference.open();
        reference.paint();
        std::vector<uint32_t> drawn;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                drawn.push_back(reference.image().pixel(x, y));
        EXPECT_LT(differing(shown, drawn), Width * Height / 1000)
            << "the window shows what the image back end draws";
        reference.writePng(tsn::test::artefactDir() / "window_reference.png");
        auto screen = capture::deviceContext::createImage(Width, Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                screen->setPixel(x, y, shown[size_t(y * Width + x)]);
        screen->writePng(tsn::test::artefactDir() / "window_shown.png");
    }
    // A stand-in tool with a temporary line takes the gestures from here on.
    window->makeCurrent();
    StandInTool::install();
    window->invalidate();
    settle(*window);
    EXPECT_TRUE(StandInTool::current().lineShown) << "the tool's temporary line is up after the paint";
    const auto withLine = shownPixels(*window);
    EXPECT_GT(differing(withLine, shown), 500);

    // A drag: press, move, release; the rubber band shows and is gone again.
    StandInTool::current().commands.clear();
    mouse(*window, wxEVT_LEFT_DOWN, 100, 300);
    mouse(*window, wxEVT_MOTION, 400, 120);
    settle(*window);
    const auto dragging = shownPixels(*window);
    EXPECT_GT(differing(dragging, withLine), 300) << "the rubber band shows";
    mouse(*window, wxEVT_LEFT_UP, 400, 120);
    settle(*window);
    EXPECT_EQ(differing(shownPixels(*window), withLine), 0) << "drawn twice in XOR, it is gone";
    const auto& seen = StandInTool::current().commands;
    EXPECT_TRUE(StandInTool::current().saw(pcb::cmd::ButtonDown));
    EXPECT_TRUE(StandInTool::current().saw(pcb::cmd::DragStep));
    EXPECT_EQ(seen.back(), pcb::cmd::BoxPick);

    keyDown(*window, WXK_RETURN);
    EXPECT_EQ(seen.back(), pcb::cmd::Finish);
    mouse(*window, wxEVT_RIGHT_DOWN, 200, 200);
    EXPECT_EQ(seen.back(), pcb::cmd::ContextMenu);

    // A repaint erases the temporary graphics first and draws them again after.
    const int paints = window->paints;
    StandInTool::current().commands.clear();
    window->invalidate();
    settle(*window);
    EXPECT_EQ(window->paints, paints + 1);
    EXPECT_EQ(seen.front(), pcb::cmd::EraseTemp);
    EXPECT_EQ(seen.back(), pcb::cmd::RedrawTemp);
    EXPECT_EQ(differing(shownPixels(*window), withLine), 0) << "the line is shown once, as before";
    StandInTool::remove();
    delete frame;
}

} // namespace
} // namespace pcbdraw
