// The model-library chain: symbols for a model library written the way vendors ship them
// (CRLF line ends, "*$" separators, continuation lines, lower-case ".subckt", OPTIONAL nodes),
// walked through the headless host into a new symbol library.
#include "wizard_session.h"
#include "capture/dialogs/status_prompt.h"

#include "capture/dialogs/file_choosers.h"
#include "capture/symlib.h"
#include "capture/wizards/sym_wiz_model_pages.h"
#include "capture/zpath.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace capture {
namespace {

using namespace wiztest;
namespace fs = std::filesystem;

// The library holds one diode model and three subcircuits. OPA_A and OPA_B share the pin list 1 to
// 5 and so fall into one group; REF_X has the nodes A and K plus one optional node, which counts
// as a third terminal. The tests below rest on these names and counts, so a model or subcircuit
// added here changes their expected numbers.
const char* vendorLibrary = "* Op amp and reference models, rev C\r\n"
                            "*$\r\n"
                            ".MODEL D1N4148 D(IS=2.52n RS=.568 N=1.752\r\n"
                            "+ CJO=4p M=.4 TT=20n)\r\n"
                            "*$\r\n"
                            ".SUBCKT OPA_A 1 2 3 4 5\r\n"
                            "+ PARAMS: GAIN=100\r\n"
                            "E1 5 0 1 2 {GAIN}\r\n"
                            ".ENDS\r\n"
                            "*$\r\n"
                            ".SUBCKT OPA_B 1 2 3 4 5\r\n"
                            "R1 1 2 1k\r\n"
                            ".ENDS\r\n"
                            "*$\r\n"
                            ".subckt REF_X A K OPTIONAL: VREF=2.5\r\n"
                            "R1 A K 1\r\n"
                            ".ends\r\n";

// Finds the first row that begins with the text: rfind with start position 0 can match at the
// front alone, so whatever follows the text in the row is ignored. The result is -1 when no row
// fits, and a caller has to check that before using it as a row.
int rowOf(dialog& d, int list, const std::string& text) {
    for (int i = 0; i < d.listCount(list); ++i)
        if (d.listText(list, i).rfind(text, 0) == 0)
            return i;
    return -1;
}

// The user clicks a row of a multiple-selection list.
void clickRow(dialog& d, int list, int row) {
    // The row is selected before the notification goes out, so that the page's handler finds the
    // new selection. In the chain test below the handler then extends a click on a group's header
    // to the two names under it.
    d.listSetSelected(list, row, true);
    d.command(list, notifycode::selectionChange);
}

// Random libraries against a grouping of their own: every pin layout (pins compared without
// regard to case) is one group holding exactly its subcircuits, the groups come by increasing
// pin count and, within a count, in the order the header list first shows them; the split by
// known names keeps each subcircuit on its side.
TEST(SymbolWizardModelChain, SubcircuitGroupsMatchAnIndependentGroupingOfRandomLibraries) {
    tsn::test::TempDir dir;
    // A fixed seed with plain remainders gives the same libraries on each run and with any
    // standard library: the output of mt19937 is laid down by the standard, while that of the
    // distributions is not. The trace in the loop then names the round that failed.
    std::mt19937 random(20261220);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // One to 40 subcircuits. There must be at least one, because the expected order below
        // starts with subs[0] without asking.
        const int count = 1 + static_cast<int>(random() % 40);
        struct sub {
            std::string name;
            std::vector<std::string> pins;
        };
        // The expected order keeps pointers into this vector, so they are taken after the last
        // push_back; a later growth would leave them dangling.
        std::vector<sub> subs;
        std::string text = "* random\n";
        for (int i = 0; i < count; ++i) {
            sub s{"S" + std::to_string(i), {}};
            // No more than three pins, each one of two letters in either case, leave 1 + 2 + 4 + 8
            // = 15 layouts once case is ignored. A library of up to 40 subcircuits therefore has
            // many that share a layout, including some without pins and some that repeat a pin
            // name.
            const int pins = static_cast<int>(random() % 4);
            for (int p = 0; p < pins; ++p)
                s.pins.push_back(std::string(1, "abAB"[random() % 4]));
            text += (random() % 2 ? ".SUBCKT " : ".subckt ") + s.name;
            for (const std::string& p : s.pins)
                text += " " + p;
            // Half of the headers go on with a parameter section, which must end the pin list: "S3
            // a B PARAMS: G=1" has two terminals. The section is left out of s.pins, so the
            // expected groups take no notice of it.
            text += random() % 2 ? " PARAMS: G=1\n" : "\n";
            text += "R1 1 2 1k\n.ends\n";
            subs.push_back(std::move(s));
        }
        const fs::path lib = dir / "random.lib";
        tsn::test::writeFile(lib, text);

        // The header list: the first read, then the others from the last back.
        std::vector<const sub*> order{&subs[0]};
        // Four subcircuits give S0, S3, S2, S1. This order decides which of two groups with equal
        // pin count comes first and also how the names stand inside a group. With a single
        // subcircuit the loop does not run.
        for (int i = count - 1; i > 0; --i)
            order.push_back(&subs[static_cast<size_t>(i)]);
        std::vector<std::string> known;
        for (const sub& s : subs)
            if (random() % 3 == 0)
                known.push_back(s.name);
        // Builds the expected groups for one side of the split. The list of known names is
        // captured by reference, so the same lambda serves the call with an empty list and the one
        // after the list is filled again.
        auto expectedFor = [&](bool knownSide) {
            std::vector<subcktGroup> expected;
            for (const sub* s : order) {
                if ((std::find(known.begin(), known.end(), s->name) != known.end()) != knownSide)
                    continue;
                // The groups carry their terminals in upper case, so "a B" and "A b" both become
                // A, B and meet in one group. Replacing the two lower-case letters is enough, as
                // no others are drawn above.
                std::vector<std::string> upper = s->pins;
                for (std::string& p : upper)
                    p = p == "a" ? "A" : p == "b" ? "B" : p;
                // A layout seen before takes the name at the end of its group; a new one opens a
                // group at the end. Groups thus stand in order of first appearance before they are
                // sorted.
                auto same = std::find_if(expected.begin(), expected.end(),
                                         [&](const subcktGroup& g) { return g.terminals == upper; });
                if (same == expected.end())
                    expected.push_back({upper, {s->name}});
                else
                    same->names.push_back(s->name);
            }
            // The sort has to be stable: groups A and B both have one pin, and a plain sort could
            // swap them and lose the order of first appearance.
            std::stable_sort(expected.begin(), expected.end(),
                             [](const subcktGroup& x, const subcktGroup& y) {
                                 return x.terminals.size() < y.terminals.size();
                             });
            return expected;
        };
        // The sizes are asserted before the loop because want is indexed with positions of got. A
        // failed ASSERT returns from this lambda alone, so the test goes on with the next
        // comparison.
        auto same = [](const std::vector<subcktGroup>& got, const std::vector<subcktGroup>& want) {
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].terminals, want[i].terminals) << i;
                EXPECT_EQ(got[i].names, want[i].names) << i;
            }
        };
        // With no known names each subcircuit belongs to the side without symbols, so
        // expectedFor(false) describes the whole library, which is what the call without a list
        // returns.
        known.clear();
        same(groupSubcircuits(lib.string()), expectedFor(false));
        for (const sub& s : subs)
            if (random() % 3 == 0)
                known.push_back(s.name);
        // The names are drawn anew for the split. Both halves are compared, so a subcircuit that
        // is lost, doubled or put on the wrong side shows up in one of them.
        const subcktGroupLists split = groupSubcircuits(lib.string(), known);
        same(split.without, expectedFor(false));
        same(split.with, expectedFor(true));
    }
}

