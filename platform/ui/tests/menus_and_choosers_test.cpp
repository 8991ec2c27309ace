// Menus built from command tables carry the toolkit ids of their commands and their states; the
// file chooser turns the programs' filters into the toolkit's wildcards, gives a saved name the
// extension of the type chosen, shows the dialog and answers nothing when it is cancelled;
// command numbers beyond the toolkit's ids map both ways.
#include "platform/log.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/menus.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

namespace win = tsn::test::window;

namespace {

TEST(CommandIds, NumbersBeyondTheToolkitsRangeMapBothWays) {
    EXPECT_EQ(platform::ui::toolkitId(1234), 1234);
    const int save = platform::ui::toolkitId(57603), zoom = platform::ui::toolkitId(32823);
    EXPECT_LT(save, 0x7fff);
    EXPECT_NE(save, zoom);
    EXPECT_EQ(platform::ui::toolkitId(57603), save) << "asked again, the same id";
    EXPECT_EQ(platform::ui::commandOf(save), 57603);
    EXPECT_EQ(platform::ui::commandOf(zoom), 32823);
}

// A shipped program writes a toolkit assertion to its log and goes on, rather than offering the
// toolkit's Stop, which would end it with the designer's work.
TEST(ToolkitAssertions, AProgramLogsThemAndGoesOn) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    std::vector<std::string> lines;
    const platform::LogSink logWas =
        platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const wxAssertHandler_t handlerWas = wxSetAssertHandler(nullptr);
    platform::ui::logToolkitAssertions();
    wxMenu menu;
    wxMenuItem* item = menu.Append(33081, "Layer options...");
    wxSetAssertHandler(handlerWas);
    platform::setLogSink(logWas);
    EXPECT_NE(item, nullptr) << "the program went on";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("toolkit assertion"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("invalid itemid value"), std::string::npos) << lines[0];
}

TEST(FileChooser, FiltersBecomeWildcards) {
    const std::pair<const char*, const char*> cases[] = {
        {"PCB Design (*.qel)|*.qel||", "PCB Design (*.qel)|*.qel"},
        {"All supported(*.qel;*.tpl)|*.qel;*.tpl|Template (*.tpl)|*.tpl||",
         "All supported(*.qel;*.tpl)|*.qel;*.tpl|Template (*.tpl)|*.tpl"},
        {"", "All Files (*.*)|*.*"},
        {"Broken|", "All Files (*.*)|*.*"},
    };
    for (const auto& [filter, wildcard] : cases)
        EXPECT_EQ(platform::ui::toolkitWildcard(filter), wildcard) << filter;
}

// A name typed without an extension takes the file type chosen, not always the first one.
TEST(FileChooser, ANameWithoutAnExtensionTakesTheChosenTypes) {
    const std::string save = "PCB Design (*.qel)|*.qel|PCB Template (*.tpl)|*.tpl|Footprint Library (*.llb)|*.llb|"
                             "IPC-2581 Files (*.xml;*.cvg)|*.xml;*.cvg|All Files (*.*)|*.*||";
    const struct {
        const char* what;
        std::string typed;
        int type;
        std::string expected;
    } cases[] = {
        {"the first type", "/d/board", 0, "/d/board.qel"},
        {"another type", "/d/lib1", 2, "/d/lib1.llb"},
        {"several patterns: the first", "/d/out", 3, "/d/out.xml"},
        {"no extension of its own: the default", "/d/board", 4, "/d/board.qel"},
        {"a type the filter lacks: the default", "/d/board", 9, "/d/board.qel"},
        {"typed with an extension", "/d/lib1.qel", 2, "/d/lib1.qel"},
        {"a folder with a dot", "/d.v2/lib1", 2, "/d.v2/lib1.llb"},
        {"cancelled", "", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ui::withChosenExtension(c.typed, save, c.type, "qel"), c.expected) << c.what;
    EXPECT_EQ(platform::ui::withChosenExtension("/d/s", "Color Scheme|*.COL", 0, ".COL"), "/d/s.COL");
    EXPECT_EQ(platform::ui::withChosenExtension("/d/s", "All Files (*.*)|*.*", 0, ""), "/d/s");
}

TEST(MenusAndChoosers, AMenuHasTheTablesEntriesAndACancelledChooserAnswersNothing) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menus", wxPoint(0, 0), wxSize(640, 480));
    auto* menus = new wxMenuBar;
    menus->Append(platform::ui::buildMenu({{57601, "&Open..."}, {}, {57603, "&Save", false, false, false}}),
                  "&File");
    menus->Append(platform::ui::buildMenu({{32823, "Zoom &All"}, {34600, "&Design", true, true}}), "&View");
    frame->SetMenuBar(menus);
    frame->Show();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    wxMenuItem* save = bar->FindItem(platform::ui::toolkitId(57603));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->IsEnabled());
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 3u) << "with the separator";
    wxMenuItem* design = bar->FindItem(platform::ui::toolkitId(34600));
    ASSERT_NE(design, nullptr);
    EXPECT_TRUE(design->IsCheckable());
    EXPECT_TRUE(design->IsChecked());

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // Once the chooser shows, a screenshot is taken and Escape cancels it.
    bool shot = false;
    win::DialogAnswer answer([&](wxDialog&) {
        win::settle(5); // its first paint
        shot = !win::saveShot(win::grabScreen(wxRect(wxPoint(0, 0), wxGetDisplaySize())), "file_chooser.png")
                    .empty();
        win::pressKey(WXK_ESCAPE);
    });
    platform::ui::FileChoice choice;
    choice.title = "Open";
    choice.filter = "PCB Design (*.qel)|*.qel||";
    choice.proposed = (tsn::test::binaryDir() / "board.qel").string();
    EXPECT_EQ(platform::ui::chooseFile(frame, choice), "");
    EXPECT_TRUE(answer.answered()) << "the chooser never showed";
    EXPECT_TRUE(shot);
    frame->Destroy();
}

} // namespace
