// The frame's commands as data: every row of the command table has a runner and is reached by
// the ribbon, the backstage or a key; the ribbon's own commands are rows or the frame's; the
// backstage's maintenance entries; the customise sheet's groups; the order of Next Pane; the
// Page Setup form over the printing items.
#include "capture/app_options/printer_settings.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <tsn_test/support.h>
#include "capture/shell/page_setup.h"
#include "capture/shell/pane_layout.h"
#include "capture/shell/quick_access.h"
#include "capture/shell/ribbon.h"
#include "capture/shell/view_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace capture {
namespace {

TEST(FrameCommands, EveryRowHasARunnerAndIsReachedByTheRibbonTheBackstageOrAKey) {
    std::set<int> reached;
    for (int id : ribbonCommandIds(true))
        reached.insert(id);
    for (const viewAccelerator& a : viewAccelerators())
        reached.insert(a.command);
    // Reached otherwise: the status bar's boxes and buttons, the context menus' Edit Part and
    // Properties, the window's own Update; Import waits for a converter that is not shipped,
    // and View Messages does nothing in a schematic window.
    const std::set<int> elsewhere = {33136, 33138, 33139, 33140, 33205, 33193, 33008,
                                     5652,  57610, 33073, 4114,  4107};
    for (const viewCommand& c : viewCommandTable()) {
        EXPECT_NE(c.runner, commandRunner::none) << c.id << " " << c.text;
        if (!elsewhere.count(c.id)) {
            EXPECT_TRUE(reached.count(c.id)) << c.id << " " << c.text << " is reached by nothing";
        }
    }
    // The ribbon names nothing that no one runs: rows of the table, or the frame's own.
    const std::set<int> framesOwn = {cmd::help,
                                     cmd::lookBlue,
                                     cmd::lookSilver,
                                     cmd::lookBlack,
                                     cmd::resetPanes,
                                     cmd::messageLogPane,
                                     4878,
                                     33098,
                                     33099,
                                     33100,
                                     33081,
                                     33090,
                                     33110,
                                     33111,
                                     33114,
                                     33149,
                                     33201,
                                     57650,
                                     57651,
                                     57652,
                                     57665,
                                     57607,
                                     33204,
                                     5388,
                                     cmd::moreEditing,
                                     cmd::moreSheet,
                                     cmd::moreOptions,
                                     cmd::moreLayout,
                                     cmd::moreLibrary,
                                     cmd::moreFpga};
    std::set<int> partEditor;
    for (const ribbonPanel& p : ribbonCategories()[ribboncat::partEditor].panels)
        for (const ribbonElement& e : p.elements) {
            partEditor.insert(e.id);
            for (const ribbonMenuEntry& m : e.menu)
                partEditor.insert(m.id);
        }
    for (int id : ribbonCommandIds(true))
        if (!partEditor.count(id) && !framesOwn.count(id)) {
            EXPECT_NE(findViewCommand(id), nullptr) << id << " " << ribbonTextOf(id);
        }
}

TEST(FrameCommands, TheBackstageAndTheCustomiseSheet) {
    const auto ids = [](bool maintenance) {
        std::vector<int> out;
        for (const backstageEntry& e : backstageEntries(maintenance))
            out.push_back(e.id);
        return out;
    };
    EXPECT_EQ(ids(false), (std::vector<int>{57603, 57604, 4097, 4098, 57602, 57605, 57607, 0, 0, 57665}));
    EXPECT_EQ(ids(true), (std::vector<int>{57603, 57604, 4097, 4098, 57602, 57605, 57607, 0, 0, 33200, 33202,
                                           33203, 57665}))
        << "the maintenance commands between the Help page and Exit";
    const std::vector<commandGroup> groups = customiseGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].ids, (std::vector<int>{4098, 57603, 57643}));
    EXPECT_EQ(groups[1].title, "Commands not in the Ribbon");
    EXPECT_EQ(groups[1].ids, (std::vector<int>{33150, 33092, 33151, 33168, 33169}))
        << "the five pane commands";
    EXPECT_EQ(splitRibbonLabel("Paste\nv").keyTip, "v");
    EXPECT_EQ(splitRibbonLabel("Next Sheet").text, "Next Sheet");
    EXPECT_EQ(ribbonTextOf(33092), "Display");
}

