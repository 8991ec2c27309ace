// The library flow: open, get, save and save as through the library's atomic save, read back
// by the tests' own reader; the refusals that write nothing.
#include "part_editor_fixture.h"

#include "capture/part_editor/sym_messages.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "platform/atomic_file.h"
#include "platform/held_file_lock.h"

#include <sys/stat.h>

namespace capture::test {
namespace {

namespace fs = std::filesystem;
using platform::MbResult;

// Tests queue their answers before running a command: host.texts, host.files and host.names answer
// the prompts, and boxes.answers the message boxes. Afterwards boxes.texts holds what was shown,
// so a test clears it when only the next message matters.
class libraryCommands : public partEditorTest {};

TEST_F(libraryCommands, AnEditedSymbolIsSavedAndAnIndependentReaderSeesItsPinsAndGraphics) {
    TSN_REQUIRE_PYTHON();
    ASSERT_EQ(editor.open(library(), "C"), 0);
    EXPECT_EQ(host.title, "sample.slb: C");
    // A third pin and a box on the capacitor, placed by gestures.
    ASSERT_EQ(editor.runCommand(symcmd::pin), 0);
    click(at(20, 0));
    // Leaves the pin tool, so that the clicks that follow draw the box instead of placing more
    // pins.
    editor.runCommand(symcmd::cancel);
    ASSERT_EQ(editor.runCommand(symcmd::box), 0);
    click(at(10, 0));
    click(at(30, 20));
    // The star in the title marks unsaved changes, and the save must take it away again.
    EXPECT_EQ(host.title, "*sample.slb: C");
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    EXPECT_EQ(host.title, "sample.slb: C");

    const std::string out = readBack(dir / "sample.slb");
    const size_t c = out.find("symbol C box 40 20\n");
    ASSERT_NE(c, std::string::npos) << out;
    // Cuts out C's own lines, up to the next "symbol", so a pin of another part cannot satisfy the
    // checks below. If C comes last, find returns npos and substr simply runs to the end of the
    // text.
    const std::string symbolC = out.substr(c, out.find("symbol", c + 1) - c);
    EXPECT_NE(symbolC.find("pin 1 1 z 0 10 h"), std::string::npos) << symbolC;
    EXPECT_NE(symbolC.find("pin 2 2 z 40 10 u"), std::string::npos) << symbolC;
    // The placed pin gets the next free number as both name and number: C had pins 1 and 2, so the
    // click at 20, 0 makes pin 3.
    EXPECT_NE(symbolC.find("pin 3 3 n 20 0 h"), std::string::npos) << symbolC;
    EXPECT_NE(symbolC.find("graphic r"), std::string::npos) << symbolC;
    // The other symbols are written as they were.
    EXPECT_NE(out.find("symbol LM358 box 60 40"), std::string::npos);
    EXPECT_NE(out.find("symbol R box"), std::string::npos);
}

TEST_F(libraryCommands, PinFaultsAreToldAndAnsweringNoWritesNothing) {
    struct row {
        const char* id;
        std::function<void(symdef&)> fault;
        const char* message;
    };
    // Each fault changes only the second pin. The first two make it clash with pin 1, whose name
    // and number are both "1"; the last moves it from 40, 10 to 40, 13, off the grid.
    const row cases[] = {
        {"duplicate name", [](symdef& s) { s.pins[1]->setName("1"); }, "Duplicate pin name (1)"},
        {"duplicate number", [](symdef& s) { s.pins[1]->setPinNumber("1"); }, "Duplicate pin number (1)"},
        {"off the grid",
         [](symdef& s) {
             s.pins[1]->pos = {40, 13};
         },
         "Pins not integral grids"},
    };
    const std::string before = tsn::test::readFile(dir / "sample.slb");
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        boxes.texts.clear();
        ASSERT_EQ(editor.open(library(), "C"), 0);
        editor.state.remember();
        c.fault(*editor.state.symbol);
        // The fault is put in directly, not through an editor command, so the symbol is marked as
        // changed by hand.
        editor.state.symbol->markModified();
        boxes.answers = {MbResult::No};
        EXPECT_NE(editor.runCommand(symcmd::save), 0);
        // The conditional guards the failure text: front() on an empty vector would be undefined
        // when no box was shown.
        EXPECT_TRUE(boxes.shown(c.message)) << (boxes.texts.empty() ? "" : boxes.texts.front());
        EXPECT_EQ(tsn::test::readFile(dir / "sample.slb"), before);
        // Nothing is lost: the edit is still there, unsaved.
        EXPECT_TRUE(editor.state.symbolModified());
        // Drops the changed mark, so the next row's open does not start with an unsaved symbol.
        editor.state.symbol->state = defState::read;
    }
}

TEST_F(libraryCommands, ANewSymbolIsNamedBeforeItIsStoredAndANameTheLibraryHasIsAskedAbout) {
    // An empty symbol name starts a new, unnamed symbol in the open library.
    ASSERT_EQ(editor.open(library(), ""), 0);
    editor.runCommand(symcmd::polyline);
    click(at(0, 0));
    click(at(40, 20));
    // The double click at the last point ends the polyline. The three gestures must leave a single
    // graphic, not one per click.
    editor.act.doAction(symevent::doubleClick, at(40, 20));
    ASSERT_EQ(editor.state.symbol->graphics.size(), 1u);
    const std::string before = tsn::test::readFile(dir / "sample.slb");

    host.texts = {std::nullopt}; // Cancel at the name
    EXPECT_NE(editor.runCommand(symcmd::save), 0);
    host.texts = {std::string("A B")}; // a name the index would split
    EXPECT_NE(editor.runCommand(symcmd::save), 0);
    host.texts = {std::string("C")}; // the library's capacitor
    // No declines to replace the existing C, so the save stops and the symbol still has no place
    // in the library.
    boxes.answers = {MbResult::No};
    EXPECT_NE(editor.runCommand(symcmd::save), 0);
    EXPECT_TRUE(boxes.shown("matches one already in the library"));
    EXPECT_EQ(tsn::test::readFile(dir / "sample.slb"), before);

    host.texts = {std::string("WIRE")};
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    symlib reread;
    zpath p;
    p.constructFromString(library());
    ASSERT_EQ(reread.load(p), 0);
    symdef* wire = nullptr;
    ASSERT_EQ(reread.findSymbol("WIRE", &wire), 0);
    EXPECT_EQ(wire->graphics.size(), 1u);
    // The file was compared before WIRE was saved, which says nothing about the library in memory.
    // If the refused C had been stored there, this later save would have written it out; two pins
    // show that the capacitor survived.
    symdef* cap = nullptr;
    ASSERT_EQ(reread.findSymbol("C", &cap), 0);
    EXPECT_EQ(cap->pins.size(), 2u);
}

TEST_F(libraryCommands, ALibraryNeverSavedAsksForAFileAndWritesBothFiles) {
    ASSERT_EQ(editor.open("", ""), 0);
    EXPECT_EQ(host.title, "<new>: <new>");
    editor.runCommand(symcmd::pin);
    click(at(0, 10));
    editor.runCommand(symcmd::cancel);
    // Two prompts are answered in one save: the file, typed without an extension, and the symbol's
    // name. The library gets .slb, and a .plb is written beside it.
    host.files = {(dir / "fresh").string()};
    host.texts = {std::string("ONE")};
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    EXPECT_TRUE(fs::exists(dir / "fresh.slb"));
    EXPECT_TRUE(fs::exists(dir / "fresh.plb"));
    EXPECT_EQ(host.title, "fresh.slb: ONE");
    // From now on the new file is held: a second editor is told it is in use.
    headlessSymHost otherHost;
    // The second editor is built while the first still holds fresh.slb, so its open must return
    // libraryInUse.
    symEditor other(otherHost);
    EXPECT_EQ(other.open((dir / "fresh.slb").string(), ""), symmsg::libraryInUse);
}

TEST_F(libraryCommands, ASecondEditorOfOneLibraryIsToldItIsInUseAndKeepsWhatItHad) {
    ASSERT_EQ(editor.open(library(), "C"), 0);
    // The second editor gets a library of its own, so that the refused open has something to lose:
    // its path and its symbol must both be unchanged afterwards.
    fs::copy_file(sampleLibrary(), dir / "other.slb");
    headlessSymHost otherHost;
    symEditor other(otherHost);
    ASSERT_EQ(other.open((dir / "other.slb").string(), "LM358"), 0);
    boxes.texts.clear();
    EXPECT_EQ(other.commands.openSymbolLibrary(other.state, library()), symmsg::libraryInUse);
    EXPECT_TRUE(boxes.shown("being edited in another window or program"));
    EXPECT_EQ(other.state.libraryPath(), (dir / "other.slb").string());
    EXPECT_STREQ(other.state.symbol->name(), "LM358");
    // Another editor cannot save over it under another name either.
    host.files = {library()};
    EXPECT_NE(other.runCommand(symcmd::saveAs), 0);
    // Once the first editor lets go, the library opens.
    editor.state.releaseLibraries();
    EXPECT_EQ(other.commands.openSymbolLibrary(other.state, library()), 0);
}

TEST_F(libraryCommands, AReadOnlyOrDamagedLibraryIsToldAndNothingIsLost) {
    ASSERT_EQ(editor.open(library(), "C"), 0);
    editor.state.remember();
    editor.state.symbol->pins[0]->setName("A");
    editor.state.symbol->markModified();
    const std::string before = tsn::test::readFile(dir / "sample.slb");
    // A full disk at each step of the save, then a read-only file.
    for (const auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                            platform::AtomicWriteStep::Rename}) {
        // Built anew in each pass, so one step fails at a time. Whichever it is, the old file must
        // stay the same byte for byte and the library must still count as unsaved.
        platform::AtomicWriteFault fault(step);
        boxes.texts.clear();
        EXPECT_NE(editor.runCommand(symcmd::save), 0);
        EXPECT_FALSE(boxes.texts.empty());
        EXPECT_EQ(tsn::test::readFile(dir / "sample.slb"), before);
        EXPECT_TRUE(editor.state.libraryDirty());
    }
    ::chmod((dir / "sample.slb").c_str(), 0444);
    ::chmod(dir.path().c_str(), 0555);
    // Root can write whatever the mode bits say, so the check is skipped when access still grants
    // writing. The directory is made read-only as well, because replacing a file by rename depends
    // on the directory's permissions, not the file's. The checks inside are EXPECT, not ASSERT, so
    // a failure still reaches the chmod calls that restore the modes.
    if (::access((dir / "sample.slb").c_str(), W_OK) != 0) {
        boxes.texts.clear();
        EXPECT_NE(editor.runCommand(symcmd::save), 0);
        EXPECT_FALSE(boxes.texts.empty());
        EXPECT_EQ(tsn::test::readFile(dir / "sample.slb"), before);
    }
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / "sample.slb").c_str(), 0644);
    // The close question still offers the save: the edit is not dropped.
    boxes.answers = {MbResult::Cancel};
    // Cancel must keep the window open, which also shows that the failed saves left the change
    // pending.
    EXPECT_FALSE(editor.mayClose());

    tsn::test::writeFile(dir / "bad.slb", "*version 16.60 1\n@index\nsymloc X 0 99999\n*symbol X\n");
    boxes.texts.clear();
    EXPECT_NE(editor.commands.openSymbolLibrary(editor.state, (dir / "bad.slb").string()), 0);
    EXPECT_FALSE(boxes.texts.empty());
    EXPECT_EQ(editor.state.libraryPath(), library()); // the open library stays
    EXPECT_NE(editor.commands.openSymbolLibrary(editor.state, (dir / "missing.slb").string()), 0);
    EXPECT_TRUE(boxes.shown("Unable to open symbol library: "));
}