// Checks the grouping by itself first, then plays the whole wizard with seven scripts, one for
// each dialog: start, model library, symbol library, new library, subcircuits, description and
// save. The scripts are queued before run() and must stand in the order the dialogs open, so a
// page added to the chain needs its own script at the right place.
TEST(SymbolWizardModelChain, SubcircuitGroupsBecomeRectangleSymbolsInANewLibrary) {
    tsn::test::TempDir dir;
    const fs::path model = dir / "vendor.lib";
    tsn::test::writeFile(model, vendorLibrary);
    const std::vector<subcktGroup> groups = groupSubcircuits(model.string());
    ASSERT_EQ(groups.size(), 2u);
    // By increasing pin count: the reference's three terminals before the op amps' five.
    EXPECT_EQ(groups[0].terminals, (std::vector<std::string>{"A", "K", "VREF=2.5"}));
    // One of the three terminals is optional, and it keeps its default as part of its text,
    // "VREF=2.5". OPA_A's PARAMS section is no terminal and does not count here.
    EXPECT_EQ(groups[0].optionalCount, 1);
    EXPECT_EQ(groups[1].optionalCount, 0);
    // The parameter of OPA_A does not part it from OPA_B, since the pins alone make a group.
    EXPECT_EQ(groups[1].names, (std::vector<std::string>{"OPA_A", "OPA_B"}));
    EXPECT_EQ(groups[1].terminals, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    session s;
    symCreateWiz wiz;
    // Each page shows its step in the status bar of the program's window.
    std::vector<std::string> prompts;
    const statusPromptSink before =
        setStatusPromptSink([&prompts](const std::string& text) { prompts.push_back(text); });
    s.host.push([](dialog& d) {
        d.command(201);
        d.command(wizid::next);
    });
    s.host.push([&](dialog& d) {
        // Calling back() on an empty vector is undefined, so a page that sent no prompt is
        // compared as an empty string and fails as a plain mismatch. The later scripts do the
        // same.
        EXPECT_EQ(prompts.empty() ? std::string() : prompts.back(), "Choose a model library.");
        d.setItemText(301, (dir / "vendor").string()); // ".lib" is added
        d.command(wizid::next);
    });
    s.host.push([&prompts](dialog& d) {
        EXPECT_EQ(prompts.empty() ? std::string() : prompts.back(), "Choose a symbol library.");
        EXPECT_NE(d.getItemText(301).find("vendor.slb"), std::string::npos) << "the model's name with .slb";
        d.command(wizid::next);
    });
    s.host.push([&prompts](dialog& d) {
        EXPECT_EQ(prompts.empty() ? std::string() : prompts.back(), "Create a new symbol library?");
        // "No" is tried first to see Next go dark; "Yes" must then bring it back, or the command
        // after it could not leave the page.
        d.command(202);
        EXPECT_FALSE(d.isItemEnabled(wizid::next)) << "no new library, no way on";
        d.command(201);
        d.command(wizid::next);
    });
    // Filled while the subcircuit page is open and checked after the run, when the dialog is gone.
    std::vector<std::string> withSymbolsAfter;
    s.host.push([&](dialog& d) {
        EXPECT_EQ(prompts.empty() ? std::string() : prompts.back(), "Choose subcircuits to create symbols for.");
        const int header = rowOf(d, 401, ">> 5 Nodes: 1 2 3 4 5");
        // A missing header gives -1, which must not reach clickRow. The ASSERT leaves this script,
        // not the whole test.
        ASSERT_GE(header, 0);
        EXPECT_FALSE(d.isItemEnabled(104)) << "nothing selected";
        clickRow(d, 401, header);
        EXPECT_EQ(d.listSelectedItems(401), (std::vector<int>{header, header + 1, header + 2}));
        EXPECT_TRUE(d.isItemEnabled(104));
        // Moves the selected subcircuits over to list 402, those that get symbols. The list is
        // read after the button and before Next, so it shows the effect of the button alone.
        d.command(104);
        for (int i = 0; i < d.listCount(402); ++i)
            withSymbolsAfter.push_back(d.listText(402, i));
        d.command(wizid::next);
    });
    s.host.push([&prompts](dialog& d) { // the generic sub-wizard's description page
        EXPECT_EQ(prompts.empty() ? std::string() : prompts.back(), "Enter symbol description.");
        EXPECT_FALSE(d.isItemEnabled(wizid::back));
        // The description is asked once for the whole selection and has to end up in both symbols,
        // as the check on the saved library shows.
        d.setItemText(301, "Generic op amp");
        d.command(wizid::finish);
    });
    s.host.push([&prompts](dialog& d) { // save
        EXPECT_EQ(prompts.empty() ? std::string() : prompts.back(), "Save symbol library?");
        d.command(wizid::finish);
    });
    ASSERT_EQ(wiz.run(), wizout::finish);
    setStatusPromptSink(before);
    EXPECT_EQ(prompts.back(), "Libraries configured.");
    // This prompt is looked for anywhere in the list because "Libraries configured." comes after
    // it and takes the last place.
    EXPECT_NE(std::find(prompts.begin(), prompts.end(), "Configuring libraries..."), prompts.end());
    EXPECT_EQ(s.host.shown.back(), "Symbol Wizard: Save the symbol library");
    EXPECT_NE(std::find(withSymbolsAfter.begin(), withSymbolsAfter.end(), "OPA_B"), withSymbolsAfter.end());
    // The model library joined the netlist's library lines, in the test's own configuration.
    const std::string ini = tsn::test::readFile(s.configuration);
    // The line carries the ".lib" that the page added to the typed name "vendor", and the path
    // stands in quotes.
    EXPECT_NE(ini.find("LINE2=.lib \"" + (dir / "vendor.lib").string() + "\""), std::string::npos) << ini;

    const fs::path target = dir / "vendor.slb";
    ASSERT_TRUE(fs::exists(target));
    // A new library object reads the file from disk, so the checks cover what was written and not
    // what the wizard still held in memory. Both load and findSymbol answer 0 for success.
    symlib lib;
    zpath where;
    where.constructFromString(target.string());
    ASSERT_EQ(lib.load(where), 0);
    for (const char* name : {"OPA_A", "OPA_B"}) {
        SCOPED_TRACE(name);
        symdef* sym = nullptr;
        ASSERT_EQ(lib.findSymbol(name, &sym), 0);
        EXPECT_EQ(sym->description, "Generic op amp");
        ASSERT_EQ(sym->getPinCount(), 5);
        for (const char* pin : {"1", "2", "3", "4", "5"})
            EXPECT_NE(sym->findPin(pin), nullptr) << pin;
    }
    symdef* none = nullptr;
    EXPECT_NE(lib.findSymbol("REF_X", &none), 0) << "no symbol was asked for it";

    // Each symbol takes its own subcircuit's header: OPA_A its parameter, OPA_B none; the
    // generated symbol's designator stays, written with each instance.
    TSN_REQUIRE_PYTHON();
    const std::string reader =
        (tsn::test::projectDir() / "schematic" / "part_editor" / "tests" / "read_symbol_library.py").string();
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), reader, "--attributes", target.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Each text runs from the symbol's heading to the end of the output and so includes any symbol
    // printed after it. The checks that must not see a neighbour cut it at the first pin line. A
    // heading that is not found makes substr throw.
    const std::string opaA = r.output.substr(r.output.find("symbol OPA_A"));
    const std::string opaB = r.output.substr(r.output.find("symbol OPA_B"));
    // The template hands on an instance's GAIN and falls back to the header's 100 when there is
    // none. The space after "PART=OPA_A" and "REFDES=U?" keeps a longer value from matching.
    for (const char* line :
         {"attribute TEMPLATE=X^@REFDES %1 %2 %3 %4 %5 @MODEL PARAMS: ?GAIN|GAIN=@GAIN||GAIN=100|",
          "attribute GAIN=100 layer 0", "attribute PART=OPA_A ", "attribute MODEL=OPA_A layer 0",
          "attribute REFDES=U? "})
        EXPECT_NE(opaA.substr(0, opaA.find("\npin")).find(line), std::string::npos) << line << "\n"
                                                                                    << r.output;
    // The word "layer" right after "@MODEL" proves that the template ends there, without a PARAMS
    // part.
    EXPECT_NE(opaB.find("attribute TEMPLATE=X^@REFDES %1 %2 %3 %4 %5 @MODEL layer"), std::string::npos)
        << r.output;
    EXPECT_EQ(opaB.substr(0, opaB.find("\npin")).find("GAIN"), std::string::npos) << r.output;
}