TEST(FramePanes, NextPaneGoesRoundTheShownPanesAndTheDocuments) {
    const std::vector<int> all = paneOrder();
    const std::vector<int> some = {paneid::navigation, paneid::messages};
    const struct {
        int from;
        bool forward;
        const std::vector<int>& shown;
        int to;
    } cases[] = {
        {0, true, all, paneid::parts},
        {paneid::parts, true, all, paneid::navigation},
        {paneid::messageLog, true, all, 0},
        {0, false, all, paneid::messageLog},
        {0, true, some, paneid::navigation},
        {paneid::navigation, true, some, paneid::messages},
        {paneid::navigation, false, some, 0},
        {paneid::parts, true, some, paneid::navigation}, // from a pane closed meanwhile
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextPane(c.from, c.forward, c.shown), c.to) << c.from << (c.forward ? " forward" : " back");
    EXPECT_EQ(nextPane(0, true, {}), 0) << "no pane: the documents keep the focus";
    for (int command : {33092, 33150, 33151, 33168, 33169})
        EXPECT_NE(paneOfCommand(command), nullptr) << command;
    EXPECT_EQ(paneNamed("parts")->command, 33169);
    EXPECT_EQ(paneNamed("extra"), nullptr);
}

TEST(PageSetup, MarginsInThePagesUnitAndTheOrientation) {
    const auto clear = [] {
        for (cfgstr* item : {&cfg::prtmargleft, &cfg::prtmargtop, &cfg::prtmargright, &cfg::prtmargbottom})
            item->set("");
        cfg::prtorient.setValue(1);
    };
    clear();
    pageSetupForm metric = pageSetupFromSettings('m');
    EXPECT_EQ(metric.factor, 100);
    EXPECT_EQ(metric.margins, (std::array<int, 4>{1500, 1500, 1500, 1500})) << "15 mm by default";
    EXPECT_TRUE(metric.landscape);
    storePageSetup(metric);
    EXPECT_STREQ(cfg::prtmargleft.c_str(), "15.000") << "OK without a change writes the defaults";
    pageSetupForm inch = pageSetupFromSettings('i');
    EXPECT_EQ(inch.margins[0], 15000) << "the stored 15.000 read on an inch page";

    clear();
    cfg::prtmargtop.set("0.25");
    cfg::prtmargright.set("x1");  // unreadable: the default
    cfg::prtmargbottom.set("-2"); // negative: the default
    inch = pageSetupFromSettings('i');
    EXPECT_EQ(inch.margins, (std::array<int, 4>{500, 250, 500, 500}));
    EXPECT_NEAR(inch.millimetres(1), 6.35, 1e-9);
    inch.margins[0] = 1000; // an inch
    inch.landscape = false;
    // The paper and the orientation are the printer's too (a settings file of the test's own).
    const tsn::test::TempDir dir("page-setup-");
    const std::string settingsWere = cfgRegistry::global().filePath();
    cfgRegistry::global().load(platform::toStoredPath(dir.path() / "NimbCapture.ini").c_str(), "Brevane");
    printSettings printer;
    printer.landscape = true;
    ASSERT_TRUE(printer.save());
    inch.paper = "A3";
    storePageSetup(inch);
    EXPECT_STREQ(cfg::prtmargleft.c_str(), "1.000");
    EXPECT_STREQ(cfg::prtmargtop.c_str(), "0.250");
    EXPECT_EQ(cfg::prtorient.value, 2);
    const printSettings pages = printSettings::forPages('i');
    EXPECT_EQ(pages.paper, "A3");
    EXPECT_FALSE(pages.landscape);
    EXPECT_EQ(pageSetupFromSettings('i').paper, "A3");
    EXPECT_NEAR(pages.pageMarginMm(0), 25.4, 1e-9);
    EXPECT_NEAR(pages.pageMarginMm(1), 6.35, 1e-9);
    EXPECT_NEAR(pages.pageMarginMm(2), 12.7, 1e-9) << "the default half inch";
    cfg::prtmargright.set("");
    EXPECT_NEAR(printSettings::forPages('m').pageMarginMm(2), 15, 1e-9) << "the default on a metric page";
    if (settingsWere.empty())
        cfgRegistry::global().init();
    else
        cfgRegistry::global().load(settingsWere.c_str(), "Brevane");
    clear();
}

