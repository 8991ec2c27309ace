// Placing a part from the program's menu under Xvfb: the Place Part command opens the part
// chooser (answered by the test), the chosen part follows the simulated mouse, a click puts a
// copy down and a double-click ends with the last copy selected; the saved page holds both.
#include "capture/cfg_keys.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/editor/wx/part_chooser.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"
#include "tsn_test/window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "window_walk.h"
#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <set>

namespace win = tsn::test::window;

namespace capture {
namespace {

void placingShot(wxWindow& window, const std::filesystem::path& file, bool clientOnly) {
    (clientOnly ? win::clientShot(window) : win::grabWindow(window))
        .SaveFile(file.string(), wxBITMAP_TYPE_PNG);
}

TEST(placingWindowTest, PlacePartFromTheMenuFollowsTheMouseAndIsSaved) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    const int64_t gridWas = cfg::GRIDON.value;
    // Copied into a string because opening the design loads a configuration file that sets BACKUP,
    // and the item keeps its text in one buffer that is overwritten in place.
    const std::string backupWas = cfg::BACKUP.c_str();
    std::vector<std::string> boxes;
    // The sink returned here is put back at the end; until then each box is answered as in an
    // unattended run and its text is kept.
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    cfg::GRIDON.value = 0;
    wxImage::AddHandler(new wxPNGHandler);
    tsn::test::TempDir dir;
    const std::filesystem::path file = dir.path() / "preamp.sch";
    CVschedApp app;
    CMainFrame* frame = nullptr;
    // Works on copies of the example's files in the folder, so the save below leaves the example
    // alone; frame is filled in through its reference.
    CChildFrame* child = openPreampWindow(app, dir.path(), frame);
    ASSERT_NE(child, nullptr);
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);
    wxDrawWindow& window = child->drawWindow();
    const auto screenOf = [&](zpoint p) {
        currentDrawenv scope(&window.env());
        window.env().logicalToDevice(p);
        return window.ClientToScreen(wxPoint(p.x, p.y));
    };
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    // Ids present at the start; after the clicks, a part whose id is not here counts as new.
    std::set<uint32_t> before;
    for (schitem* item : visibleItems(pg->parts))
        before.insert(item->id);

    win::moveToScreen(screenOf({460, 200}));
    win::settle(5);
    // Must be queued before the command: the chooser is modal, so ProcessCommand does not return
    // until the queued call has found the dialog and ended it.
    answerPartChooser("C");
    frame->ProcessCommand(toolkitId(cmd::placePart));
    win::settle();
    schState& state = *editor->act().getState();
    ASSERT_EQ(state.mode, actmode::placeItems) << "the chosen part follows the mouse";
    for (int x = 460; x <= 500; x += 10) {
        win::moveToScreen(screenOf({x, 200}));
        win::settle(3);
    }
    placingShot(*frame, tsn::test::artefactDir() / "nimbcapture_part_floating.png", false);
    win::clickAtScreen(wxGetMousePosition());
    win::settle();
    for (int x = 510; x <= 580; x += 10) {
        win::moveToScreen(screenOf({x, 200}));
        win::settle(3);
    }
    win::doubleClickAtScreen(wxGetMousePosition());
    win::settle();
    window.Update();
    win::settle();
    placingShot(*frame, tsn::test::artefactDir() / "nimbcapture_part_placed.png", false);
    placingShot(window, tsn::test::artefactDir() / "nimbcapture_part_placed_client.png", true);

    EXPECT_EQ(state.mode, actmode::idle);
    std::vector<schitem*> added;
    pg = child->view().currentPage();
    for (schitem* item : visibleItems(pg->parts))
        if (!before.count(item->id))
            added.push_back(item);
    // The double-click adds one copy, not two. The check is fatal because both entries are indexed
    // below.
    ASSERT_EQ(added.size(), 2u) << "a click and a double-click";
    // No order is assumed from visibleItems: sorted by x, the click's copy (about 500) comes first
    // and the double-click's (about 580) second.
    std::sort(added.begin(), added.end(),
              [](schitem* a, schitem* b) { return a->getPos()->x < b->getPos()->x; });
    EXPECT_NEAR(added[0]->getPos()->x, 500, 10);
    EXPECT_NEAR(added[1]->getPos()->x, 580, 10);
    EXPECT_NEAR(added[0]->getPos()->y, 200, 10);
    ASSERT_EQ(state.selection.items.size(), 1u);
    EXPECT_EQ(state.selection.items[0], added[1]);

    window.SetFocus();
    win::settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    win::settle();
    const std::string saved = tsn::test::readFile(file);
    for (schitem* item : added) {
        // Built from the part's actual position, so the tolerance of 10 above plays no role: id 40
        // at 500,200 gives "part 40 C 500 200 h".
        const std::string line = "part " + std::to_string(item->id) + " C " +
                                 std::to_string(item->getPos()->x) + " " + std::to_string(item->getPos()->y) +
                                 " h";
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
    // The sink's lambda refers to the local boxes, so it is taken out before the function returns,
    // but after the exit command, which may still raise a box.
    platform::setMessageBoxSink(sinkWas);
    cfg::GRIDON.value = gridWas;
    cfg::BACKUP.set(backupWas.c_str());
}

} // namespace
} // namespace capture
