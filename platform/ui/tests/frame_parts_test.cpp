// The shared frame parts of the programs: where a frame opens when its kept place is missing or
// damaged; the geometry of the ribbon's logo and list button; the ribbon over the toolkit (pages,
// hidden pages, buttons that take their state from update handlers, drop-downs, the File tab);
// the docking panes (showing, hiding, the layout kept as text, a damaged layout refused).
#include "platform/ui/command_ids.h"
#include "platform/ui/docking.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbon_layout.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/window_place.h"
#include "tsn_test/window.h"

#include <tsn_test/support.h>

#include <wx/artprov.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>

#include <climits>

namespace win = tsn::test::window;

namespace {

namespace pui = platform::ui;
using platform::WindowRect;

// WindowRect holds corners (left, top, right, bottom), unlike pui::Rect further down, which holds
// a position and a size. A kept place is either returned, cut to its screen, or dropped for a
// centred window of the default size.
TEST(WindowPlace, AKeptPlaceIsUsedOnlyWhereItCanBeSeen) {
    const std::vector<WindowRect> one = {{0, 0, 1280, 1024}};
    // The second screen starts where the first ends, at x 1280, so a window at 1400 is visible
    // with both screens and lost with the first alone.
    const std::vector<WindowRect> two = {{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}};
    // (1280 - 1000) / 2 gives left 140 and (1024 - 760) / 2 gives top 132; adding the default size
    // gives 1140 and 892.
    const WindowRect centred{140, 132, 1140, 892}; // 1000 x 760 on the first screen
    // The order of cases is free, since each row carries its own screens. The row near INT_MAX has
    // corners so large that careless arithmetic on them would overflow, and the inverted row has
    // its right and bottom before its left and top.
    const struct {
        const char* what;
        std::optional<WindowRect> kept;
        const std::vector<WindowRect>* screens;
        WindowRect expected;
    } cases[] = {
        {"first run", std::nullopt, &one, centred},
        {"kept and visible", WindowRect{50, 60, 850, 660}, &one, {50, 60, 850, 660}},
        {"on the second screen", WindowRect{1400, 100, 2400, 900}, &two, {1400, 100, 2400, 900}},
        {"the second screen unplugged", WindowRect{1400, 100, 2400, 900}, &one, centred},
        {"title bar above the screen", WindowRect{100, -500, 900, 20}, &one, centred},
        {"far away", WindowRect{INT_MAX - 900, INT_MAX - 700, INT_MAX, INT_MAX}, &one, centred},
        {"inverted", WindowRect{900, 700, 100, 50}, &one, centred},
        {"no area", WindowRect{100, 100, 100, 400}, &one, centred},
        {"too small to use", WindowRect{10, 10, 120, 90}, &one, centred},
        {"huge: shrunk onto its screen", WindowRect{-50, 0, 5000, 4000}, &one, {0, 0, 1280, 1024}},
        {"the title's corner shows: it can be dragged back",
         WindowRect{1200, 1000, 2200, 1700},
         &one,
         {1200, 1000, 2200, 1700}},
    };
    for (const auto& c : cases) {
        const WindowRect r = pui::placeOnScreen(c.kept, *c.screens, 1000, 760);
        EXPECT_EQ(r, c.expected) << c.what << ": " << r.left << "," << r.top << "," << r.right << ","
                                 << r.bottom;
    }
    // A value of 3 passes through unchanged, while 2 and the negative number both fall back to 1,
    // so a damaged setting cannot decide how the window opens.
    EXPECT_EQ(pui::sanitisedShowCommand(3), 3);
    EXPECT_EQ(pui::sanitisedShowCommand(2), 1) << "never reopened minimised";
    EXPECT_EQ(pui::sanitisedShowCommand(-7), 1);
}

// The third argument is where the panels end. The logo stands 20 pixels from the category's right
// edge, and that margin is part of the room it needs.
TEST(RibbonGeometry, TheLogoShowsOnlyWhereThePanelsLeaveRoomAndTwentyPixelsMore) {
    const pui::Size logo{90, 44};
    const pui::Rect category{0, 30, 900, 92};
    // x is 900 - 90 - 20 = 790, and y centres the logo in the category's height: 30 + (92 - 44) /
    // 2 = 54. The panels' end at 600 decides only whether it shows, not where.
    EXPECT_EQ(pui::categoryLogoRect(category, 600, logo), (pui::Rect{790, 54, 90, 44}));
    // Panels ending at 790 touch the logo's left edge without covering it; one pixel more and the
    // result is empty.
    EXPECT_TRUE(pui::categoryLogoRect(category, 790, logo)) << "exactly enough room";
    EXPECT_FALSE(pui::categoryLogoRect(category, 791, logo)) << "too narrow: no logo";
    // There is plenty of room here, so it is the zero size alone that gives the empty result.
    EXPECT_FALSE(pui::categoryLogoRect(category, 100, {0, 0})) << "a logo that did not load";
}

// One metrics object is changed step by step, so each expectation depends on the assignments above
// it. Sizes come first, then the places of icon and text inside a given rectangle.
TEST(RibbonGeometry, AListButtonsEntriesFitTheirTextsInBothModes) {
    pui::ListButtonMetrics m;
    m.icon = {48, 32};
    m.widestText = 70;
    m.tallestText = 14;
    // The height is the icon's 32, a gap of 2 and the text's 14. The width stays the icon's 48
    // although the widest text needs 70.
    EXPECT_EQ(pui::listButtonEntrySize(m), (pui::Size{48, 48})) << "icons with a caption below";
    m.listMode = true;
    // In list mode the text stands beside the icon and widens the entry to 141. The height is the
    // icon's 32, as the text needs less.
    EXPECT_EQ(pui::listButtonEntrySize(m), (pui::Size{48 + 70 + 4 + 19, 32}));
    m.icon = {0, 0};
    // Without an icon the width is 100 and the height follows the text: 14 + 4 = 18.
    EXPECT_EQ(pui::listButtonEntrySize(m), (pui::Size{70 + 4 + 26, 18})) << "a list without icons";
    // The icon size has to come back before the places are asked for, or the text would start
    // without the icon's 48 pixels.
    m.icon = {48, 32};
    const pui::ListButtonEntryPlaces list = pui::listButtonEntryPlaces(m, {10, 20, 200, 40}, false);
    EXPECT_EQ(list.text.x, 12 + 48 + 4 + 11);
    // The text ends 2 pixels inside the right edge: 10 + 200 - 2 = 208. On the left the same inset
    // makes the 12 in the line above.
    EXPECT_EQ(list.text.x + list.text.width, 208);
    m.listMode = false;
    const pui::ListButtonEntryPlaces icons = pui::listButtonEntryPlaces(m, {0, 0, 64, 60}, true);
    // The icon is centred across the entry, (64 - 48) / 2 = 8, and sits at its top. The caption
    // starts 2 pixels below it, at 34, and takes the remaining 26 of the height of 60.
    EXPECT_EQ(icons.icon, (pui::Rect{8, 0, 48, 32}));
    EXPECT_EQ(icons.text, (pui::Rect{0, 34, 64, 26}));
}

TEST(RibbonWindow, PagesButtonsAndTheFileTabAnswerAsTheProgramSays) {
    // The session comes before any window, and without a display the test stops here instead of
    // creating one.
    pui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "ribbon", wxPoint(0, 0), wxSize(900, 400));
    // Pages are addressed by their index in this list. The File tab is not among them; tabRect
    // knows it as -1.
    const std::vector<pui::RibbonPageSpec> pages = {
        {"Home",
         {{"Edit", 33318, {{32790, "Delete", "Delete (Shift+Delete)", false}, {32791, "Find", "Find"}}}}},
        {"Tools",
         {{"Check",
           0,
           {{32872, "Check DRC", "Check DRC", true, pui::RibbonButtonKind::Toggle},
            {33017, "Delete Errors", "", true, pui::RibbonButtonKind::Dropdown}}}}},
    };
    // The ribbon is a child of the frame and goes with it. Its callbacks hold references to the
    // locals declared next, so the frame must be gone before those leave scope.
    auto* ribbon = new pui::RibbonWindow(frame, "File", pages);
    std::vector<int> commands, dropdowns;
    int files = 0;
    ribbon->onCommand = [&](int c) { commands.push_back(c); };
    ribbon->onDropdown = [&](int c, wxWindow*, wxPoint) { dropdowns.push_back(c); };
    ribbon->onFile = [&] { ++files; };
    // The program's update handler: Delete is off, Check DRC checked.
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) {
        // Update events carry the toolkit's id, which can differ from the program's command
        // number, so it is mapped back before comparing.
        const int command = pui::commandOf(e.GetId());
        e.Enable(command != 32790);
        if (command == 32872)
            e.Check(true);
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(ribbon, 0, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    win::settle();
    EXPECT_EQ(ribbon->pageCount(), 2);
    EXPECT_EQ(ribbon->activePage(), 0) << "the first page after File";
    ribbon->updateButtons();
    // buttonBarOf takes the program's command number, while the toolkit's own GetItemById needs
    // the mapped id.
    wxRibbonButtonBar* home = ribbon->buttonBarOf(0, 32790);
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->GetItemById(pui::toolkitId(32790)) == nullptr);
    // A click reaches the program as the command; a disabled button sends nothing.
    wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, pui::toolkitId(32791), home);
    // ProcessEvent runs the handlers before it returns, so the result can be compared without
    // settling first.
    home->GetEventHandler()->ProcessEvent(click);
    // Comparing the whole list also shows that the click was delivered exactly once.
    EXPECT_EQ(commands, std::vector<int>{32791});
    // Hiding a page and activating another; the File tab opens the backstage and stays off.
    ribbon->showPage(0, false);
    // Hiding a page does not renumber the others: Tools is still activated, and reported, as page
    // 1 while page 0 is hidden.
    EXPECT_FALSE(ribbon->pageShown(0));
    ribbon->activatePage(1);
    EXPECT_EQ(ribbon->activePage(), 1);
    ribbon->showPage(0, true);
    win::settle();
    // The tab is measured after page 0 has returned and the window has settled, since showing a
    // page can move the tabs.
    const wxRect fileTab = ribbon->tabRect(-1);
    // An empty rectangle would send the click below to a meaningless point.
    ASSERT_GT(fileTab.width, 0);
    // tabRect answers in the bar's coordinates, so the middle of the tab is converted to the
    // screen, where the simulated mouse works.
    win::clickAtScreen(ribbon->bar()->ClientToScreen(fileTab.GetPosition() +
                                                     wxPoint(fileTab.width / 2, fileTab.height / 2)));
    win::settle();
    EXPECT_EQ(files, 1);
    EXPECT_EQ(ribbon->activePage(), 1) << "the page shown stays";
    ribbon->setMinimised(true);
    EXPECT_TRUE(ribbon->minimised());
    ribbon->setQuickAccess({{57601, "Open", "Open (Ctrl+O)"}, {57603, "Save", "Save (Ctrl+S)"}});
    EXPECT_EQ(ribbon->quickAccess().size(), 2u);
    frame->Destroy();
    // Destroy only schedules a top-level window for deletion; settling lets the event loop carry
    // it out while the session and the captured locals still exist.
    win::settle(5);
}