// A refused entry leaves its dialog open, so one script can enter a bad value, look at the message
// and go on in the same dialog. The model page takes the good path at the second try; the symbol
// library page is left by Cancel, before anything is saved.
TEST(SymbolWizardModelChain, ABadModelPathIsRefusedAndCancelWritesNothing) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "vendor.lib", vendorLibrary);
    session s;
    symCreateWiz wiz;
    s.host.push([](dialog& d) {
        d.command(201);
        d.command(wizid::next);
    });
    s.host.push([&](dialog& d) {
        d.setItemText(301, (dir / "missing").string());
        d.command(wizid::next);
        EXPECT_FALSE(d.ended());
        EXPECT_NE(session::shown().find("You must specify a valid model library name."), std::string::npos);
        d.setItemText(301, (dir / "vendor.lib").string());
        d.command(wizid::next);
    });
    s.host.push([](dialog& d) {
        d.setItemText(301, "");
        d.command(wizid::next);
        EXPECT_NE(session::shown().find("You must specify a symbol library name."), std::string::npos);
        d.command(wizid::cancel);
    });
    EXPECT_EQ(wiz.run(), wizout::cancel);
    EXPECT_FALSE(fs::exists(dir / "vendor.slb"));
}

// A new library is added at the end, in quotes. One that is listed already leaves the lines as
// they were. In the third row the bare name nom.lib also gains its quotes, while the ".inc" line
// keeps its text and its place.
TEST(SymbolWizardModelChain, TheModelLibraryJoinsTheNetlistLibraryLinesOnce) {
    struct row {
        const char* id;
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    } rows[] = {
        {"none yet", {}, {".lib \"/m/v.lib\""}},
        {"listed already", {".lib \"/m/v.lib\"", ".inc x"}, {".lib \"/m/v.lib\"", ".inc x"}},
        {"after the other libraries, into a line that is no library line",
         {".lib nom.lib", ".inc x", ".lib \"/a b/c.lib\""},
         {".lib \"nom.lib\"", ".inc x", ".lib \"/a b/c.lib\"", ".lib \"/m/v.lib\""}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(withModelLibraryLine(r.lines, "/m/v.lib"), r.expected);
    }
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// A target library that already holds a symbol for the diode model: "No" keeps it, "Yes"
// replaces it with the generated one; the page counts both.
TEST(SymbolWizardModelChain, TheReplacePageCountsNamesakesAndKeepsOrReplacesThem) {
    for (int choice : {202, 201}) {
        SCOPED_TRACE(choice);
        // A directory for each choice: the symbol replaced or kept in one pass must not be there
        // for the next.
        tsn::test::TempDir dir;
        tsn::test::writeFile(dir / "vendor.lib", vendorLibrary);
        session s;
        auto mine = std::make_unique<symdef>("D1N4148");
        mine->description = "mine";
        mine->appendPinDef(std::make_unique<pindef>("A", 'n', "1"));
        // Storing the symbol first creates vendor.slb at the very path the wizard proposes.
        // Because the library exists, the replace page opens where the other tests meet the
        // question about a new library, and the scripts below follow that order.
        ASSERT_EQ(storeWizardSymbol(*mine, (dir / "vendor.slb").string()), 0);

        symCreateWiz wiz;
        s.host.push([](dialog& d) {
            d.command(201);
            d.command(wizid::next);
        });
        s.host.push(fillAndPress({{301, (dir / "vendor.lib").string()}}, wizid::next));
        s.host.push(press(wizid::next));
        std::string counts;
        s.host.push([&](dialog& d) {
            counts = d.getItemText(601);
            EXPECT_TRUE(d.isButtonChecked(202)) << "No is the default";
            d.command(choice);
            d.command(wizid::next);
        });
        // With no subcircuit chosen there is no description to enter, so the save page comes next.
        s.host.push(press(wizid::next)); // no subcircuit symbols
        s.host.push(press(wizid::finish));
        ASSERT_EQ(wiz.run(), wizout::finish);
        // The vendor library has one ".MODEL", and its subcircuits are not counted as models. The
        // full stop after the second number keeps a count such as 10 from matching.
        EXPECT_NE(counts.find("symbols for 1 of the models"), std::string::npos) << counts;
        EXPECT_NE(counts.find("identical names is 1."), std::string::npos) << counts;
        symlib lib;
        zpath where;
        where.constructFromString((dir / "vendor.slb").string());
        ASSERT_EQ(lib.load(where), 0);
        symdef* diode = nullptr;
        ASSERT_EQ(lib.findSymbol("D1N4148", &diode), 0);
        // One comparison serves both choices: after 202 the description must still be "mine",
        // after 201 it must not be.
        EXPECT_EQ(diode->description == "mine", choice == 202);
    }
}

TEST(SymbolWizardModelChain, BackFromTheSubcircuitPageAsksFirst) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "vendor.lib", vendorLibrary);
    session s;
    // Answers for the question box, used from the front: the first Back is called off, the second
    // confirmed. A further question would get the unattended answer, and its caption would spoil
    // the comparison of captions below.
    std::vector<platform::MbResult> answers = {platform::MbResult::Cancel, platform::MbResult::Ok};
    std::vector<std::string> asked;
    platform::MessageBoxSink old = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        asked.push_back(r.caption);
        const platform::MbResult a = answers.empty() ? platform::unattendedAnswer(r) : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    });
    symCreateWiz wiz;
    s.host.push([](dialog& d) {
        d.command(201);
        d.command(wizid::next);
    });
    s.host.push(fillAndPress({{301, (dir / "vendor.lib").string()}}, wizid::next));
    s.host.push(press(wizid::next));
    s.host.push(press(wizid::next)); // create the library
    // Both presses of Back happen in one script because the first one leaves the page open.
    s.host.push([](dialog& d) {
        d.command(wizid::back);
        EXPECT_FALSE(d.ended()) << "Cancel in the question keeps the page";
        d.command(wizid::back);
        EXPECT_TRUE(d.ended());
    });
    s.host.push(press(wizid::cancel));
    EXPECT_EQ(wiz.run(), wizout::cancel);
    platform::setMessageBoxSink(old);
    // Exactly two captions, so leaving the earlier page by Cancel asked nothing.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Symbol Wizard: Really go back?", "Symbol Wizard: Really go back?"}));
    EXPECT_EQ(s.host.shown.back(), "Symbol Wizard: Create a new symbol library?");
    // The new library was agreed to before going back, yet no file may exist: agreeing alone does
    // not write it.
    EXPECT_FALSE(fs::exists(dir / "vendor.slb"));
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Browse asks the file chooser for a model library from the typed folder and fills the field
// with the choice; a cancelled chooser leaves what was typed.
TEST(SymbolWizardModelChain, BrowseFillsTheModelLibraryField) {
    session s;
    std::vector<fileChooserRequest> asked;
    // Captured by reference, so that the script can turn the chooser into a cancelled one by
    // emptying it. The paths need not exist, as the page is left by Cancel.
    std::optional<std::string> answer = "/models/vendor.lib";
    const fileChooser old = setFileChooser([&](const fileChooserRequest& r) {
        asked.push_back(r);
        return answer;
    });
    symCreateWiz wiz;
    s.host.push([](dialog& d) {
        d.command(201);
        d.command(wizid::next);
    });
    s.host.push([&](dialog& d) {
        d.setItemText(301, "/typed/old.lib");
        d.command(103);
        EXPECT_EQ(d.getItemText(301), "/models/vendor.lib");
        answer.reset();
        d.command(103);
        // The second chooser is cancelled, so the field keeps the name that the first one put
        // there.
        EXPECT_EQ(d.getItemText(301), "/models/vendor.lib");
        d.command(wizid::cancel);
    });
    EXPECT_EQ(wiz.run(), wizout::cancel);
    setFileChooser(old);
    ASSERT_EQ(asked.size(), 2u);
    // The typed path "/typed/old.lib" reaches the chooser in two parts, its folder and its file
    // name.
    EXPECT_EQ(asked[0].folder, "/typed");
    EXPECT_EQ(asked[0].initialName, "old.lib");
    EXPECT_TRUE(asked[0].mustExist);
    EXPECT_EQ(asked[0].filters.at(0).second, "*.lib");
}

