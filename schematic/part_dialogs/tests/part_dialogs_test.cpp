// The library dialogs through the scripted dialog host, over a part editor on a copy of the
// sample library: the definition edited and saved, copy and remove, export and import between
// libraries, and the DXF export read by ezdxf.
#include "capture/cfg_registry.h"
#include "capture/error_reporter.h"
#include "capture/index_entry.h"
#include "capture/liblist.h"
#include "capture/panes/part_choosers.h"
#include "capture/panes/parts_pane.h"
#include "capture/part_dialogs/copy_remove_dialogs.h"
#include "capture/part_dialogs/exchange_dialogs.h"
#include "capture/part_dialogs/part_definition_dialog.h"
#include "capture/part_dialogs/part_dialog_commands.h"
#include "capture/part_editor/sym_commands.h"
#include "capture/pkgdef.h"
#include "capture/sheet_dialogs/place_part.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "platform/paths.h"

#include "configured_libraries.h"
#include "part_editor_fixture.h"

#include <gtest/gtest.h>

namespace capture::test {
namespace {

// Opens 74LS00 of the sample library in a part editor and answers its dialogs from queued scripts.
// As dialogs is declared before was, it exists when its address is given to setDialogHost.
class partDialogsTest : public partEditorTest {
protected:
    partDialogsTest() : was(setDialogHost(&dialogs)) {
        installPartDialogCommands();
        (void)errorReporter::takeLastShown();
        // An ASSERT cannot be used in a constructor, because it returns from the function it
        // stands in.
        EXPECT_EQ(editor.open(library(), "74LS00"), 0);
    }
    ~partDialogsTest() override { setDialogHost(was); }
    // The library read by the part editor tests' own reader.
    std::string readBack(const std::filesystem::path& file) const {
        const auto r = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "schematic" / "part_editor" / "tests" / "read_symbol_library.py")
                 .string(),
             file.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
    scriptedDialogHost dialogs;
    dialogHost* was;
};

std::string fileText(const std::filesystem::path& p) {
    return tsn::test::readFile(p);
}

// The lines of one symbol in the independent reader's output.
std::string symbolLines(const std::string& readBack, const std::string& name) {
    // Collects from the matching "symbol " line up to the next one. The blank after the name keeps
    // "R" from matching "RBASE". A name that is not there gives "", which the tests use to show
    // that a part is gone.
    std::string out;
    bool in = false;
    std::istringstream lines(readBack);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("symbol ", 0) == 0)
            in = line.rfind("symbol " + name + " ", 0) == 0;
        // The header is cut to start at " box", which drops the name and whatever stands before
        // the box. Two symbols under different names can then be compared as equal text.
        if (in)
            out += line.substr(line.rfind("symbol ", 0) == 0 ? line.find(" box") : 0) + "\n";
    }
    return out;
}