TEST_F(libraryCommands, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindow) {
    ASSERT_EQ(editor.open(library(), "C"), 0);
    EXPECT_TRUE(editor.mayClose()); // nothing changed: no question
    EXPECT_TRUE(boxes.texts.empty());
    editor.runCommand(symcmd::selectAll);
    // Removing everything selected is the change that the close question is about.
    editor.runCommand(symcmd::remove);
    boxes.answers = {MbResult::Cancel};
    EXPECT_FALSE(editor.mayClose());
    // Exactly one box: Cancel at the symbol's question ends the closing before the library is
    // asked about.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Save changes to part C?"); // the library question never came
    boxes.answers = {MbResult::No};
    // No gives up the change and lets the window close, so the same call now returns true.
    EXPECT_TRUE(editor.mayClose());
}

TEST_F(libraryCommands, GetCopyRemoveAndSaveToLibraryWorkOnTheLibrarysSymbols) {
    ASSERT_EQ(editor.open(library(), ""), 0);
    host.names = {std::string("LM358")};
    ASSERT_EQ(editor.runCommand(symcmd::getPart), 0);
    EXPECT_EQ(editor.state.symbol->pins.size(), 5u);
    // Copy takes the name up to the first blank of the list row.
    EXPECT_EQ(editor.commands.copySymbol(editor.state, "C Capacitor, unpolarised", "C2"), 0);
    EXPECT_STREQ(editor.state.symbol->name(), "C2");
    EXPECT_EQ(editor.state.symbol->pins.size(), 2u);
    EXPECT_EQ(editor.runCommand(symcmd::save), 0);
    EXPECT_EQ(editor.commands.removeSymbol(editor.state, "LM358"), 0);
    // The removal reaches the file only through this second save, so the text is read back after
    // it.
    EXPECT_EQ(editor.runCommand(symcmd::save), 0);
    const std::string out = readBack(dir / "sample.slb");
    EXPECT_NE(out.find("symbol C2 box 40 20"), std::string::npos) << out;
    EXPECT_EQ(out.find("symbol LM358"), std::string::npos) << out;

    // The target starts from the untouched sample, not from the library edited above, and receives
    // the current symbol C2.
    fs::copy_file(sampleLibrary(), dir / "target.slb");
    boxes.answers = {MbResult::Yes};
    EXPECT_EQ(editor.commands.saveToLibrary(editor.state, (dir / "target.slb").string()), 0);
    EXPECT_NE(readBack(dir / "target.slb").find("symbol C2 box 40 20"), std::string::npos);
}

