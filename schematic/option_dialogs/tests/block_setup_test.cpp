// Set Up Block through the scripted host: the typed name completed from the block type or
// refused, the FPGA implementation choices, the short-name question for the FPGA tool.
#include "capture/block.h"
#include "capture/option_dialogs/block_setup.h"

#include "option_test_support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using test::optionDialogScope;

// The stored name is compared after a refusal too. OK completes the name before testing it, so
// "logic.txt" typed as a DSL file leaves "logic.txt.dsl" behind, even though that row ends with
// Cancel.
TEST(blockSetupTest, TheNameIsCompletedFromTheTypeOrRefused) {
    struct row {
        const char* typed;
        int type; // row of the type box: 0 Schematic, 1 DSL, 2 XNF Netlist
        const char* schematic;
        std::string stored;  // the manager's file name after OK
        std::string message; // empty: accepted
    };
    // Declared before the rows because the last one keeps a pointer from c_str(), which is valid
    // only while this string lives unchanged. With ".sch" the component has 304 characters, more
    // than the 255 that common file systems allow.
    const std::string longComponent(300, 'a');
    const row rows[] = {
        {"child", 0, "", "child.sch", ""},
        {"child.txt", 0, "", "child.txt.sch", ""},
        {"child.", 0, "", "child.sch", ""},
        {"CHILD.SCH", 0, "", "CHILD.SCH", ""},
        {"sub.d/child", 0, "", "sub.d/child.sch", ""},
        {"logic", 1, "", "logic.dsl", ""},
        {"logic.txt", 1, "", "logic.txt.dsl", "File name must have .DSL extension."},
        {"/work/top.dsl", 1, "/work/top.sch", "/work/top.dsl",
         "DSL files cannot have the same name as the schematic in which they are used."},
        {"/work/other.dsl", 1, "/work/top.sch", "/work/other.dsl", ""},
        {"netlist", 2, "", "netlist", ""},
        {"", 0, "", "", "Please enter the name of the file that implements the block."},
        {longComponent.c_str(), 0, "", longComponent + ".sch", "No file can have this name: " + longComponent + ".sch"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.typed);
        optionDialogScope scope;
        blockSetup record;
        // The folder is the schematic that will hold the block. The DSL row "/work/top.dsl" is
        // refused against "/work/top.sch" and "/work/other.dsl" is not, so the names are compared
        // without their extensions.
        record.folder.constructFromString(c.schematic);
        // Both switches are on, so the type box has its three rows and the row numbers in the
        // table hold. Without DSL the netlist would move up to row 1.
        mgrBlkSetUp dlg(&record, nullptr, {}, {true, true});
        bool stayed = false;
        // The script is queued first and plays the user while run() has the dialog open. It
        // captures by reference, so the flag and the row must outlive the run.
        scope.host.push([&](dialog& d) {
            EXPECT_EQ(d.listCount(blkid::type), 3);
            d.setItemText(blkid::fileName, c.typed);
            d.listSelect(blkid::type, c.type);
            // The change is announced explicitly after the selection, as a user's choice in the
            // box would be, before OK completes the name from the type.
            d.command(blkid::type, notifycode::selectionChange);
            d.command(dlgid::ok);
            // A refused OK leaves the dialog open. The script then cancels it, which is why a
            // refused row expects Cancel as the result of run().
            stayed = !d.ended();
            if (stayed)
                d.command(dlgid::cancel);
        });
        const int r = dlg.run();
        EXPECT_EQ(optionDialogScope::errors(), c.message);
        EXPECT_EQ(stayed, !c.message.empty());
        EXPECT_EQ(r, c.message.empty() ? dlgid::ok : dlgid::cancel);
        EXPECT_EQ(dlg.fileName, c.stored);
    }
}

// Runs the four combinations of the two switches. No record is given, and the second argument
// becomes the window title.
TEST(blockSetupTest, TypesFollowTheConfiguration) {
    for (const bool dsl : {false, true})
        for (const bool fpga : {false, true}) {
            optionDialogScope scope;
            mgrBlkSetUp dlg(nullptr, "Push", {"XC4000"}, {dsl, fpga});
            scope.host.push([&](dialog& d) {
                EXPECT_EQ(d.title(), "Push");
                std::vector<std::string> types;
                for (int i = 0; i < d.listCount(blkid::type); ++i)
                    types.push_back(d.listText(blkid::type, i));
                // The expected list is built in the order of the box: the netlist is row 2 when
                // DSL is offered and row 1 when it is not. Code that goes by row number depends on
                // this.
                std::vector<std::string> expected{"Schematic"};
                if (dsl)
                    expected.push_back("DSL");
                if (fpga)
                    expected.push_back("XNF Netlist");
                EXPECT_EQ(types, expected);
                EXPECT_EQ(d.controls().has(blkid::implemented), fpga) << "the FPGA page";
            });
            dlg.run();
        }
}

