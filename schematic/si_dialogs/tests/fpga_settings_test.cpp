// FPGA Settings: what the record opens with, what is enabled, and what OK takes.
#include "capture/si_dialogs/fpga_settings.h"

#include "capture/design_document.h"
#include "capture/schematic.h"
#include "capture/zpath.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include <tsn_test/support.h>

#include "example_design.h"

#include "dialog_scope.h"

#include <gtest/gtest.h>

#include <strings.h>

namespace capture {
namespace {

using fpgaScope = test::dialogScope;

const std::vector<std::string> families{"XC3000", "XC4000"};

TEST(FpgaSettings, TheRecordDecidesWhatOpensEnabledAndSelected) {
    struct row {
        const char* id;
        fpgaSettings record;
        bool implemented;
        std::vector<std::string> familyItems;
        std::string family;
        bool fileOn;
    };
    const row rows[] = {
        {"no target", {"", "", 1, "", ""}, false, {"XC3000", "XC4000"}, "XC3000", false},
        {"known family", {"XILINX", "xc4000", 2, "", ""}, true, {"XC3000", "XC4000"}, "XC4000", false},
        {"unknown family added first",
         {"XILINX", "XC9500", 3, "a.xtf", ""},
         true,
         {"XC9500", "XC3000", "XC4000"},
         "XC9500",
         true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.id);
        fpgaScope scope;
        fpgaSettings record = c.record;
        mgrFPGASettings dlg(record, families);
        scope.host.push([&](dialog& d) {
            EXPECT_EQ(d.isButtonChecked(fpgaid::implemented), c.implemented ? 1 : 0);
            for (int id :
                 {fpgaid::target, fpgaid::family, fpgaid::functional, fpgaid::timing, fpgaid::userFile})
                EXPECT_EQ(d.isItemEnabled(id), c.implemented) << id;
            EXPECT_EQ(d.isItemEnabled(fpgaid::fileName), c.fileOn);
            EXPECT_EQ(d.isItemEnabled(fpgaid::browse), c.fileOn);
            EXPECT_EQ(d.controls().at(fpgaid::family).items, c.familyItems);
            EXPECT_EQ(d.controls().at(fpgaid::family).text, c.family);
        });
        dlg.run();
    }
}

TEST(FpgaSettings, OkTakesTheChoiceAndAUserFileNeedsAName) {
    fpgaScope scope;
    // Unchecking the implementation empties target and family but keeps mode and file.
    fpgaSettings record{"XILINX", "XC4000", 3, "old.xtf", "/d/design.sch"};
    scope.host.push([](dialog& d) {
        d.checkButton(fpgaid::implemented, 0);
        d.command(fpgaid::implemented);
        d.command(dlgid::ok);
    });
    mgrFPGASettings off(record, families);
    ASSERT_EQ(off.run(), dlgid::ok);
    EXPECT_EQ(record.target, "");
    EXPECT_EQ(record.family, "");
    EXPECT_EQ(record.mode, 3);
    EXPECT_EQ(record.netlistFile, "old.xtf");

    // A user file without a name keeps the dialog open; a name lets it close.
    fpgaSettings other{"XILINX", "XC3000", 1, "", ""};
    bool stayed = false;
    scope.host.push([&](dialog& d) {
        d.command(fpgaid::userFile);
        EXPECT_TRUE(d.isItemEnabled(fpgaid::fileName));
        d.command(dlgid::ok);
        stayed = !d.ended();
        d.setItemText(fpgaid::fileName, "/d/top.xtf");
        d.command(dlgid::ok);
    });
    mgrFPGASettings file(other, families);
    ASSERT_EQ(file.run(), dlgid::ok);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(scope.boxes.size(), 1u);
    EXPECT_EQ(other.mode, 3);
    EXPECT_EQ(other.netlistFile, "/d/top.xtf");
    EXPECT_EQ(other.target, "XILINX");
}

TEST(FpgaSettings, PathsShowAndAreStoredWithThisSystemsSeparator) {
    // Designs of older versions hold their paths with backslashes.
    fpgaScope scope;
    const struct {
        const char* owner;
        const char* file;
        const char* ownerShown;
        const char* fileShown;
    } cases[] = {
        {"\\d\\fpga\\design.sch", "..\\xnf\\top.xnf", "/d/fpga/design.sch", "../xnf/top.xnf"},
        {"/d/fpga/design.sch", "/d/xnf/top.xnf", "/d/fpga/design.sch", "/d/xnf/top.xnf"},
        {"\\projects\\board\\fpga\\design.sch", "xnf\\top.xnf", "/.../fpga/design.sch", "xnf/top.xnf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        fpgaSettings record{"XILINX", "XC4000", 3, c.file, c.owner};
        std::string owner, file;
        scope.host.push([&](dialog& d) {
            owner = d.controls().at(fpgaid::path).text;
            file = d.getItemText(fpgaid::fileName);
            d.command(dlgid::ok);
        });
        mgrFPGASettings dlg(record, families);
        ASSERT_EQ(dlg.run(), dlgid::ok);
        EXPECT_EQ(owner, c.ownerShown);
        EXPECT_EQ(file, c.fileShown);
        EXPECT_EQ(record.netlistFile, c.fileShown) << "stored as shown";
    }
    // A name typed or chosen with backslashes is stored with the separator too.
    fpgaSettings typed{"XILINX", "XC4000", 1, "", ""};
    scope.host.push([](dialog& d) {
        d.command(fpgaid::userFile);
        d.setItemText(fpgaid::fileName, "sim\\top.xnf");
        d.command(dlgid::ok);
    });
    mgrFPGASettings dlg(typed, families);
    ASSERT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(typed.netlistFile, "sim/top.xnf");
}

TEST(FpgaSettings, TheDesignKeepsItsImplementationAndNetlistMode) {
    fpgaScope scope;
    tsn::test::TempDir dir{"capture-fpga-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    scope.host.push([](dialog& d) {
        d.checkButton(fpgaid::implemented, 1);
        d.command(fpgaid::implemented);
        d.controls().at(fpgaid::family).text = "XC4000";
        d.command(fpgaid::timing);
        d.command(dlgid::ok);
    });
    // The family's library (from the program's FPGA settings) joins the design's lines.
    std::filesystem::copy_file(dir.path() / "preamp.slb", dir.path() / "fam4k.slb");
    setFamilyLibrariesHook([](const char* family, std::vector<std::string>& out) {
        if (strcasecmp(family, "XC4000") != 0)
            return 1215;
        out.push_back("fam4k");
        return 0;
    });
    EXPECT_EQ(editFpgaSettings(*preamp.root, {}), 1);
    setFamilyLibrariesHook(nullptr);
    ASSERT_EQ(preamp.root->save(preamp.root->filePath.c_str()), 0);
    const std::string text = tsn::test::readFile(preamp.file);
    EXPECT_NE(text.find(".XILINX 2"), std::string::npos);
    EXPECT_NE(text.find("fam4k [.slb]"), std::string::npos);
    schematic* again = preamp.reopen();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->implementation(), nullptr);
    EXPECT_STREQ(again->implementation(), "XC4000");
    EXPECT_EQ(again->isXilinxImplementation(), 1);

