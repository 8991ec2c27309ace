// FPGA Settings: what the record opens with, what is enabled, and what OK takes.
#include "capture/si_dialogs/fpga_settings.h"

#include "capture/design_document.h"
#include "capture/page.h"
#include "capture/schitem.h"
#include "capture/schematic.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/symdef.h"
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

// Tests the FPGA Settings dialog at two levels. The first tests run mgrFPGASettings on a bare
// record with the family list given here, and look at its controls and at what OK writes back to
// the record. The later ones call editFpgaSettings on a loaded design and follow the choice into
// its implementation, its library lines and the saved file. In both, the script is queued before
// the dialog runs. The last test starts the application on a copy of the install, so that the
// family list and libraries are the shipped ones.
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
    // An empty target opens unimplemented, with the list's first family showing. A stored family
    // is matched ignoring case and shown in the list's spelling, xc4000 as XC4000; one the list
    // lacks, XC9500, is put in front so that it is not lost. The file name and Browse are on only
    // in mode 3, the user file.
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
        // The dialog holds on to the record it is given and OK writes to it, so it gets a copy and
        // the row stays as it was.
        fpgaSettings record = c.record;
        mgrFPGASettings dlg(record, families);
        // This script only looks: it gives neither OK nor Cancel, so the result of run is not
        // checked.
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
        // checkButton only sets the mark; the command passes on the click, to which the dialog
        // reacts. A script needs both, in this order.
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
        // The command alone picks this radio: the mode goes from 1 to 3 and the file name is
        // enabled at once.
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
    // The single box comes from the first OK, so the second one closed without a message.
    ASSERT_EQ(scope.boxes.size(), 1u);
    EXPECT_EQ(other.mode, 3);
    EXPECT_EQ(other.netlistFile, "/d/top.xtf");
    EXPECT_EQ(other.target, "XILINX");
}

TEST(FpgaSettings, PathsShowAndAreStoredWithThisSystemsSeparator) {
    // Designs of older versions hold their paths with backslashes.
    fpgaScope scope;
    // The owner's path is also shortened for display. The third one has 31 characters, over the 25
    // that the sheet test below passes to abbreviate; leaving out only the first folder would
    // still give 26, so both leading folders become dots. The other owners have 18 characters and
    // are shown whole. The file name is not shortened.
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
        // The script changes nothing, yet OK rewrites the record: a name stored with backslashes
        // comes back with slashes.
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
        // Setting the control's text stands for picking the family from the list, which here holds
        // what the program's settings offer.
        d.controls().at(fpgaid::family).text = "XC4000";
        // Timing is mode 2, which the saved design carries as its .XILINX 2 line.
        d.command(fpgaid::timing);
        d.command(dlgid::ok);
    });
    // The family's library (from the program's FPGA settings) joins the design's lines.
    std::filesystem::copy_file(dir.path() / "preamp.slb", dir.path() / "fam4k.slb");
    // The hook answers which libraries belong to a family: 0 with the names filled in, or a
    // nonzero code for a family it does not know. It names fam4k, so the copy of the design's own
    // library made above must exist under that name.
    setFamilyLibrariesHook([](const char* family, std::vector<std::string>& out) {
        if (strcasecmp(family, "XC4000") != 0)
            return 1215;
        out.push_back("fam4k");
        return 0;
    });
    EXPECT_EQ(editFpgaSettings(*preamp.root, {}), 1);
    // The hook is shared by the whole process, so it is taken off as soon as the dialog is done
    // and cannot answer for later tests.
    setFamilyLibrariesHook(nullptr);
    ASSERT_EQ(preamp.root->save(preamp.root->filePath.c_str()), 0);
    const std::string text = tsn::test::readFile(preamp.file);
    EXPECT_NE(text.find(".XILINX 2"), std::string::npos);
    EXPECT_NE(text.find("fam4k [.slb]"), std::string::npos);
    // Reopening reads the saved file, so the checks below see what was stored and not what the
    // first design still holds in memory.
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
    // Cancel answers 0, where a change taken with OK answered 1 above.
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
    // The digital example comes marked as XC4000, so its own implementation is cleared first.
    // Otherwise the dialog would open checked and the sheet could not be told from the design
    // above it.
    sheet.root->setImplementation(nullptr);
    // Only this link makes the two separately loaded designs a hierarchy.
    sheet.root->parent = top.root;
    struct seen {
        std::string path;
        // No button state is -1, so a script that never ran cannot pass for an unchecked box.
        int implemented = -1;
    } opened;
    scope.host.push([&](dialog& d) {
        opened.path = d.controls().at(fpgaid::path).text;
        opened.implemented = d.isButtonChecked(fpgaid::implemented);
        // Only the mode is changed. It is stored with the top design, while the sheet stays
        // without an implementation.
        d.command(fpgaid::timing);
        d.command(dlgid::ok);
    });
    const int changed = editFpgaSettings(*sheet.root, {});
    // The link was made by hand, so it is undone before the checks and before the two designs go
    // out of scope.
    sheet.root->parent = nullptr;
    EXPECT_EQ(changed, 1);
    // The expected text is built in the steps the dialog's path goes through, shortened to 25
    // characters and then given native separators, because the temporary folder's name differs
    // from run to run.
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