// The symbol library page folds its base library choice away until "Advanced Options >>": the
// window grows by the factor in 609, the second row of buttons takes over, and the radio
// buttons follow what 302 holds; the page comes back unfolded after Back.
TEST(SymbolWizardModelChain, AdvancedOptionsUnfoldTheBaseLibraryChoice) {
    // The name remembered from earlier and the radio button it leads to: 202 for a base library,
    // 201 for none. Three spaces count as no name.
    struct row {
        const char* remembered;
        int checkedAfterUnfold;
    };
    for (const row c : {row{"", 201}, row{"/libs/base.slb", 202}, row{"   ", 201}}) {
        SCOPED_TRACE(c.remembered);
        tsn::test::TempDir dir;
        tsn::test::writeFile(dir / "vendor.lib", vendorLibrary);
        session s;
        cfg::SymWizardBaseSymbolFile.set(c.remembered);
        symCreateWiz wiz;
        s.host.push([](dialog& d) {
            d.command(201);
            d.command(wizid::next);
        });
        s.host.push(fillAndPress({{301, (dir / "vendor.lib").string()}}, wizid::next));
        // Declared outside the scripts because the second visit to the page is measured against
        // the height found at the first.
        int collapsed = 0;
        s.host.push([&](dialog& d) {
            collapsed = d.windowHeight();
            for (int id : {606, 201, 202, 302, 106, 614, 107, 108, 609})
                EXPECT_FALSE(d.isItemVisible(id)) << id;
            EXPECT_TRUE(d.isItemVisible(wizid::next));
            d.command(104);
            // The product is cut to a whole number, as the page does: a height of 101 would give
            // 177.76 and so 177.
            EXPECT_EQ(d.windowHeight(), static_cast<int>(collapsed * 1.76));
            EXPECT_FALSE(d.isItemVisible(104));
            EXPECT_FALSE(d.isItemVisible(wizid::next));
            EXPECT_TRUE(d.isItemVisible(107));
            EXPECT_TRUE(d.isItemVisible(614));
            EXPECT_EQ(d.isButtonChecked(c.checkedAfterUnfold), 1);
            // The name field and 614 can be used with the base library choice alone; with 201 they
            // are visible but disabled.
            EXPECT_EQ(d.isItemEnabled(302), c.checkedAfterUnfold == 202);
            EXPECT_EQ(d.isItemEnabled(614), c.checkedAfterUnfold == 202);
            d.setItemText(302, ""); // clearing the field leaves the radio buttons alone
            EXPECT_EQ(d.isButtonChecked(c.checkedAfterUnfold), 1);
            d.command(107); // the second row's Next
        });
        s.host.push(press(wizid::back));
        s.host.push([&](dialog& d) {
            EXPECT_TRUE(d.isItemVisible(302)) << "back as it was left";
            // The same height as before, so the factor is not applied a second time when the page
            // returns.
            EXPECT_EQ(d.windowHeight(), static_cast<int>(collapsed * 1.76));
            d.command(109); // the second row's Cancel
        });
        EXPECT_EQ(wiz.run(), wizout::cancel);
        EXPECT_FALSE(fs::exists(dir / "vendor.slb"));
    }
}