// The keyboard access: Alt, then the letters of a category, then of a button; Escape back.
TEST(RibbonKeyTips, AltTheLettersAndEscapeWalkTheLevels) {
    using K = pui::RibbonKeyTips;
    // First the File tab's letters, then each category: its letters, whether it is shown, and its
    // tips as command, letters, drop-down and launcher. The data holds the awkward cases on
    // purpose: "ZC" in upper case, "v" as the beginning of "vp", a hidden category, and "sn" given
    // twice.
    K tips("f", {{"H", true, {{10, "ZC", false, false}, {11, "v", false, false}, {12, "q", true, false}, {13, "vp", false, false}}},
                 {"e", false, {{20, "eo", false, false}}},
                 {"s", true, {{30, "sn", false, false}, {31, "so", false, true}, {32, "sn", false, false}}}});
    struct Step {
        char key; // 'A' Alt, 'E' Escape, else a letter typed; '!' a letter with Alt held
        K::Step step;
        K::Level level;
        int command = 0;
    };
    const struct {
        const char* what;
        std::vector<std::pair<char, char>> keys; // 'A' Alt, 'E' Escape, '!' the second with Alt, else typed
        K::Step last;
        K::Level level;
        int command;
        int page;
    } cases[] = {
        {"Alt shows the categories", {{'A', 0}}, K::Step::shown, K::Level::categories, 0, -1},
        {"Alt twice hides them", {{'A', 0}, {'A', 0}}, K::Step::closed, K::Level::off, 0, -1},
        {"a letter opens its category", {{'A', 0}, {'s', 0}}, K::Step::openPage, K::Level::elements, 0, 2},
        {"upper case is the same", {{'A', 0}, {'S', 0}}, K::Step::openPage, K::Level::elements, 0, 2},
        {"Alt held with the letter", {{'!', 's'}}, K::Step::openPage, K::Level::elements, 0, 2},
        {"a hidden category answers nothing", {{'A', 0}, {'e', 0}}, K::Step::none, K::Level::categories, 0, -1},
        {"the File tab", {{'A', 0}, {'f', 0}}, K::Step::openFile, K::Level::off, 0, -1},
        {"two letters press a button", {{'A', 0}, {'h', 0}, {'z', 0}, {'c', 0}}, K::Step::press, K::Level::off, 10, -1},
        {"the first of two equal tips", {{'A', 0}, {'s', 0}, {'s', 0}, {'n', 0}}, K::Step::press, K::Level::off, 30, -1},
        {"a launcher", {{'A', 0}, {'s', 0}, {'s', 0}, {'o', 0}}, K::Step::press, K::Level::off, 31, -1},
        {"one letter presses its button at once", {{'A', 0}, {'h', 0}, {'v', 0}}, K::Step::press, K::Level::off, 11, -1},
        {"a drop-down opens", {{'A', 0}, {'h', 0}, {'q', 0}}, K::Step::dropdown, K::Level::off, 12, -1},
        {"Escape steps back to the categories", {{'A', 0}, {'h', 0}, {'E', 0}}, K::Step::shown, K::Level::categories, 0, -1},
        {"Escape twice ends", {{'A', 0}, {'h', 0}, {'E', 0}, {'E', 0}}, K::Step::closed, K::Level::off, 0, -1},
        {"a letter without Alt is no tip", {{'h', 0}}, K::Step::none, K::Level::off, 0, -1},
    };
    for (const auto& c : cases) {
        // Each case walks a copy, so the level one case ends at does not leak into the next.
        K walk = tips;
        K::Answer answer;
        // Only the answer to the last key is kept and compared. Because capital A and E stand for
        // Alt and Escape, a typed letter in the table has to avoid those two.
        for (const auto& [key, letter] : c.keys)
            answer = key == 'A'   ? walk.alt()
                     : key == 'E' ? walk.escape()
                     : key == '!' ? walk.letter(letter, true)
                                  : walk.letter(key);
        EXPECT_EQ(answer.step, c.last) << c.what;
        EXPECT_EQ(walk.level(), c.level) << c.what;
        // The command is 0 whenever the last key pressed no button.
        EXPECT_EQ(answer.command, c.command) << c.what;
        // The page has a meaning only for an answer that opens one; the -1 in the other rows is
        // not compared.
        if (c.last == K::Step::openPage) {
            EXPECT_EQ(answer.page, c.page) << c.what;
        }
    }
    // A whole tip presses its button even where a longer one starts with it.
    K walk = tips;
    walk.alt();
    walk.letter('h');
    walk.letter('v');
    EXPECT_EQ(walk.level(), K::Level::off) << "v is a whole tip: its button, not vp";
    walk.alt();
    walk.letter('h');
    // Closing in the middle of a category forgets it. The next Alt starts at the categories again,
    // so h is read as a category's letter and not as the start of a button's tip.
    walk.close();
    walk.alt();
    EXPECT_EQ(walk.letter('h').step, K::Step::openPage);
    // The walk stands among the elements of page 0 at this point, so hiding that page leaves it
    // nothing to choose from.
    walk.setPageShown(0, false);
    EXPECT_EQ(walk.level(), K::Level::off) << "the category that went takes its tips with it";
}