namespace capture {
namespace {

namespace fs = std::filesystem;

// The shipped settings and family libraries on a fresh install: a design of the XC3000 family
// whose gates come from the family's library switches to XC4000 in FPGA Settings; its library
// lines, its gates' definitions and its saved file follow the new family.
TEST(FpgaSettings, OnAFreshInstallFpgaSettingsSwitchesTheShippedFamilyLibraries) {
    // Asked for before TSN_HOME is pointed at the copy, since this is the install to copy from.
    const fs::path shipped = platform::installRoot();
    // The prefix contains blanks, so the paths of the install, the design and its libraries all
    // have to work with them.
    tsn::test::TempDir root{"family install "};
    const fs::path home = root.path() / "install", work = root.path() / "work";
    fs::copy(shipped, home, fs::copy_options::recursive);
    fs::create_directories(work);
    fs::create_directories(root.path() / "config");
    // The three variables must be set before the application starts. They send it to the copied
    // install and keep the user's own settings and state out of the test; each is put back when
    // its object goes out of scope.
    const tsn::test::ScopedEnv tsnHome{"TSN_HOME", home.string()};
    const tsn::test::ScopedEnv config{"XDG_CONFIG_HOME", (root.path() / "config").string()};
    const tsn::test::ScopedEnv state{"XDG_STATE_HOME", (root.path() / "state").string()};

    // The digital example's design, its gates taken from the XC3000 library: its own library
    // keeps the ports alone.
    std::string design = tsn::test::readFile(tsn::test::projectDir() / "examples/digital/digital.sch");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"digital [.slb]", "ports [.slb]\nxc3000 [.slb]"},
                                   {"a IMPL=XC4000\na FAMILY=XC4000", "a IMPL=XC3000\na FAMILY=XC3000"}}) {
        // Only the first match is replaced. If the example no longer holds the text, the test
        // stops here and does not go on with a design of the wrong family.
        const size_t at = design.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        design.replace(at, from.size(), to);
    }
    tsn::test::writeFile(work / "logic.sch", design);
    const std::string symbols = tsn::test::readFile(tsn::test::projectDir() / "examples/digital/digital.slb");
    std::string index, bodies;
    for (const char* name : {"IPORT", "OPORT"}) {
        const size_t at = symbols.find(std::string("*symbol ") + name + "\n");
        ASSERT_NE(at, std::string::npos);
        // The search starts one past this symbol's own marker, or it would find itself. For the
        // last symbol find gives npos, which min cuts to the end of the text.
        const size_t end = std::min(symbols.find("*symbol ", at + 1), symbols.size());
        // The index gives a symbol's offset and length within the bodies, so this line must be
        // built before the body is added. If IPORT takes 120 characters, the lines are IPORT 0 120
        // and OPORT 120 with its own length.
        index += "symloc " + std::string(name) + " " + std::to_string(bodies.size()) + " " +
                 std::to_string(end - at) + "\n";
        bodies += symbols.substr(at, end - at);
    }
    tsn::test::writeFile(work / "ports.slb", "*version 16.6 0\n@index\n" + index + bodies);
    const fs::path cwdWas = fs::current_path();
    // The current folder is the root of the tree and not work, so a bare ports.slb does not
    // resolve against it and must be found by way of the design.
    fs::current_path(root.path());

    std::vector<std::string> boxes;
    // Boxes are recorded and answered at once, so an unexpected one cannot hold up the run and
    // shows in the check at the end. The sink refers to boxes, which must outlive it.
    const platform::MessageBoxSink oldSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    scriptedDialogHost host;
    dialogHost* oldHost = setDialogHost(&host);
    {
        // The application lives in a block of its own, so that it is gone before the host and the
        // sink it uses are put back.
        CVschedApp app;
        ASSERT_TRUE(app.InitInstance({}));
        CVschedDoc* doc = app.OpenDocumentFile((work / "logic.sch").string());
        ASSERT_NE(doc, nullptr);
        schematic& logic = *doc->getSchematic();
        // Gives the description of the definition the gate is bound to at the moment of the call,
        // so it can be asked before and after the switch. Failures come back as texts of their
        // own, which the comparison then prints.
        const auto gateFamily = [&logic] {
            page* pg = nullptr;
            if (logic.loadPage(1, &pg, 0) != 0 || !pg)
                return std::string("no page");
            schitem* gate = pg->findItemById(3); // U1, an AND2
            return gate && gate->getSymbol() ? gate->getSymbol()->description : std::string("unbound");
        };
        // The shipped descriptions begin with the family, so the text tells which library the
        // definition came from.
        EXPECT_EQ(gateFamily(), "XC3000 two-input AND gate");

        std::vector<std::string> offered;
        host.push([&](dialog& d) {
            offered = d.controls().at(fpgaid::family).items;
            // The design is already implemented, as XC3000, so the script changes the family alone
            // and leaves the check box as it is.
            d.controls().at(fpgaid::family).text = "XC4000";
            d.command(dlgid::ok);
        });
        EXPECT_EQ(editFpgaSettings(logic, {}), 1);
        EXPECT_EQ(offered, (std::vector<std::string>{"XC3000", "XC4000"})) << "the shipped families";
        std::vector<std::string> lines;
        logic.copyLibraryLines(lines);
        // The old family's line is replaced and not joined by a second one; the design's own ports
        // line stays first.
        EXPECT_EQ(lines, (std::vector<std::string>{"ports [.slb]", "xc4000 [.slb]"}));
        EXPECT_EQ(gateFamily(), "XC4000 two-input AND gate") << "the gates bound to the new family";
        // Saved while the application still runs, because the document belongs to it; the file is
        // read back only after it has gone.
        ASSERT_EQ(doc->save(), 0);
        app.ExitInstance();
    }
    setDialogHost(oldHost);
    platform::setMessageBoxSink(oldSink);
    fs::current_path(cwdWas);
    // The message is evaluated only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::string saved = tsn::test::readFile(work / "logic.sch");
    EXPECT_NE(saved.find("xc4000 [.slb]"), std::string::npos);
    EXPECT_EQ(saved.find("xc3000 [.slb]"), std::string::npos);
}

} // namespace
} // namespace capture