TEST(blockSetupTest, ProgrammableLogicTakesTargetAndFamilyAndAsksAboutLongNames) {
    optionDialogScope scope;
    blockSetup record;
    // "averylongfolder" has 15 characters, beyond the eight a short name allows, so OK raises the
    // question although "fpga.sch" itself would pass.
    record.fileName = "/designs/averylongfolder/fpga.sch";
    mgrBlkSetUp dlg(&record, nullptr, {"XC4000", "XC3000"}, {false, true});
    // The answers are used in order, one for each question: the first OK meets Cancel, the second
    // meets OK.
    scope.answer({platform::MbResult::Cancel, platform::MbResult::Ok});
    bool stayedAfterCancel = false;
    scope.host.push([&](dialog& d) {
        EXPECT_EQ(d.isButtonChecked(blkid::implemented), 0);
        EXPECT_FALSE(d.isItemEnabled(blkid::target));
        EXPECT_FALSE(d.isItemEnabled(blkid::family));
        d.checkButton(blkid::implemented, 1);
        // Ticking the box and sending its command are separate steps here. The target and family
        // boxes are expected to be enabled after the command.
        d.command(blkid::implemented);
        EXPECT_TRUE(d.isItemEnabled(blkid::target));
        d.listSelect(blkid::family, 1);
        d.command(dlgid::ok); // the question answered Cancel: the dialog stays
        stayedAfterCancel = !d.ended();
        d.command(dlgid::ok); // answered OK
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_TRUE(stayedAfterCancel);
    // One question for each OK. The target was never selected by the script, so "XILINX" below is
    // what the dialog offers by default, while the family comes from row 1.
    ASSERT_EQ(scope.boxes.size(), 2u);
    EXPECT_NE(scope.boxes[0].find("long filename"), std::string::npos);
    EXPECT_EQ(dlg.target, "XILINX");
    EXPECT_EQ(dlg.family, "XC3000");

    // A record that names its target keeps it: the choice is shown and locked.
    blockSetup set;
    set.fileName = "a.sch";
    set.implementation = "XILINX";
    set.family = "XC3000";
    mgrBlkSetUp locked(&set, nullptr, {"XC4000", "XC3000"}, {false, true});
    // The same scope is used again with no answers left in the queue. The box count must stay at
    // the 2 reached above, which shows that "a.sch" raised no question.
    scope.host.push([&](dialog& d) {
        EXPECT_EQ(d.isButtonChecked(blkid::implemented), 1);
        EXPECT_FALSE(d.isItemEnabled(blkid::implemented));
        EXPECT_EQ(d.listText(blkid::family, d.listSelection(blkid::family)), "XC3000");
        EXPECT_FALSE(d.isItemEnabled(blkid::family));
        d.command(dlgid::ok);
    });
    EXPECT_EQ(locked.run(), dlgid::ok);
    EXPECT_EQ(locked.family, "XC3000");
    EXPECT_EQ(scope.boxes.size(), 2u) << "a short name asks nothing";
}

// Folders count as well as the file: "ninechars" fails with nine letters, while "eightchr" and
// "12345678" pass with exactly eight. An extension of four letters, a space, a plus sign and an
// empty path each fail.
TEST(blockSetupTest, ShortNamesForTheFpgaTool) {
    const std::pair<const char*, bool> rows[] = {
        {"/work/fpga/top.sch", true},   {"/work/ninechars/top.sch", false}, {"/work/top.schx", false},
        {"/work/toplevel9.sch", false}, {"/work/my top.sch", false},       {"/work/a+b.sch", false},
        {"/eightchr/12345678.xnf", true}, {"", false},
    };
    for (const auto& [path, shortName] : rows)
        EXPECT_EQ(isShortFileName(path), shortName) << path;
}

TEST(blockSetupTest, BrowseFillsTheNameAndIsRefusedWhileItRuns) {
    optionDialogScope scope;
    mgrBlkSetUp dlg(nullptr, nullptr, {}, {true, false});
    std::string filterSeen;
    scope.host.push([&](dialog& d) {
        auto& m = static_cast<mgrBlkSetUp&>(d);
        // Stands in for the file chooser. It sends Browse again while the first one is still
        // running; that call has to be refused before it gets here, or the chooser would call
        // itself without end.
        m.chooseFile = [&](const std::string&, const std::string& filter, const std::string&) {
            filterSeen = filter;
            m.command(blkid::browse); // a second chooser while one is open
            return std::optional<std::string>("/work/logic.dsl");
        };
        // The type is chosen before Browse because the filter follows it: row 1 gives the DSL
        // pattern checked after the run. The returned path already ends in ".dsl", so OK leaves it
        // as it is.
        d.listSelect(blkid::type, 1);
        d.command(blkid::type, notifycode::selectionChange);
        d.command(blkid::browse);
        EXPECT_EQ(d.getItemText(blkid::fileName), "/work/logic.dsl");
        d.command(dlgid::ok);
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(filterSeen, "DSL Files (*.dsl)|*.dsl|All Files (*.*)|*.*|");
    EXPECT_EQ(optionDialogScope::errors(), "Nested dialog must be closed before you can do this.");
    EXPECT_EQ(dlg.fileName, "/work/logic.dsl");
}

} // namespace
} // namespace capture
