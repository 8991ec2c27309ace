// The tool table over the configuration file: entries read from "Brevane INTERFACES" in the
// file's order, the built-in formats after them, lookup ignoring case, and at shutdown only
// the changed entries of kinds the configuration keeps written back.
#include "capture/dialogs/dialog.h"
#include "capture/eco/eco_dialogs.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/tool_table.h"
#include "capture/shell/xilinx_settings.h"

#include "capture/cfg_keys.h"
#include "capture/ini_path.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// A configuration file of the test's own; boxes are answered as a run without a user would.
struct ToolTable : ::testing::Test {
    tsn::test::TempDir dir;
    std::filesystem::path ini = dir.path() / "capture.ini";
    platform::MessageBoxSink oldSink = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    ~ToolTable() override { platform::setMessageBoxSink(oldSink); }
    int startWith(const std::string& text) {
        tsn::test::writeFile(ini, text);
        return coreStartup(ini.string());
    }
};

TEST_F(ToolTable, ReadsTheConfigurationAndWritesBackWhatChanged) {
    const std::string text = "[Brevane INTERFACES]\nMYPCB=EXT:.net ECOEXT:.eco REFPINSEP:2\n"
                             "OTHER=PAREX:x REFPINSEP:9 RDBEXT:.rdb BOGUS:1 EXT:.o\n";
    ASSERT_EQ(startWith(text), 1);
    toolDescArray* table = toolTable();
    ASSERT_NE(table, nullptr);
    std::vector<std::string> names;
    for (const auto& e : table->entries())
        names.push_back(*e->name);
    EXPECT_EQ(names, (std::vector<std::string>{"MYPCB", "OTHER", "TORVY", "ZUDUZI", "XILINX", "KESTRIN"}));

    translatorDef* mine = table->find("mypcb");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(*mine->ext, ".net");
    EXPECT_EQ(*mine->ecoExt, ".eco");
    EXPECT_STREQ(mine->refPinSep, "-");
    EXPECT_EQ(mine->kind, 3);
    EXPECT_EQ(mine->changed, 0);
    EXPECT_EQ(table->find("OTHER")->refPinSep, nullptr) << "an index outside the list selects none";
    EXPECT_EQ(table->find("OTHER")->formatText(), "EXT:.o PAREX:x RDBEXT:.rdb ");

    translatorDef* simulator = table->find("zuduzi");
    ASSERT_NE(simulator, nullptr);
    EXPECT_EQ(simulator->kind, 1);
    EXPECT_STREQ(simulator->fileExts[0], ".net");
    EXPECT_EQ(table->find("torvy")->formatText(), "EXT:.asc ECOEXT:.swp ");
    EXPECT_EQ(table->find("nothing"), nullptr);

    mine->setExt(".NET"); // the same ignoring case: unchanged
    EXPECT_EQ(mine->changed, 0);
    mine->setExt(".pcb");
    coreShutdown();
    EXPECT_EQ(toolTable(), nullptr);

    const std::string written = tsn::test::readFile(ini);
    EXPECT_NE(written.find("OTHER=PAREX:x REFPINSEP:9"), std::string::npos)
        << "unchanged entries stay as written";
    for (const char* builtIn : {"ZUDUZI=", "XILINX=", "KESTRIN="})
        EXPECT_EQ(written.find(builtIn), std::string::npos) << builtIn;

    // Read back, the written entries carry the same items, each followed by one blank.
    ASSERT_EQ(coreStartup(ini.string()), 1);
    EXPECT_EQ(toolTable()->find("MYPCB")->formatText(), "EXT:.pcb ECOEXT:.eco REFPINSEP:2 ");
    EXPECT_EQ(toolTable()->find("TORVY")->formatText(), "EXT:.asc ECOEXT:.swp ");
    EXPECT_EQ(toolTable()->entries().size(), 7u) << "TORVY read from the file, then built in again";
    coreShutdown();
}