// "Browse" beside 302 sets the radio buttons from the name chosen and remembers it.
TEST(SymbolWizardModelChain, BrowseForABaseLibraryChoosesAndRemembersIt) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "vendor.lib", vendorLibrary);
    session s;
    // An empty name makes 201 the button checked after unfolding, so the change to 202 below must
    // come from the chooser.
    cfg::SymWizardBaseSymbolFile.set("");
    const std::string chosen = (dir / "base.slb").string();
    const fileChooser old =
        setFileChooser([&](const fileChooserRequest&) { return std::optional<std::string>(chosen); });
    symCreateWiz wiz;
    s.host.push([](dialog& d) {
        d.command(201);
        d.command(wizid::next);
    });
    s.host.push(fillAndPress({{301, (dir / "vendor.lib").string()}}, wizid::next));
    s.host.push([&](dialog& d) {
        d.command(104);
        EXPECT_EQ(d.isButtonChecked(201), 1);
        d.command(106);
        EXPECT_EQ(d.isButtonChecked(202), 1);
        EXPECT_TRUE(d.isItemEnabled(302));
        // Looked at while the page is still open: the name is remembered as soon as it is chosen,
        // and the Cancel that follows is not what stores it.
        EXPECT_EQ(std::string(cfg::SymWizardBaseSymbolFile.c_str()), chosen);
        d.command(wizid::cancel);
    });
    EXPECT_EQ(wiz.run(), wizout::cancel);
    setFileChooser(old);
}

} // namespace
} // namespace capture
