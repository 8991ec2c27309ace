// Ulvic Setup Options: how the pages open from a design's viewer set-up and the checkpoint
// options, the rules between them, and what OK stores in the design and its next netlist.
#include "capture/sim_dialogs/setup_commands.h"
#include "capture/sim_dialogs/viewer_checkpoint.h"
#include "capture/sim_dialogs/viewer_dialogs.h"
#include "capture/sim_dialogs/viewer_sheet.h"

#include "capture/cfg_registry.h"
#include "capture/design_document.h"
#include "capture/schematic.h"
#include "platform/paths.h"

#include "scripted_dialogs.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture {
namespace {

namespace u = ulvsheet;

std::string shown(const dialog& d, int combo) {
    const int sel = d.listSelection(combo);
    return sel < 0 ? std::string("<none>") : d.listText(combo, sel);
}

struct ViewerSheet : ::testing::Test, test::scriptedDialogs {
    ViewerSheet() : scriptedDialogs(platform::MbResult::Ok) {}
    tsn::test::TempDir dir;
    void SetUp() override {
        tsn::test::writeFile(dir.path() / "NimbCapture.ini", "[ULVIC CHECKPOINT]\nAutoLoad=1\nPlotOption=2\n");
        cfgRegistry::global().load(platform::toStoredPath(dir.path() / "NimbCapture.ini").c_str(), "Brevane");
        forgetViewerCheckpointOptions();
    }
    void TearDown() override { forgetViewerCheckpointOptions(); }
};

TEST_F(ViewerSheet, PagesOpenFromTheSetupAndTheOptions) {
    const struct {
        const char* id;
        viewerSetup setup;
        viewerCheckpointOptions options;
        int runRadio;
        bool monitorEnabled, csdfEnabled, csdfChecked;
        int startupRadio;
        const char *voltages, *currents, *digital;
        bool digitalEnabled;
        int windowRadio;
        bool perWorkingEnabled;
    } cases[] = {
        // monitoring with the binary file: the CSDF box is unavailable
        {"monitor", {true, 0, 0x111110, -1, 0, 2, 1}, {1, 1}, u::monitor, true, false, false, u::allMarkers, "All",
         "All", "All", true, u::sameWindow, true},
        // monitoring is impossible with the text format: auto-run decides
        {"csdf", {true, 1, 0x222220, -1, 1, 3, 1}, {1, 3}, u::autoRun, false, true, true, u::restore,
         "All but Internal Subcircuits", "All but Internal Subcircuits", "All but Internal Subcircuits", true,
         u::windowPerSchematic, true},
        // an old design: legacy value 1 is every list at "All"
        {"legacy all", {true, 0, 0, 1, 0, 0, 0}, {0, 2}, u::noAutoRun, true, true, false, u::none, "All", "All",
         "All", true, u::windowPerSchematic, false},
        // the old "markers only": digital follows the voltages and is disabled, showing what it can
        {"legacy markers", {true, 0, 1, 0, 1, 1, 0}, {0, 1}, u::autoRun, true, true, false, u::selectedMarkers,
         "At Markers Only", "At Markers Only", "All", false, u::sameWindow, false},
        // a digital field of "At Markers Only" has no entry in its list: "All"
        {"digital markers", {true, 0, 0x40010, -1, 1, 2, 0}, {1, 2}, u::autoRun, true, true, false, u::allMarkers,
         "All", "All", "All", true, u::windowPerWorking, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CUlvSetupSheet sheet(c.setup, c.options);
        host.push([&](dialog& d) {
            EXPECT_TRUE(d.isButtonChecked(c.runRadio));
            EXPECT_EQ(d.isItemEnabled(u::monitor), c.monitorEnabled);
            EXPECT_EQ(d.isItemEnabled(u::csdf), c.csdfEnabled);
            EXPECT_EQ(d.isButtonChecked(u::csdf) != 0, c.csdfChecked);
            EXPECT_TRUE(d.isButtonChecked(c.startupRadio));
            EXPECT_EQ(shown(d, u::voltages), c.voltages);
            EXPECT_EQ(shown(d, u::currents), c.currents);
            EXPECT_EQ(shown(d, u::digital), c.digital);
            EXPECT_EQ(d.isItemEnabled(u::digital), c.digitalEnabled);
            EXPECT_EQ(d.listCount(u::power), 3);
            EXPECT_TRUE(d.isButtonChecked(c.windowRadio));
            EXPECT_EQ(d.isItemEnabled(u::windowPerWorking), c.perWorkingEnabled);
            d.command(dlgid::cancel);
        });
        EXPECT_EQ(sheet.run(), dlgid::cancel);
    }
}

TEST_F(ViewerSheet, ClicksKeepTheFormatAndTheModesConsistent) {
    viewerSetup setup{true, 0, 0x111110, -1, 0, 2, 1}; // monitoring
    CUlvSetupSheet sheet(setup, {0, 3});
    host.push([](dialog& d) {
        d.command(u::noAutoRun);
        EXPECT_TRUE(d.isItemEnabled(u::csdf));
        EXPECT_FALSE(d.isButtonChecked(u::csdf));
        d.checkButton(u::csdf, 1);
        d.command(u::csdf);
        EXPECT_FALSE(d.isItemEnabled(u::monitor)) << "the text format cannot be monitored";
        d.listSelect(u::voltages, d.selectListString(u::voltages, "At Markers Only"));
        d.command(u::voltages, notifycode::selectionChange);
        EXPECT_FALSE(d.isItemEnabled(u::digital));
        d.listSelect(u::voltages, d.selectListString(u::voltages, "None"));
        d.command(u::voltages, notifycode::selectionChange);
        EXPECT_TRUE(d.isItemEnabled(u::digital));
        EXPECT_EQ(shown(d, u::digital), "All");
        d.listSelect(u::noise, d.selectListString(u::noise, "None"));
        d.command(u::noise, notifycode::selectionChange);
        d.checkButton(u::autoLoad, 1);
        d.command(u::autoLoad);
        d.command(u::windowPerWorking);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(sheet.run(), dlgid::ok);
    const viewerSetup edited = sheet.edited();
    EXPECT_EQ(edited.csdf, 1);
    EXPECT_EQ(edited.monitor, 0);
    EXPECT_EQ(edited.autoRun, 0);
    EXPECT_EQ(edited.collectionMask, 0x811180) << std::hex << edited.collectionMask;
    EXPECT_EQ(edited.legacyCollection, -1);
    EXPECT_EQ(sheet.checkpoint(), (viewerCheckpointOptions{1, 2}));
}

// Analysis > Ulvic Setup on a design: OK without a change stores nothing; a change is in the
// design's section (converted, legacy -1) and in the next netlist's data-collection command, and
// the checkpoint options are written to the configuration file.
TEST_F(ViewerSheet, TheCommandStoresOnlyChangesInTheDesignAndTheOptions) {
    for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/analog" / f, dir.path() / f);
    schematic design;
    ASSERT_EQ(design.load((dir.path() / "analog.sch").string().c_str()), 0);
    const std::vector<std::string> before = designData(design).analysis.lines();
    const std::string iniBefore = tsn::test::readFile(dir.path() / "NimbCapture.ini");

    host.push([](dialog& d) { d.command(dlgid::ok); });
    EXPECT_EQ(viewerSetupCommand(design), 0);
    EXPECT_EQ(designData(design).analysis.lines(), before);
    EXPECT_EQ(design.isModified(), 0);
    EXPECT_EQ(tsn::test::readFile(dir.path() / "NimbCapture.ini"), iniBefore);

    host.push([](dialog& d) {
        d.listSelect(u::currents, d.selectListString(u::currents, "None"));
        d.command(u::currents, notifycode::selectionChange);
        d.command(u::none);
        d.command(u::sameWindow);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(viewerSetupCommand(design), 0);
    EXPECT_EQ(design.isModified(), 1);
    analysisSet set;
    set.readLines(designData(design).analysis.lines(), nullptr);
    EXPECT_EQ(set.viewer.legacyCollection, -1);
    EXPECT_EQ(set.viewer.startupDisplay, 0);
    EXPECT_EQ(set.viewer.collectionMask & 0xF00, 0x800);
    EXPECT_EQ(set.dataCollectionCommand().find("I("), std::string::npos) << set.dataCollectionCommand();
    EXPECT_NE(set.dataCollectionCommand().find("V("), std::string::npos) << set.dataCollectionCommand();
    forgetViewerCheckpointOptions();
    EXPECT_EQ(getViewerCheckpointOptions().plotOption, 1);
}

// Help on the sheet asks the program's help for the sheet's context (7427) and leaves the sheet
// open; without help to show, the designer is told.
TEST_F(ViewerSheet, HelpAsksForTheSheetsContext) {
    for (const bool withViewer : {true, false}) {
        SCOPED_TRACE(withViewer ? "with help" : "without help");
        std::vector<int> topics;
        if (withViewer)
            setHelpViewer([&](int topic) { topics.push_back(topic); });
        boxes.clear();
        bool stayedOpen = false;
        host.push([&](dialog& d) {
            EXPECT_TRUE(d.isItemEnabled(u::help));
            d.command(u::help);
            stayedOpen = !d.ended();
            d.command(dlgid::cancel);
        });
        CUlvSetupSheet sheet(viewerSetup{}, getViewerCheckpointOptions());
        EXPECT_EQ(sheet.run(), dlgid::cancel);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(topics, withViewer ? std::vector<int>{7427} : std::vector<int>{});
        EXPECT_EQ(boxes, withViewer ? std::vector<std::string>{}
                                    : std::vector<std::string>{"No help is available."});
        setHelpViewer(nullptr);
    }
}

// The hub's one-page Ulvic dialog over a mask the sheet made per category: a uniform one shows
// its radio, a mixed one none; OK without a choice keeps the categories.
TEST_F(ViewerSheet, TheOnePageDialogKeepsAMaskPerCategory) {
    const struct {
        int mask;
        int radio; // 0: none checked
    } cases[] = {{0x111110, 102}, {0x222220, 103}, {0x444440, 101}, {0x888880, 104}, {0x811180, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        viewerSetup setup{true, 0, c.mask, -1, 1, 2, 0};
        const viewerSetup before = setup;
        mgrUlvic dlg(setup);
        int checked = 0;
        host.push([&](dialog& d) {
            for (int r = 101; r <= 104; ++r)
                if (d.isButtonChecked(r))
                    checked = r;
            d.command(dlgid::ok);
        });
        dlg.run();
        EXPECT_EQ(checked, c.radio);
        EXPECT_EQ(setup, before) << "OK without a change";
    }
}

} // namespace
} // namespace capture