// A refused OK must leave the request as it was. The type shows this: it goes in as 'z', becomes
// 'p' when the dialog ends with 1, and is still 'z' where the result is 2.
TEST_F(partDialogsTest, TheDefinitionDialogRefusesBadNamesAndKeepsWhatItWasGiven) {
    const struct {
        const char* id;
        std::function<void(dialog&)> script;
        int result;
        const char* box;
        std::vector<std::string> aliases;
        const char* base;
        char type;
    } cases[] = {
        {"ok at once keeps two aliases",
         [](dialog& d) { d.command(dlgid::ok); },
         1,
         "",
         {"A1", "A2"},
         "",
         'p'},
        {"every alias deleted",
         [](dialog& d) {
             // The script receives the base class. The cast holds because a mgrDesc is the one
             // dialog that plays these scripts.
             static_cast<mgrDesc&>(d).aliasesGrid().select({0, 1});
             d.command(descid::deleteAlias);
             d.command(dlgid::ok);
         },
         1,
         "",
         {},
         "",
         'p'},
        {"the middle one of three deleted",
         [](dialog& d) {
             // The added alias makes three rows, A1, A2 and A3. Deleting row 1 must take A2 and
             // move A3 up behind A1.
             CAliasesGrid& grid = static_cast<mgrDesc&>(d).aliasesGrid();
             d.command(descid::addAlias);
             grid.itemChanged(grid.editing(), "A3", "<empty>");
             grid.select({1});
             d.command(descid::deleteAlias);
             d.command(dlgid::ok);
         },
         1,
         "",
         {"A1", "A3"},
         "",
         'p'},
        {"an added alias typed",
         [](dialog& d) {
             // itemChanged stands in for the end of typing in a cell: the row, the new text and
             // the text that was there before. Rows 0 and 1 hold A1 and A2, so the added one is
             // row 2.
             CAliasesGrid& grid = static_cast<mgrDesc&>(d).aliasesGrid();
             d.command(descid::addAlias);
             EXPECT_EQ(grid.editing(), 2) << "the new row is open for typing";
             grid.itemChanged(grid.editing(), "A3", "<empty>");
             d.command(dlgid::ok);
         },
         1,
         "",
         {"A1", "A2", "A3"},
         "",
         'p'},
        {"an added alias left empty",
         [](dialog& d) {
             CAliasesGrid& grid = static_cast<mgrDesc&>(d).aliasesGrid();
             d.command(descid::addAlias);
             // Empty text is refused and the cell goes back to "<empty>". That placeholder must
             // not be stored as an alias when OK is pressed.
             EXPECT_FALSE(grid.itemChanged(grid.editing(), "", "<empty>"));
             EXPECT_EQ(grid.cellText(2, 0), "<empty>");
             d.command(dlgid::ok);
         },
         1,
         "",
         {"A1", "A2"},
         "",
         'p'},
        {"an alias with a blank put back in the grid",
         [](dialog& d) {
             CAliasesGrid& grid = static_cast<mgrDesc&>(d).aliasesGrid();
             // A blank inside an alias is refused, and the stored list must still hold the old A1.
             EXPECT_FALSE(grid.itemChanged(0, "A 1", "A1"));
             d.command(dlgid::ok);
         },
         1,
         "",
         {"A1", "A2"},
         "",
         'p'},
        {"its own name as base",
         [](dialog& d) {
             // The base list is filled from the library's name table, so the part being edited can
             // be picked there. It is OK that refuses it.
             d.selectListString(descid::base, "74LS00");
             d.command(dlgid::ok);
         },
         2,
         "The AKO name cannot be the same as the part name",
         {"A1", "A2"},
         "",
         'z'},
        {"a base chosen",
         [](dialog& d) {
             // Selecting the row is followed by the notification that makes the dialog load the
             // base for its preview, before anything is stored.
             d.selectListString(descid::base, "RBASE");
             d.command(descid::base, notifycode::selectionChange);
             EXPECT_NE(static_cast<mgrDesc&>(d).previewDefinition(), nullptr);
             d.command(dlgid::ok);
         },
         1,
         "",
         {"A1", "A2"},
         "RBASE",
         'p'},
        {"an empty name",
         [](dialog& d) {
             d.setItemText(descid::name, "");
             d.command(dlgid::ok);
         },
         2,
         "No name specified",
         {"A1", "A2"},
         "",
         'z'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A new request for each case, since the dialog writes its results into it. The library
        // pointer is borrowed from the editor.
        partDefinitionRequest request;
        request.library = editor.state.library.get();
        request.baseCandidates = request.library->buildNameTable(false, true);
        request.name = "74LS00";
        request.aliases = {"A1", "A2"};
        request.typeCode = 'z'; // no type of the eight: "Part" is shown and OK stores p
        mgrDesc desc(request);
        std::string typeShown;
        dialogs.push([&](dialog& d) {
            // Read before the script runs, so that it is the type the dialog opened with.
            typeShown = d.listText(descid::type, d.listSelection(descid::type));
            c.script(d);
        });
        EXPECT_EQ(desc.run(), c.result);
        EXPECT_EQ(typeShown, "Part");
        // Taking the text also clears it, so a message from one case cannot be mistaken for one of
        // the next.
        EXPECT_EQ(errorReporter::takeLastShown(), c.box);
        EXPECT_EQ(request.aliases, c.aliases);
        EXPECT_EQ(request.baseName.value_or(""), c.base);
        EXPECT_EQ(request.typeCode, c.type);
    }
}

// The Parts pane with a part editor as the active view.
class editorPaneHost : public partsPaneHost {
public:
    // This and the overrides down to changed() are just enough to build the pane: search results
    // are dropped, no file is chosen and nothing is placed. What the test uses is activeView() and
    // partEditor().
    partSearchPoster searchPoster() override {
        return [](int, int64_t, int64_t) {};
    }
    activeViewKind activeView() override { return activeViewKind::partEditor; }
    std::string chooseLibraryFile(const std::string&) override { return {}; }
    bool placePart(const std::string&, const std::string&) override { return false; }
    void reloadOpenSchematics() override {}
    void changed() override {}
    symEditor* partEditor() override { return editor; }
    // Borrowed, and null until a test sets it. activeView() reports a part editor even then, so
    // the pane has to check the pointer too.
    symEditor* editor = nullptr;
};

// The command is off while the host has no editor and on once it has one. The result is read from
// the editor's own state, which shows that the pane edits the same symbol and not a copy.
TEST_F(partDialogsTest, ThePartsPanesPartDefinitionRunsTheEditorsDialog) {
    editorPaneHost paneHost;
    partsPaneModel pane(paneHost);
    EXPECT_FALSE(pane.commandEnabled(partscmd::partDefinition)) << "no part editor";
    paneHost.editor = &editor;
    ASSERT_TRUE(pane.commandEnabled(partscmd::partDefinition));
    dialogs.push([](dialog& d) {
        d.setItemText(descid::description, "from the pane");
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(pane.runCommand(partscmd::partDefinition));
    EXPECT_EQ(editor.state.symbol->description, "from the pane");
    EXPECT_TRUE(editor.state.symbolModified());
}

TEST_F(partDialogsTest, CancellingTheFirstPartOfANewLibraryAsks) {
    ASSERT_EQ(editor.commands.newSymbolLibrary(editor.state, false), 0);
    // The answers are used in order: the first Cancel of the dialog meets Cancel and stays open,
    // the second meets Ok and closes it. The command then returns 1.
    boxes.answers = {platform::MbResult::Cancel, platform::MbResult::Ok};
    dialogs.push([](dialog& d) {
        d.command(dlgid::cancel); // Cancel in the question: the dialog stays
        EXPECT_FALSE(d.ended());
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(editor.runCommand(symcmd::definition), 1);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[0].find("cannot start a new empty library"), std::string::npos);
}

// Name, description, alias and hidden flag are changed in one dialog. One undo must bring all of
// it back, and the redo is needed so that the save writes the new name.
TEST_F(partDialogsTest, ARenamedPartWithAliasesAndDescriptionIsSavedInPlaceOfTheOldOne) {
    dialogs.push([](dialog& d) {
        d.setItemText(descid::name, "74LS00X");
        d.setItemText(descid::description, "four NAND gates");
        d.command(descid::addAlias);
        CAliasesGrid& aliases = static_cast<mgrDesc&>(d).aliasesGrid();
        aliases.itemChanged(aliases.editing(), "NAND4", "<empty>");
        d.checkButton(descid::skip, 1);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::definition), 0);
    EXPECT_EQ(editor.runCommand(symcmd::undo), 0) << "the definition is one undoable edit";
    EXPECT_EQ(editor.state.symbolName(), "74LS00");
    EXPECT_EQ(editor.runCommand(symcmd::redo), 0);
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    const std::string text = fileText(library());
    // The index line carries the aliases (the part's own and the added one) and the hidden flag.
    const size_t index = text.find("symloc 74LS00X,7400,74HC00,NAND4 ");
    ASSERT_NE(index, std::string::npos) << text.substr(0, 400);
    // Looks at the last two characters of the index line, just before its newline. The "b" there
    // comes from the skip box checked in the dialog.
    EXPECT_EQ(text.substr(text.find('\n', index) - 2, 2), " b");
    EXPECT_NE(text.find("*symbol 74LS00X"), std::string::npos);
    EXPECT_NE(text.find("d four NAND gates"), std::string::npos);
    // The newline in the search text matters: without it "*symbol 74LS00X" would match as well.
    EXPECT_EQ(text.find("*symbol 74LS00\n"), std::string::npos) << "the old name went";
    EXPECT_NE(symbolLines(readBack(library()), "74LS00X").find("pin"), std::string::npos);
}

TEST_F(partDialogsTest, CopyWarnsOnceOfANameTheLibraryHasAndRemoveReleasesDerivedParts) {
    dialogs.push([](dialog& d) {
        // The part is selected by the row that its name gives, then the dialog is notified as it
        // would be after a click.
        d.listSelect(cpsymid::list, d.selectListString(cpsymid::list, "C"));
        d.command(cpsymid::list, notifycode::selectionChange);
        EXPECT_EQ(d.getItemText(cpsymid::libraryGroup), "Library: sample.slb");
        d.command(dlgid::ok); // the new name is still "C": warned
        EXPECT_FALSE(d.ended());
        d.command(dlgid::ok);
    });
    EXPECT_EQ(editor.runCommand(symcmd::copyPart), 1) << "the library's C is kept unless the user says Yes";
    EXPECT_NE(errorReporter::takeLastShown().find("appears previously in the current library"),
              std::string::npos);

    // Read before anything is removed. These lines are later compared with those of R, which must
    // have taken over what its base gave it.
    const std::string before = symbolLines(readBack(library()), "RBASE");
    dialogs.push([](dialog& d) {
        // The first OK on RBASE warns and leaves it in place. Removing C in between makes the
        // dialog forget that warning, so RBASE is warned of a second time, and only the OK
        // straight after that removes it. This gives the two warnings counted below.
        d.setItemText(delid::name, "RBASE");
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
        d.setItemText(delid::name, "C");
        d.command(dlgid::ok);
        d.setItemText(delid::name, "RBASE");
        d.command(dlgid::ok); // warned again after another part
        d.command(dlgid::ok);
        d.setItemText(delid::name, "NOSUCH");
        d.command(dlgid::ok);
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(editor.runCommand(symcmd::removePart), 0);
    // The text holds more than the final message: the warnings and "Part not found" are all in it,
    // so it is taken once and searched.
    const std::string shown = errorReporter::takeLastShown();
    size_t warnings = 0;
    for (size_t at = shown.find("AKO base part"); at != std::string::npos;
         at = shown.find("AKO base part", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 2u) << shown;
    EXPECT_NE(shown.find("Part not found"), std::string::npos);
    // The removals were made in memory. The reader works on the file, so the library has to be
    // saved first.
    ASSERT_EQ(editor.commands.saveLibraries(editor.state), 0);
    const std::string after = readBack(library());
    EXPECT_EQ(symbolLines(after, "RBASE"), "");
    EXPECT_EQ(symbolLines(after, "C"), "");
    EXPECT_EQ(symbolLines(after, "R"), before) << "R stands alone with the pins and graphics of its base";
    EXPECT_EQ(fileText(library()).find("ako RBASE"), std::string::npos);
}

TEST_F(partDialogsTest, CopyFromAnotherLibraryStandsAloneInTheEditedOne) {
    ASSERT_EQ(editor.commands.newSymbolLibrary(editor.state, false), 0);
    // Answers the file question that selectLibrary raises in the first dialog.
    host.files.push_back(library());
    // Two scripts for one command: choosing a library closes the first dialog and a second one
    // opens on the chosen library. They are played in the order in which they were queued.
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(cpsymid::libraryGroup), "Library: <new>");
        d.command(cpsymid::selectLibrary);
    });
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(cpsymid::libraryGroup), "Library: sample.slb");
        d.setItemText(cpsymid::existingName, "R");
        d.setItemText(cpsymid::newName, "RES");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::copyPart), 0);
    ASSERT_TRUE(editor.state.symbol);
    EXPECT_EQ(editor.state.symbolName(), "RES");
    // R is derived from RBASE in the sample library. The new library has no RBASE, so the copy
    // must carry the base's contents itself.
    EXPECT_FALSE(editor.state.symbol->isDerived());
    EXPECT_EQ(editor.state.symbol->getPinCount(), 2) << "the base's pins come along";
}

TEST_F(partDialogsTest, GetSymbolGraphicsCopiesAnotherSymbolsDrawingButNotItsOwn) {
    symlibmgr& libraries = symbolLibraryManager();
    ASSERT_EQ(libraries.insertByName("sample.slb", false, true, dir.path().string().c_str()), 0);
    // Takes the library out of the shared manager when the test ends, also when an ASSERT returns
    // early. Later tests would otherwise find it still loaded.
    struct unload {
        std::string path;
        ~unload() { symbolLibraryManager().unloadLibrary(path); }
    } loaded{library()};
    const size_t before = editor.state.symbol->graphics.size();
    // The place-part dialog in its import mode: the part is picked from its list.
    const auto take = [&](const char* name) {
        dialogs.push([=](dialog& d) {
            auto& place = static_cast<CPlacePartDlg&>(d);
            // The list is filled by a search, so the search has to be finished before the rows are
            // read.
            place.finishSearch();
            EXPECT_EQ(place.title(), "Import Symbol");
            const auto rows = place.controls().at(placeid::parts).items;
            const auto at = std::find(rows.begin(), rows.end(), std::string(name));
            // A failure here returns from the script and not from the test. The dialog then gets
            // no OK from it.
            ASSERT_NE(at, rows.end()) << name;
            place.listSelect(placeid::parts, static_cast<int>(at - rows.begin()));
            place.command(placeid::parts, notifycode::selectionChange);
            place.command(dlgid::ok);
        });
        return editor.runCommand(symcmd::getSymbolGraphics);
    };
    EXPECT_EQ(take("74LS00"), 1);
    EXPECT_EQ(errorReporter::takeLastShown(),
              "The symbol you are copying from is the same as the symbol you are trying to copy to");
    ASSERT_EQ(take("C"), 0);
    symdef* capacitor = nullptr;
    editor.state.library->findSymbol("C", &capacitor);
    ASSERT_NE(capacitor, nullptr);
    // The drawing is added to what the symbol has, not put in its place. The copied items, and
    // nothing else, end up selected.
    EXPECT_EQ(editor.state.symbol->graphics.size(), before + capacitor->graphics.size());
    EXPECT_EQ(editor.state.selection.graphics.size(), capacitor->graphics.size());
    EXPECT_TRUE(editor.state.symbolModified());
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0);
    EXPECT_EQ(editor.state.symbol->graphics.size(), before);
}