// The Page Setup dialog shows the form's paper, orientation and margins in the page's unit; OK
// refuses a margin that is no number of 0 or more and margins that leave nothing of the sheet,
// keeping the dialog up, and takes what was typed (a decimal comma too); Cancel changes nothing.
TEST(PageSetup, TheDialogShowsAndTakesTheMarginsAndRefusesWhatCannotPrint) {
    std::vector<std::string> boxes;
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    scriptedDialogHost host;
    dialogHost* hostWas = setDialogHost(&host);
    pageSetupForm form;
    form.margins = {500, 250, 500, 500};
    form.paper = "Letter";
    form.landscape = true;
    host.push([](dialog& d) {
        using namespace pagesetupid;
        EXPECT_EQ(d.getItemText(left), "0.500");
        EXPECT_EQ(d.getItemText(top), "0.250");
        EXPECT_EQ(d.getItemText(unitLabel + 3), "in");
        EXPECT_EQ(d.isButtonChecked(landscape), 1);
        EXPECT_EQ(d.listSelection(paper), 0) << "Letter";
        struct refused {
            const char* left;
            const char* right;
            const char* said;
        };
        // A Letter sheet lies 11 inches across in landscape.
        for (const refused& r :
             {refused{"x", "0.5", "A margin is a number"}, refused{"-1", "0.5", "A margin is a number"},
              refused{"", "0.5", "A margin is a number"},
              refused{"6", "5", "leave nothing of the Letter sheet"}}) {
            d.setItemText(left, r.left);
            d.setItemText(right, r.right);
            d.command(dlgid::ok);
            EXPECT_FALSE(d.ended()) << r.left << " " << r.right;
        }
        d.setItemText(left, " 2 ");
        d.setItemText(right, "1,5");
        d.checkButton(landscape, 0);
        d.checkButton(portrait, 1);
        d.listSelect(paper, 3); // A4
        d.command(dlgid::ok);
        EXPECT_TRUE(d.ended());
    });
    ASSERT_EQ(mgrPageSetup(form).run(), dlgid::ok);
    ASSERT_EQ(boxes.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(boxes[i].find("A margin is a number of 0 or more, in inches."), std::string::npos)
            << boxes[i];
    EXPECT_NE(boxes[3].find("leave nothing of the Letter sheet"), std::string::npos) << boxes[3];
    EXPECT_EQ(form.margins, (std::array<int, 4>{2000, 250, 1500, 500}));
    EXPECT_FALSE(form.landscape);
    EXPECT_EQ(form.paper, "A4");

    host.push([](dialog& d) {
        d.setItemText(pagesetupid::left, "3");
        d.command(dlgid::cancel);
    });
    EXPECT_NE(mgrPageSetup(form).run(), dlgid::ok);
    EXPECT_EQ(form.margins[0], 2000) << "Cancel changes nothing";

    // A metric page shows millimetres.
    pageSetupForm metric;
    metric.inches = false;
    metric.factor = 100;
    metric.margins = {1500, 1500, 1500, 1500};
    host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(pagesetupid::top), "15.00");
        EXPECT_EQ(d.getItemText(pagesetupid::unitLabel), "mm");
        d.setItemText(pagesetupid::top, "20.5");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(mgrPageSetup(metric).run(), dlgid::ok);
    EXPECT_EQ(metric.margins[1], 2050);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Page Setup", "Page Setup", "Page Setup"}));
    setDialogHost(hostWas);
    platform::setMessageBoxSink(sinkWas);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The customise sheet: a command of the chosen group goes on the bar once, moves and comes off;
// Reset gives the defaults; what the sheet refuses leaves the bar as it was.
TEST(QuickAccessSheet, AddsMovesRemovesAndResetsTheBarsCommands) {
    quickAccessSheet sheet(quickAccessDefaults());
    EXPECT_FALSE(sheet.add(33092)) << "Display is not a popular command";
    sheet.chooseGroup(1);
    EXPECT_EQ(sheet.offered(), (std::vector<int>{33150, 33092, 33151, 33168, 33169}));
    EXPECT_EQ(sheet.label(33092), "Display");
    EXPECT_TRUE(sheet.add(33092));
    EXPECT_FALSE(sheet.add(33092)) << "once";
    EXPECT_TRUE(sheet.moveUp(3));
    EXPECT_EQ(sheet.bar(), (std::vector<int>{4098, 57603, 33092, 57643}));
    EXPECT_FALSE(sheet.moveUp(0));
    EXPECT_FALSE(sheet.moveDown(3));
    EXPECT_FALSE(sheet.remove(4));
    EXPECT_FALSE(sheet.remove(-1));
    EXPECT_TRUE(sheet.remove(0));
    EXPECT_EQ(sheet.bar(), (std::vector<int>{57603, 33092, 57643}));
    sheet.chooseGroup(7); // no such group: the choice stays
    EXPECT_EQ(sheet.group(), 1);
    sheet.chooseGroup(2);
    for (const int id : sheet.offered())
        (void)sheet.add(id);
    EXPECT_EQ(sheet.bar().size(), maxQuickAccess) << "the bar holds at most its maximum";
    sheet.reset();
    EXPECT_EQ(sheet.bar(), quickAccessDefaults());
}

TEST(QuickAccessSheet, TheKeptBarReadsBackAndADamagedLineGivesNothing) {
    EXPECT_EQ(quickAccessText({4098, 33092}), "4098,33092");
    const struct {
        const char* text;
        std::optional<std::vector<int>> bar;
    } cases[] = {
        {"4098,33092", std::vector<int>{4098, 33092}},
        {"", std::vector<int>{}},                                 // an empty bar is a choice
        {"4098,99999,4098,33169", std::vector<int>{4098, 33169}}, // unknown and repeated passed over
        {"4098,,57603", std::nullopt},
        {"4098;57603", std::nullopt},
        {"Open", std::nullopt},
        {"4098,", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quickAccessFromText(c.text), c.bar) << c.text;
}

} // namespace
} // namespace capture
