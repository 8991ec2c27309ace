// Convert Block and Symbolize in the program's window under Xvfb: the block picked by a click,
// the command from the menu, the symbol's name typed into its dialog (photographed), the
// library chosen; the saved design read by the outside reader, Ctrl+Z bringing the block back.
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/page.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/view_commands.h"
#include "capture/wx_draw_window.h"
#include "tsn_test/window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "block_design.h"
#include "schematic_file_check.h"
#include "window_walk.h"
#include <tsn_test/support.h>

#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace win = tsn::test::window;

namespace capture {
namespace {

// Types the name into the one-line entry once it is up, photographs it and presses OK.
void answerNameEntry(const std::string& name, bool& looked, int triesLeft = 200) {
    // Runs later from the event loop, which the dialog's modal loop keeps turning. The name and
    // count are copied because this function has returned by then; looked is held by reference, so
    // the caller's flag must outlive the retries.
    wxTheApp->CallAfter([&looked, name, triesLeft] {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* entry = dynamic_cast<wxTextEntryDialog*>(top); entry && entry->IsModal()) {
                entry->SetValue(wxString::FromUTF8(name));
                entry->Update();
                win::settle(5);
                win::saveShot(win::clientShot(*entry), "symbol_name_entry.png");
                looked = true;
                entry->EndModal(wxID_OK);
                return;
            }
        // Not up yet, so another look is queued. Starting from 200 this gives at most 201 looks,
        // then it stops quietly and looked stays false.
        if (triesLeft > 0)
            answerNameEntry(name, looked, triesLeft - 1);
    });
}

// Binary mode keeps the bytes as they are on disk; a file that cannot be opened gives an empty
// string.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Members are built in this order and destroyed in reverse: the toolkit session exists before the
// app is constructed, and the app is gone before the folder and the session.
struct symbolWindowTest : ::testing::Test {
    platform::ui::ToolkitSession session;
    platform::MessageBoxSink sinkWas = platform::setMessageBoxSink(platform::unattendedAnswer);
    std::string backupWas = cfg::BACKUP.c_str();
    tsn::test::TempDir dir;
    std::filesystem::path file = dir.path() / "design.sch";
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    walkingHand hand;

    symbolWindowTest() {
        // Image handlers are global to the process, so one is added only if none is registered
        // yet.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    ~symbolWindowTest() override {
        // The chooser set by the test captures a path local to its body, which has ended by now.
        setSaveFileChooser({});
        cfg::BACKUP.set(backupWas.c_str());
        platform::setMessageBoxSink(sinkWas);
    }
    // A fatal check returns only from this function, so the test calls it inside
    // ASSERT_NO_FATAL_FAILURE. The helpers below dereference child and need this to have
    // succeeded.
    void open() {
        ASSERT_TRUE(session.ok()) << "no display";
        writeBlockDesign(file);
        child = openDesignWindow(app, file, frame);
        ASSERT_NE(child, nullptr);
        hand.window = &window();
        frame->ProcessCommand(toolkitId(cmd::zoomEntirePage));
        win::settle();
    }
    wxDrawWindow& window() { return child->drawWindow(); }
    page& pg() { return *child->view().currentPage(); }
    schState& st() { return *editorOf(*child)->act().getState(); }
    void clickAt(zpoint p) { hand.clickAt(p); }
    void key(int code, int modifiers = wxMOD_NONE) { hand.key(code, modifiers); }
    // Being found by its id is not enough: a block flagged as removed counts as gone.
    bool blockShown() {
        schitem* b = pg().findItemById(12);
        return b && b->isBlock() && !b->hasFlag(itemflag::removed);
    }
};

TEST_F(symbolWindowTest, ABlockClickedAndConvertedFromTheMenuBecomesAPartAndUndoBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(open());
    clickAt({220, 130});
    ASSERT_EQ(st().selection.items.size(), 1u);
    EXPECT_TRUE(
        viewCommandState(cmd::blockToPart, &child->view(), child->commandFacts(), true, true).enabled);

    const std::filesystem::path library = dir.path() / "walk.slb";
    setSaveFileChooser([&](const std::string&, const std::string&) { return library.string(); });
    bool looked = false;
    // Queued before the command, which waits in the name dialog until this answer closes it.
    answerNameEntry("WALKAMP", looked);
    frame->ProcessCommand(toolkitId(cmd::blockToPart));
    win::settle();
    EXPECT_TRUE(looked) << "the name was asked in its dialog";
    EXPECT_FALSE(blockShown());
    // Close up, the part's body inside its pins, its wires on the pin ends.
    child->view().zoomArea(zbox{80, 60, 360, 220});
    window().Refresh();
    win::settle();
    win::saveShot(win::clientShot(window()), "block_converted.png");
    key('S', wxMOD_CONTROL);
    std::string saved = fileText(file);
    EXPECT_NE(saved.find("PART=WALKAMP"), std::string::npos);
    // The newline ties the match to the start of a line, and the trailing space keeps an id such
    // as 120 from matching.
    EXPECT_EQ(saved.find("\nblock 12 "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(library));
    const tsn::test::ToolResult read = test::checkSchematicFile(file);
    EXPECT_EQ(read.exitCode, 0) << read.output;

    // One undo step takes back the whole conversion, but the file still holds the part until the
    // next save.
    key('Z', wxMOD_CONTROL);
    EXPECT_TRUE(blockShown());
    key('S', wxMOD_CONTROL);
    saved = fileText(file);
    EXPECT_NE(saved.find("\nblock 12 "), std::string::npos);
    EXPECT_EQ(saved.find("PART=WALKAMP"), std::string::npos);

    // Symbolize from the File menu writes the design's symbol into the same library.
    looked = false;
    // The flag was cleared first so that it reports this dialog and not the earlier one; the
    // library chooser set above is still in place.
    answerNameEntry("WALKSYM", looked);
    frame->ProcessCommand(toolkitId(cmd::symbolize));
    win::settle();
    EXPECT_TRUE(looked);
    EXPECT_NE(fileText(library).find("WALKSYM"), std::string::npos);
    EXPECT_NE(frame->statusBar().model().prompt().find("WALKSYM"), std::string::npos);
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

} // namespace
} // namespace capture