// A library that an open schematic names among its own is in use: its save asks nothing.
TEST_F(partDialogsTest, ASavedLibraryThatAnOpenSchematicNamesIsNotOffered) {
    // The configured list holds another library, so the saved one is not found there. Only the
    // hook can then keep the question away.
    tsn::test::writeFile(dir / "NimbCapture.ini", "[Brevane]\n[PART LIBS]\nLIB1=\"old\"  [.slb]\n");
    cfgRegistry::global().load((dir / "NimbCapture.ini").string().c_str(), "Brevane");
    std::vector<std::string> asked;
    // Replaces the check for open schematics: it records the path it is asked about and says that
    // the library is in use. The lambda refers to the local asked, and the hook is cleared again
    // after the save.
    openSchematicListsLibraryHook() = [&](const std::string& path) {
        asked.push_back(path);
        return true;
    };
    // The change is made directly on the symbol, so it has to be marked by hand for the save to
    // have something to write.
    editor.state.symbol->description = "changed";
    editor.state.symbol->markModified();
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    openSchematicListsLibraryHook() = nullptr;
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(asked, std::vector<std::string>{library()});
    char value[1024] = "";
    cfgRegistry::global().readKey("PART LIBS", "LIB1", value, sizeof value, 0);
    EXPECT_EQ(std::string(value), "\"old\"  [.slb]");
}