TEST_F(libraryCommands, TheSymbolExportsAsDxfThatAnOutsideReaderAudits) {
    TSN_REQUIRE_PYTHON("ezdxf");
    ASSERT_EQ(editor.open(library(), "LM358"), 0);
    const fs::path file = dir / "lm358.dxf";
    ASSERT_EQ(editor.commands.exportDxf(editor.state, file.string()), 0);
    // Prints the number of audit errors, then a sorted count for each entity type, in the form
    // "LINE=12 TEXT=5".
    const std::string script = "import ezdxf,sys\n"
                               "doc=ezdxf.readfile(sys.argv[1])\n"
                               "a=doc.audit()\n"
                               "print('errors',len(a.errors))\n"
                               "from collections import Counter\n"
                               "c=Counter(e.dxftype() for e in doc.modelspace())\n"
                               "print(' '.join('%s=%d'%kv for kv in sorted(c.items())))\n";
    tsn::test::writeFile(dir / "audit.py", script);
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(), (dir / "audit.py").string(), file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Matches only a count of zero: ten errors would print "errors 10", which does not contain
    // "errors 0".
    EXPECT_NE(r.output.find("errors 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("TEXT="), std::string::npos) << r.output; // pin names and numbers
    // Either kind of entity will do, since the test asks only that the outline is drawn, not how.
    EXPECT_TRUE(r.output.find("LINE=") != std::string::npos ||
                r.output.find("POLYLINE=") != std::string::npos)
        << r.output;
}

TEST_F(libraryCommands, ThePrintedReportPageNamesTheSymbolItsLibraryAndItsPins) {
    TSN_REQUIRE_TOOL("pdftotext");
    ASSERT_EQ(editor.open(library(), "LM358"), 0);
    const fs::path file = dir / "lm358.pdf";
    ASSERT_EQ(editor.commands.print(editor.state, file.string()), 0);
    // The final "-" sends the text to standard output, where runTool collects it, and -layout
    // keeps the words placed as on the page.
    const auto r = tsn::test::runTool({"pdftotext", "-layout", file.string(), "-"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* text : {"sample.slb", "LM358", "IN-", "IN+", "OUT"})
        EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    // The report texts are gone again: the symbol is as it was.
    EXPECT_TRUE(editor.state.symbol->reportTexts().empty());
    // Printing puts report texts on the symbol for a while, and that must not count as an edit, or
    // closing would ask to save.
    EXPECT_FALSE(editor.state.symbolModified());
}

TEST_F(libraryCommands, TheDxfChooserAddsTheExtensionToANameTypedWithoutOne) {
    ASSERT_EQ(editor.open(library(), "LM358"), 0);
    host.files = {(dir / "amplifier").string()};
    // An empty path makes the export ask for a file, and the chooser answers with the bare name
    // "amplifier".
    ASSERT_EQ(editor.commands.exportDxf(editor.state, ""), 0);
    EXPECT_EQ(host.asked.back(), "Export File");
    EXPECT_TRUE(fs::exists(dir / "amplifier.dxf"));
    // The bare name must not exist either: the extension is added before anything is written.
    EXPECT_FALSE(fs::exists(dir / "amplifier"));
}

} // namespace
} // namespace capture::test