    // Opened again: the implementation shows checked with its family.
    std::string family;
    scope.host.push([&](dialog& d) {
        family = d.controls().at(fpgaid::family).text;
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(editFpgaSettings(*again, {}), 0);
    EXPECT_EQ(family, "XC4000");
}

TEST(FpgaSettings, ASheetUnderAnFpgaDesignEditsTheSettingsOfThatDesign) {
    // The settings of a hierarchy are its FPGA design's: on a sheet below it the dialog names
    // that design, while the implementation shown and set is the sheet's own.
    fpgaScope scope;
    tsn::test::TempDir dir{"capture-fpga-sheet-"};
    std::filesystem::create_directories(dir.path() / "top");
    std::filesystem::create_directories(dir.path() / "sheet");
    test::exampleDesign top{dir.path() / "top", "preamp", test::preampFiles, "preamp.sch"};
    test::exampleDesign sheet{dir.path() / "sheet", "digital", {"digital.sch", "digital.slb"}, "digital.sch"};
    ASSERT_NE(top.root, nullptr);
    ASSERT_NE(sheet.root, nullptr);
    top.root->setImplementation("XC4000");
    sheet.root->setImplementation(nullptr);
    sheet.root->parent = top.root;
    struct seen {
        std::string path;
        int implemented = -1;
    } opened;
    scope.host.push([&](dialog& d) {
        opened.path = d.controls().at(fpgaid::path).text;
        opened.implemented = d.isButtonChecked(fpgaid::implemented);
        d.command(fpgaid::timing);
        d.command(dlgid::ok);
    });
    const int changed = editFpgaSettings(*sheet.root, {});
    sheet.root->parent = nullptr;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(opened.path, platform::toNativePath(zpath(top.root->filePath).abbreviate(25, nullptr)).string())
        << "the FPGA design's settings";
    EXPECT_EQ(opened.implemented, 0) << "the sheet has no implementation of its own";
    EXPECT_EQ(sheet.root->implementation(), nullptr);
    ASSERT_NE(top.root->implementation(), nullptr);
    EXPECT_STREQ(top.root->implementation(), "XC4000") << "the FPGA design keeps its implementation";
    ASSERT_EQ(top.root->save(top.root->filePath.c_str()), 0);
    EXPECT_NE(tsn::test::readFile(top.file).find(".XILINX 2"), std::string::npos)
        << "the netlist mode is stored with the FPGA design";
}

} // namespace
} // namespace capture