// The same through the window: real keys, the tips shown where their tabs and buttons are.
TEST(RibbonWindow, KeyTipsShowAtTheirTabsAndButtonsAndPressThem) {
    pui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "key tips", wxPoint(0, 0), wxSize(900, 400));
    // The tips are the last text of each button, group and page. A group's own tip belongs to its
    // launcher: "es" presses 33318. The Check group has launcher 0 and no tip, so Tools shows only
    // c and x.
    const std::vector<pui::RibbonPageSpec> pages = {
        {"Home", {{"Edit", 33318, {{32790, "Delete", "Delete", false, {}, "ed"}, {32791, "Find", "Find", true, {}, "ee"}}, "es"}}, "h"},
        {"Tools", {{"Check", 0, {{32872, "Check DRC", "", true, {}, "c"}, {33017, "Errors", "", true, pui::RibbonButtonKind::Dropdown, "x"}}}}, "t"},
    };
    auto* ribbon = new pui::RibbonWindow(frame, "File", pages);
    std::vector<int> commands, dropdowns, changed;
    int files = 0;
    ribbon->onCommand = [&](int c) { commands.push_back(c); };
    ribbon->onDropdown = [&](int c, wxWindow*, wxPoint) { dropdowns.push_back(c); };
    ribbon->onFile = [&] { ++files; };
    ribbon->onPageChanged = [&](int p) { changed.push_back(p); };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(ribbon, 0, wxEXPAND);
    // The panel gives the keyboard focus a place outside the ribbon, as in a program where the
    // user is working in the document.
    auto* work = new wxPanel(frame, wxID_ANY);
    sizer->Add(work, 1, wxEXPAND);
    frame->SetSizer(sizer);
    int passed = 0;
    // Key hook events travel from the focused window up to the frame, so the ribbon can be offered
    // each key first. A key it does not take is counted and skipped, which lets normal handling go
    // on.
    frame->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        if (!ribbon->keyTipKey(e)) {
            ++passed;
            e.Skip();
        }
    });
    frame->Show();
    win::settle();
    win::giveFocus(*work);
    // The tips shown: the ribbon's pop-ups named "keytip", their texts in lower case, in order.
    const auto shownTips = [&] {
        // The tips are read from the ribbon's children each time, because pop-ups appear and
        // vanish between keys. Lower-casing the label keeps the comparison independent of how the
        // letters are drawn.
        std::vector<std::pair<std::string, wxRect>> out;
        for (wxWindow* w : ribbon->GetChildren())
            if (w->GetName() == "keytip" && w->IsShown() && !w->GetChildren().empty()) {
                std::string text = w->GetChildren().front()->GetLabel().Lower().utf8_string();
                out.emplace_back(text, w->GetScreenRect());
            }
        return out;
    };
    // Only the texts, for waiting on a set of tips where their places do not matter.
    const auto tips = [&] {
        std::vector<std::string> out;
        for (const auto& t : shownTips())
            out.push_back(t.first);
        return out;
    };
    win::pressKey(WXK_ALT);
    // Simulated keys arrive through the event queue, so every result is waited for. It is an
    // assertion because the places read below need the tips to exist.
    ASSERT_TRUE(win::settleUntil([&] { return !tips().empty(); })) << "Alt shows the tips";
    EXPECT_EQ(tips(), (std::vector<std::string>{"f", "h", "t"}));
    // Each under its tab.
    const wxRect toolsTab = ribbon->tabRect(1);
    // Index 2 is the tip "t", by the order just checked.
    const wxRect toolsTip = shownTips()[2].second;
    const wxPoint tabCentre = ribbon->bar()->ClientToScreen(toolsTab.GetPosition() + wxPoint(toolsTab.width / 2, 0));
    // Only the horizontal centres are compared, with 2 pixels allowed for rounding in the halves.
    EXPECT_NEAR(toolsTip.x + toolsTip.width / 2, tabCentre.x, 2);
    win::pressKey('T');
    ASSERT_TRUE(win::settleUntil([&] { return ribbon->activePage() == 1; })) << "t opens Tools";
    // The page change is reported once, although it came from the keyboard.
    EXPECT_EQ(changed, std::vector<int>{1});
    ASSERT_TRUE(win::settleUntil([&] { return tips() == std::vector<std::string>{"c", "x"}; }));
    // The item's rectangle is relative to its button bar and the tip's to the screen, so the
    // corner is converted before the two are compared.
    const wxRect check = ribbon->buttonBarOf(1, 32872)->GetItemRect(pui::toolkitId(32872));
    const wxRect checkOnScreen(ribbon->buttonBarOf(1, 32872)->ClientToScreen(check.GetPosition()), check.GetSize());
    EXPECT_TRUE(checkOnScreen.Intersects(shownTips()[0].second)) << "the tip stands on its button";
    win::pressKey(WXK_ESCAPE);
    ASSERT_TRUE(win::settleUntil([&] { return tips().size() == 3; })) << "Escape: back to the categories";
    win::pressKey('H');
    // Three tips alone would prove nothing, as f, h and t are also three; waiting for page 0 as
    // well tells the buttons' tips from the categories'.
    ASSERT_TRUE(win::settleUntil([&] { return ribbon->activePage() == 0 && tips().size() == 3; }));
    EXPECT_EQ(tips(), (std::vector<std::string>{"ed", "ee", "es"}));
    win::pressKey('E');
    ASSERT_TRUE(win::settleUntil([&] { return tips().size() == 3; })) << "e goes on: every tip starts with it";
    win::pressKey('S');
    // The list was empty until now, so equality also shows that neither Delete nor Find was
    // pressed on the way.
    ASSERT_TRUE(win::settleUntil([&] { return commands == std::vector<int>{33318}; })) << "the launcher";
    EXPECT_TRUE(tips().empty());
    // Alt held with the letter; a drop-down.
    win::pressKey('T', wxMOD_ALT);
    // No separate Alt came first: the one stroke both starts the tips and opens Tools, whose two
    // tips follow.
    ASSERT_TRUE(win::settleUntil([&] { return ribbon->activePage() == 1 && tips().size() == 2; }));
    win::pressKey('X');
    ASSERT_TRUE(win::settleUntil([&] { return dropdowns == std::vector<int>{33017}; }));
    // Another key closes the tips and goes on to the window.
    win::pressKey(WXK_ALT);
    ASSERT_TRUE(win::settleUntil([&] { return !tips().empty(); }));
    // Earlier keys may already have been counted, so the check compares with this value and not
    // with zero.
    const int before = passed;
    win::pressKey(WXK_F5);
    ASSERT_TRUE(win::settleUntil([&] { return tips().empty() && passed > before; }));
    win::pressKey(WXK_ALT);
    win::pressKey('F');
    ASSERT_TRUE(win::settleUntil([&] { return files == 1; })) << "the File tab";
    frame->Destroy();
    win::settle(5);
}