// A changed record is written whole, however long its map file paths: the value was cut to a
// hundred characters, and the map files at its end were lost on the next start.
TEST_F(ToolTable, AChangedRecordWithLongMapFilesIsWrittenWhole) {
    const std::string maps = "MAPFILE:/home/designer/projects/amplifier/layout/footprints.map "
                             "MAPFILE1:/home/designer/projects/amplifier/layout/names.map "
                             "MAPFILE2:/home/designer/projects/amplifier/layout/pins.map ";
    ASSERT_EQ(startWith("[Brevane INTERFACES]\nMYPCB=EXT:.net " + maps + "REFPINSEP:1\n"), 1);
    translatorDef* mine = toolTable()->find("MYPCB");
    ASSERT_NE(mine, nullptr);
    mine->setExt(".pcb");
    coreShutdown();
    ASSERT_EQ(coreStartup(ini.string()), 1);
    mine = toolTable()->find("MYPCB");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->formatText(), "EXT:.pcb " + maps + "REFPINSEP:1 ");
    ASSERT_NE(mine->mapFile(2), nullptr);
    EXPECT_STREQ(mine->mapFile(2), "/home/designer/projects/amplifier/layout/pins.map");
    coreShutdown();
}

TEST_F(ToolTable, WithoutASectionOnlyTheBuiltInFormats) {
    const std::string text = "[Brevane]\nGRIDON=1\n";
    ASSERT_EQ(startWith(text), 1);
    EXPECT_EQ(toolTable()->entries().size(), 4u);
    ASSERT_NE(fpgaToolSettings(), nullptr);
    EXPECT_EQ(fpgaToolSettings()->designManagerCommand(), "dsgnmgr ");
    EXPECT_EQ(fpgaToolSettings()->mergeCommand(), "xnfmerge ");
    std::vector<std::string> libraries;
    EXPECT_EQ(fpgaToolSettings()->valuesOf("XC4000", libraries), familyNotConfigured);
    coreShutdown();
}

// The FPGA settings come and go with the tool table: families in the file's order, their
// libraries split at ';', the two command lines apart.
TEST_F(ToolTable, FpgaSettingsAreReadWithTheTable) {
    const std::string text = "[XILINX]\nXC4000=xc4000.slb;macros.slb\nCMDLINE=dm -x \n"
                             "XC3000=xc3000.slb\n";
    EXPECT_EQ(fpgaToolSettings(), nullptr);
    ASSERT_EQ(startWith(text), 1);
    const xilinxSettings* settings = fpgaToolSettings();
    ASSERT_NE(settings, nullptr);
    std::vector<std::string> families;
    EXPECT_EQ(settings->copyEntries(families), 2);
    EXPECT_EQ(families, (std::vector<std::string>{"XC4000", "XC3000"}));
    EXPECT_TRUE(settings->hasKey("xc3000"));
    EXPECT_FALSE(settings->hasKey("CMDLINE"));
    EXPECT_FALSE(settings->hasKey(nullptr));
    std::vector<std::string> libraries{"kept"};
    EXPECT_EQ(settings->valuesOf("xc4000", libraries), 0);
    EXPECT_EQ(libraries, (std::vector<std::string>{"kept", "xc4000.slb", "macros.slb"}));
    EXPECT_EQ(settings->valuesOf("XC9500", libraries), familyNotConfigured);
    EXPECT_EQ(settings->valuesOf(nullptr, libraries), 0);
    EXPECT_EQ(libraries.size(), 3u);
    EXPECT_EQ(settings->designManagerCommand().rfind("dm -x", 0), 0u);
    EXPECT_EQ(settings->mergeCommand(), "xnfmerge ");
    coreShutdown();
    EXPECT_EQ(fpgaToolSettings(), nullptr);
}