TEST_F(partDialogsTest, ASavedLibraryIsOfferedOnceForTheConfiguredLibraries) {
    const configuredLibraries configured(dir.path());
    editor.state.symbol->description = "changed";
    editor.state.symbol->markModified();
    boxes.answers = {platform::MbResult::Yes};
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Add to list of Brevane' configured libraries?");
    const auto entry = configuredLibraries::entry;
    const std::string first = entry("LIB1");
    // rfind at position 0 is a prefix test: the entry begins with the quoted path without its
    // extension, and the extensions follow. The new library takes LIB1 and the old entry stands at
    // LIB2.
    EXPECT_EQ(first.rfind("\"" + (dir / "sample").string() + "\"", 0), 0u) << first;
    EXPECT_NE(first.find(".plb"), std::string::npos) << first;
    EXPECT_EQ(entry("LIB2"), "\"old\"  [.slb]");
    EXPECT_TRUE(symbolLibraryManager().findByPath(platform::toStoredPath(library())));
    // Modified again so that the second save is a real one. The count of boxes staying at 1 shows
    // that no second question came.
    editor.state.symbol->markModified();
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    EXPECT_EQ(boxes.texts.size(), 1u) << "asked once for a library";
}

// After a removal the dialog normally stays open for another part. With VCC the only one left, one
// OK removes it and ends the dialog with 1, so the script needs no Cancel.
TEST_F(partDialogsTest, RemovingTheLastPartEndsTheDialog) {
    symlib& lib = *editor.state.library;
    for (const std::string& name : lib.listNames(true))
        if (name != "VCC")
            lib.deleteEntry(name.c_str());
    mgrDel remove(&lib, "");
    dialogs.push([](dialog& d) {
        d.listSelect(delid::list, 0);
        d.command(delid::list, notifycode::selectionChange);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(remove.run(), 1);
    EXPECT_EQ(lib.countNames(true), 0);
}

TEST_F(partDialogsTest, APartExportedAndImportedIntoAnotherLibraryIsEqual) {
    // Export: the proposal, an empty file name, then the file written.
    dialogs.push([&](dialog& d) {
        d.listSelect(exptid::list, d.selectListString(exptid::list, "74LS00"));
        d.command(exptid::list, notifycode::selectionChange);
        EXPECT_EQ(d.getItemText(exptid::file), "74LS00.sym");
        // An empty file name is reported as "Symbol name not specified" and the dialog stays open.
        // The same script can then go on to a proper export.
        d.setItemText(exptid::file, "");
        d.command(dlgid::ok);
        d.setItemText(exptid::name, "74LS00");
        d.setItemText(exptid::file, "nand.sym");
        d.command(dlgid::ok);
        // An export leaves the dialog open too, with "...done" as its status. The Cancel after it
        // closes the dialog, and the command still returns 0.
        EXPECT_EQ(d.getItemText(exptid::status), "...done");
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(editor.runCommand(symcmd::exportParts), 0);
    EXPECT_EQ(errorReporter::takeLastShown(), "Symbol name not specified");
    EXPECT_EQ(proposedExportFile("A/B\\C", ".sym"), "A_B_C.sym");
    ASSERT_TRUE(std::filesystem::exists(dir / "nand.sym"));
    // The header lines are in order and the damage is in the pins section, so the reader is well
    // into the symbol before it fails.
    tsn::test::writeFile(dir / "broken.sym", "*symbol X\nd x\n@type p 16.60\n@pins\np what\n");

    // Import into a new library: a pattern relists, a damaged file changes nothing, then the
    // exported one.
    ASSERT_EQ(editor.commands.newSymbolLibrary(editor.state, false), 0);
    // On import the two fields swap roles: exptid::name holds the file or pattern, exptid::file
    // the name the symbol gets. OK with a pattern relists the directory, which by now holds
    // broken.sym and nand.sym, and selecting "nand.sym" proposes "nand".
    const auto importAs = [&](const char* file, const char* name) {
        dialogs.push([=](dialog& d) {
            d.setItemText(exptid::name, "*.sym");
            d.command(dlgid::ok);
            EXPECT_FALSE(d.ended());
            EXPECT_GE(d.listCount(exptid::list), 2);
            d.listSelect(exptid::list, d.selectListString(exptid::list, file));
            d.command(exptid::list, notifycode::selectionChange);
            EXPECT_EQ(d.getItemText(exptid::file), std::filesystem::path(file).stem().string());
            d.setItemText(exptid::file, name);
            d.command(dlgid::ok);
        });
        return importSymbol(editor, dir.path());
    };
    EXPECT_EQ(importAs("broken.sym", "X"), 1);
    EXPECT_TRUE(editor.state.unnamed) << "the empty new symbol stays";
    EXPECT_NE(errorReporter::takeLastShown(), "");
    EXPECT_EQ(importAs("nand.sym", "74LS00"), 0);
    const std::filesystem::path other = dir / "other.slb";
    ASSERT_EQ(editor.commands.saveSymbolLibraryAs(editor.state, false, other.string()), 0);
    const std::string exported = symbolLines(readBack(library()), "74LS00");
    // Without this check, two missing symbols would compare as equal empty texts.
    ASSERT_NE(exported, "");
    EXPECT_EQ(symbolLines(readBack(other), "74LS00"), exported);
}

// The text of one package in a package library file, its header line left out.
std::string packageBody(const std::filesystem::path& file, const std::string& name) {
    const std::string text = tsn::test::readFile(file);
    // The newline after the name keeps "LM358" from matching "LM358B". The text runs to the next
    // "*package" or to the end of the file, and a package that is not there gives an empty string.
    const size_t start = text.find("*package " + name + "\n");
    if (start == std::string::npos)
        return {};
    const size_t body = text.find('\n', start) + 1;
    const size_t end = text.find("*package", body);
    return text.substr(body, end == std::string::npos ? std::string::npos : end - body);
}

TEST_F(partDialogsTest, PackagesAreCopiedExportedAndImportedWhole) {
    const std::filesystem::path plb = dir / "sample.plb";
    // Taken before the copy is made. It is the reference for the copy in the same library and for
    // the package that comes back through a file.
    const std::string lm358 = packageBody(plb, "LM358");
    ASSERT_NE(lm358, "");
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.title(), "Copy Package Definition");
        d.setItemText(cpsymid::existingName, "LM358");
        d.setItemText(cpsymid::newName, "LM358B");
        d.command(dlgid::ok);
    });
    EXPECT_EQ(editor.runCommand(symcmd::copyPackage), 0);
    dialogs.push([](dialog& d) {
        d.setItemText(exptid::name, "LM358");
        d.setItemText(exptid::file, "opamp.pkg");
        d.command(dlgid::ok);
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(editor.runCommand(symcmd::exportPackages), 0);
    ASSERT_EQ(editor.commands.saveLibraries(editor.state), 0);
    EXPECT_EQ(packageBody(plb, "LM358B"), lm358);

    tsn::test::writeFile(dir / "broken.pkg", "not a package\n");
    // The new library also starts without packages, so the count of 0 after the failed import
    // shows that nothing was added.
    ASSERT_EQ(editor.commands.newSymbolLibrary(editor.state, false), 0);
    const auto importAs = [&](const char* file, const char* name) {
        dialogs.push([=](dialog& d) {
            EXPECT_EQ(d.title(), "Import Package Definition");
            d.setItemText(exptid::name, file);
            d.setItemText(exptid::file, name);
            d.command(dlgid::ok);
        });
        return importPackage(editor, dir.path());
    };
    EXPECT_EQ(importAs("broken.pkg", "X"), 1);
    EXPECT_NE(errorReporter::takeLastShown().find("Invalid format"), std::string::npos);
    EXPECT_EQ(editor.state.packages->countNames(true), 0) << "nothing changed";
    EXPECT_EQ(importAs("opamp.pkg", "OPAMP2"), 0);
    const std::filesystem::path other = dir / "other.slb";
    // Saving the symbol library as other.slb also writes its package library, other.plb, which is
    // the file checked next.
    ASSERT_EQ(editor.commands.saveSymbolLibraryAs(editor.state, false, other.string()), 0);
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic" / "library" / "tests" / "check_library_file.py").string(),
         (dir / "other.plb").string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // LM358 has gone from the library to opamp.pkg and on into another library under a new name.
    // Leaving out the header line allows an exact comparison.
    EXPECT_EQ(packageBody(dir / "other.plb", "OPAMP2"), lm358);
}

// The first part runs the dialog alone to check when OK is enabled: a selected row or the
// current-part box is enough. The second runs the whole command and has the file read by ezdxf.
TEST_F(partDialogsTest, TheDxfExportChoosesItsPartsAndEzdxfReadsTheFile) {
    dxfExportOptions options;
    mgrSymExport choose(editor.state.library.get(), "74LS00", &options);
    dialogs.push([](dialog& d) {
        EXPECT_TRUE(d.isItemEnabled(dlgid::ok)) << "row 0 starts chosen";
        d.checkButton(symexpid::currentOnly, 1);
        d.command(symexpid::currentOnly);
        EXPECT_TRUE(d.isItemEnabled(dlgid::ok));
        // Checking the box had dropped the row that was chosen at the start, and clearing it does
        // not bring that row back. Nothing is left to export, so OK goes off.
        d.checkButton(symexpid::currentOnly, 0);
        d.command(symexpid::currentOnly);
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok)) << "no row and not the current part";
        d.command(symexpid::selectAll);
        EXPECT_TRUE(d.isItemEnabled(dlgid::ok));
        d.checkButton(symexpid::pins, 0);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(choose.run(), 1);
    EXPECT_EQ(options.pinTable, 0);
    EXPECT_EQ(options.partImage, 1);
    EXPECT_EQ(choose.copySelection().size(), editor.state.library->buildNameTable(false, true).size());

    TSN_REQUIRE_PYTHON("ezdxf");
    const std::filesystem::path out = dir / "parts.dxf";
    host.files.push_back(out.string());
    dialogs.push([](dialog& d) {
        // Row 0 starts chosen, so it is cleared first. The order matters: if one of the two wanted
        // parts were row 0, clearing it last would drop it.
        d.listSetSelected(symexpid::list, 0, false);
        d.listSetSelected(symexpid::list, d.selectListString(symexpid::list, "74LS00"), true);
        d.listSetSelected(symexpid::list, d.selectListString(symexpid::list, "LM358"), true);
        d.command(symexpid::list, notifycode::selectionChange);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::exportDxf), 0);
    // Prints the number of errors from the audit and whether each part name occurs in the text of
    // the drawing. The names are searched in the joined text, so they may be part of a longer
    // label.
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import sys, ezdxf\n"
                            "doc = ezdxf.readfile(sys.argv[1])\n"
                            "a = doc.audit()\n"
                            "texts = [e.dxf.text for e in doc.modelspace() if e.dxftype() == 'TEXT']\n"
                            "print(len(a.errors), '74LS00' in ' '.join(texts), 'LM358' in ' '.join(texts))\n",
                            out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "0 True True\n");
}

} // namespace
} // namespace capture::test