// The standard commands take the icon theme's pictures; the others keep drawn initials.
TEST(RibbonWindow, StandardCommandsShowTheThemesPictures) {
    pui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    // The labels come as menus write them, with an ampersand, dots or a shortcut after a tab, and
    // the lookup has to see past these. An empty art means that the command has no stock picture.
    const struct {
        const char* label;
        std::string art;
    } cases[] = {{"&Open...", std::string(wxART_FILE_OPEN)},
                 {"Save As", std::string(wxART_FILE_SAVE_AS)},
                 {"Zoom In", "zoom-in"},
                 {"Zoom All", "zoom-fit-best"},
                 {"Undo\tCtrl+Z", std::string(wxART_UNDO)},
                 {"New Sheet", ""},
                 {"Redraw", std::string(wxART_REFRESH)},
                 {"Rotate", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(pui::stockArtOf(c.label), c.art) << c.label;
    // Where the theme has the picture it is what the button shows, not the drawn initials.
    const wxImage stock = pui::commandBitmap(57637, "Paste", 32).ConvertToImage();
    // The same command is asked for in the same size but with the fourth argument given, which
    // yields the drawn initials to compare with.
    const wxImage drawn = pui::commandBitmap(57637, "Paste", 32, 32).ConvertToImage();
    ASSERT_TRUE(stock.IsOk());
    EXPECT_EQ(stock.GetWidth(), 32);
    // Each pixel adds one when its red or green differs. More than 100 of the 1024 must differ, so
    // a few stray edge pixels do not pass for another picture.
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing +=
                stock.GetRed(x, y) != drawn.GetRed(x, y) || stock.GetGreen(x, y) != drawn.GetGreen(x, y);
    EXPECT_GT(differing, 100) << "the theme's picture, where it has one";
}

TEST(DockingLayout, PanesShowHideAndTheirLayoutComesBackUnlessItIsDamaged) {
    pui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    // The docking manages the work panel and not the frame itself, so the frame can hold the panel
    // in an ordinary sizer.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "docking", wxPoint(0, 0), wxSize(900, 640));
    auto* work = new wxPanel(frame);
    auto* centre = new wxPanel(work);
    // Each group has a name, an edge, a size and its panes. Pane 900 is closed by default, and its
    // group's 120 is deliberately less than the control added later needs.
    const std::vector<pui::DockGroupSpec> groups = {
        {"left", pui::DockEdge::Left, 220, {{32783, "Footprint Libraries"}, {216, "Display"}}},
        {"bottom", pui::DockEdge::Bottom, 160, {{585, "Layers"}, {584, "Parts"}, {716, "Errors"}}},
        {"right", pui::DockEdge::Right, 120, {{900, "Wide", false}}},
    };
    {
        // The inner scope ends the docking object before the frame is destroyed, while the windows
        // it manages still exist.
        pui::DockingLayout docking(work, centre, groups);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(work, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        win::settle();
        EXPECT_GT(docking.notebook("left")->GetSize().x, 150) << "the left group took its width";
        EXPECT_EQ(docking.notebook("bottom")->GetPageCount(), 3u);
        // A hidden pane leaves its notebook, so the bottom group goes from three pages to two.
        docking.show(584, false, false);
        EXPECT_FALSE(docking.shown(584));
        EXPECT_EQ(docking.notebook("bottom")->GetPageCount(), 2u);
        // With 584 hidden and 716 in front, the layout now differs from the default in two ways,
        // which the restore below can be checked against.
        docking.show(716, true, true);
        EXPECT_EQ(docking.front("bottom"), 716);
        // 32783 is above 32767, the top of the range the toolkit accepts for window ids.
        EXPECT_NE(docking.pane(32783), nullptr) << "ids beyond the toolkit's window ids";
        // A pane closed by default shows when asked, its group as wide as its controls need.
        EXPECT_FALSE(docking.shown(900));
        auto* wide = new wxPanel(docking.pane(900), wxID_ANY, wxDefaultPosition, wxSize(300, 50));
        // The minimum size is what the pane's sizer reports as needed.
        wide->SetMinSize(wxSize(300, 50));
        docking.pane(900)->GetSizer()->Add(wide);
        // Called once the control is in the pane's sizer, so that its 300 pixels count when the
        // group is shown.
        docking.fitted(900);
        docking.show(900, true, true);
        win::settle();
        EXPECT_GE(docking.notebook("right")->GetSize().x, 300) << "not narrower than the pane needs";
        docking.show(900, false, false);
        // The text records 584 hidden, 716 in front and 900 closed.
        const std::string kept = docking.save();

        // Opening 900 gives the reset something to undo; 584 is still hidden from before, so both
        // directions are covered.
        docking.show(900, true, false);
        docking.reset();
        EXPECT_TRUE(docking.shown(584));
        EXPECT_FALSE(docking.shown(900)) << "closed by default again";
        ASSERT_TRUE(docking.restore(kept)) << kept;
        EXPECT_FALSE(docking.shown(584));
        EXPECT_EQ(docking.front("bottom"), 716);

        // Damaged layouts give the default places.
        std::string hugeDock = kept;
        const size_t at = hugeDock.find("dock_size(");
        ASSERT_NE(at, std::string::npos);
        // The search for ")=" starts at the dock's entry, and 2 steps past it to the value. Three
        // digits are replaced, so an entry ending in ")=220" would become ")=999999" with the rest
        // of the text intact.
        hugeDock.replace(hugeDock.find(")=", at) + 2, 3, "999999");
        // In order: nothing at all, a wrong heading, an unknown group, an unknown pane, a pane
        // state of 7, the oversized dock, and a text cut off before its "aui " part.
        const std::string damaged[] = {"",
                                       "not ours",
                                       "tsn-docking 1\ngroup nowhere 1\n",
                                       "tsn-docking 1\ngroup bottom 716\npane 9999 1\n",
                                       "tsn-docking 1\ngroup bottom 716\npane 584 7\n",
                                       hugeDock,
                                       kept.substr(0, kept.find("aui "))};
        for (const std::string& d : damaged) {
            // Hiding 584 first makes the last check mean something: it can be visible again only
            // because the refused restore put the defaults back, not because nothing had changed.
            docking.show(584, false, false);
            EXPECT_FALSE(docking.restore(d)) << d.substr(0, 60);
            EXPECT_TRUE(docking.shown(584)) << "the default places";
        }
        // Replacing the frame's sizer deletes the old one, so the frame no longer lays out the
        // work panel while the docking object goes.
        frame->SetSizer(nullptr);
    }
    frame->Destroy();
    win::settle(5);
}

} // namespace