// The Back Annotate command offers the configured layout formats that have a change file, the
// built-in one among them once, also when the settings keep it too (it is written back at every
// shutdown); a format without a change-file extension is not offered.
TEST_F(ToolTable, BackAnnotateOffersTheConfiguredLayoutFormats) {
    tsn::test::writeFile(ini, "[Brevane INTERFACES]\nMYPCB=EXT:.net ECOEXT:.chg\nOTHER=EXT:.o\n"
                              "TORVY=EXT:.asc ECOEXT:.swp\n");
    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    {
        CVschedApp app;
        ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
        ASSERT_EQ(app.documents().size(), 1u);
        dialogs.push([](dialog& d) {
            EXPECT_EQ(d.controls().at(ecodlg::formatCombo).items,
                      (std::vector<std::string>{"MYPCB", "TORVY"}));
            EXPECT_EQ(d.listSelection(ecodlg::formatCombo), 0);
            EXPECT_NE(d.getItemText(ecodlg::pathEdit).find(".chg"), std::string::npos);
            d.command(dlgid::cancel);
        });
        EXPECT_EQ(app.backAnnotate(*app.documents()[0], "", "mypcb"), 2007);
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Back Annotate"});
        app.ExitInstance();
    }
    setDialogHost(old);
}

// Back Annotate from its dialog: the windows on the design drop their selections before the
// run and show the design after it, through the program's host; a run that fails says which
// file it read, the one chosen in the dialog.
TEST_F(ToolTable, BackAnnotateFromItsDialogTellsTheWindowsAndNamesTheFileItRead) {
    struct windowsHost : appHost {
        void openWindow(CVschedDoc&) override {}
        void closeWindows(CVschedDoc&) override {}
        void activateWindow(CVschedDoc&) override {}
        void clearSelections(CVschedDoc&) override { calls.push_back("clear selections"); }
        void designChanged(CVschedDoc&) override { calls.push_back("design changed"); }
        std::vector<std::string> calls;
    } host;
    tsn::test::writeFile(ini, "");
    const std::filesystem::path swap = dir.path() / "board.swp";
    tsn::test::writeFile(swap, ".Section2 GateAndPinSwap\nChangeRef\tQ9\tQ10\n");
    std::vector<std::string> boxes;
    const platform::MessageBoxSink was = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    {
        CVschedApp app(&host);
        ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
        ASSERT_EQ(app.documents().size(), 1u);
        dialogs.push([&](dialog& d) {
            d.setItemText(ecodlg::pathEdit, swap.string());
            d.command(dlgid::ok);
        });
        const int result = app.backAnnotate(*app.documents()[0], "", "TORVY");
        EXPECT_NE(result, 0) << "Q9 is in no cross-reference";
        EXPECT_EQ(host.calls, (std::vector<std::string>{"clear selections", "design changed"}));
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().rfind("Back annotation from " + swap.string() + ": ", 0), 0u) << boxes.back();
        app.ExitInstance();
    }
    setDialogHost(old);
    platform::setMessageBoxSink(was);
}

// What the shipped settings name exists: the layout format and every configured interface are
// formats with a writer, and each writes its netlist of the example beside it.
TEST_F(ToolTable, TheShippedSettingsNameFormatsTheSuiteWrites) {
    ASSERT_EQ(startWith(tsn::test::readFile(defaultIniNativePath())), 1);
    toolDescArray* table = toolTable();
    ASSERT_NE(table, nullptr);
    const translatorDef* layout = table->find(cfg::LAYOUTFORMAT.value);
    ASSERT_NE(layout, nullptr) << cfg::LAYOUTFORMAT.value;
    std::vector<const translatorDef*> formats{layout};
    for (const auto& e : table->entries())
        if (e->kind == 3 && e.get() != layout)
            formats.push_back(e.get());
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    CVschedDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument((dir.path() / "preamp.sch").string()));
    for (const translatorDef* def : formats) {
        SCOPED_TRACE(*def->name);
        ASSERT_TRUE(def->ext && !def->ext->empty());
        EXPECT_FALSE(netlistWriterTable::layoutFormatOf(*def->name).empty());
        netlistRequest request{.def = def};
        const int status = doc.getSchematic()->writeNetlist(request);
        EXPECT_TRUE(status == 0 || status == 2453) << status;
        const std::filesystem::path written = dir.path() / ("preamp" + *def->ext);
        EXPECT_GT(std::filesystem::exists(written) ? std::filesystem::file_size(written) : 0u, 0u) << written;
    }
    doc.OnCloseDocument();
    coreShutdown();
}

} // namespace
} // namespace capture
