// Copy Part into another library: the part and its package written into the target's files,
// which a reader of the library format that shares no code with the suite reads back; the open
// library lists take the copy up; a read-only or held library, a bad name and an unknown part
// are refused with the files as they were.

#include "capture/cfg_keys.h"
#include "capture/dialogs/dialog.h"
#include "capture/liblist.h"
#include "capture/panes/parts_pane.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/sheet_dialogs/copy_part.h"
#include "platform/held_file_lock.h"
#include "platform/message_box.h"

#include "library_fixture.h"
#include "pane_host.h"
#include "panes_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>
#include <sstream>

namespace capture {
namespace {

namespace fs = std::filesystem;

// What the independent reader prints of a library file.
std::string readLibrary(const fs::path& library) {
    const std::string reader = (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string();
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), reader, library.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// The reader's lines of one symbol (its box, pins and graphics), the name left out.
std::string symbolLines(const std::string& read, const std::string& name) {
    std::istringstream in(read);
    std::string out;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("symbol ", 0) == 0) {
            inside = line.rfind("symbol " + name + " ", 0) == 0;
            if (inside)
                out += line.substr(line.find(" box")) + "\n";
        } else if (inside) {
            out += line + "\n";
        }
    }
    return out;
}

// The body of a package in a library file, without its header line.
std::string packageBody(const fs::path& library, const std::string& name) {
    const std::string text = tsn::test::readFile(library);
    const size_t at = text.find("*package " + name + "\n");
    if (at == std::string::npos)
        return "(no package " + name + ")";
    const size_t body = text.find('\n', at) + 1;
    const size_t next = text.find("*package", body);
    return text.substr(body, next == std::string::npos ? std::string::npos : next - body);
}

// The folder with discrete.slb (RX) and the example's preamp.slb and .plb, written before the
// libraries are opened.
struct libraryFolder {
    libraryFolder() {
        tsn::test::writeFile(dir.path() / "discrete.slb",
                             libtest::libraryText({{"RX", panestest::symbolBody("RX", "Resistor array")}}));
        for (const char* f : {"preamp.slb", "preamp.plb"})
            fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    }
    tsn::test::TempDir dir{"capture-copy-part-"};
};

struct copyFixture : libraryFolder {
    copyFixture() {
        packageLibraryManager().insertByName("preamp.plb", false, false, dir.path().string().c_str());
        cfg::BACKUP.set((dir.path() / "backups").string().c_str());
    }
    std::string run(const std::string& part, const std::string& target, const std::string& name) {
        boxes.clear();
        result = copyPartIntoLibrary(static_cast<symlib&>(*symbolLibraryManager().findByPath(preamp.string())), part,
                                     target, name);
        return boxes.empty() ? std::string() : boxes.front();
    }
    fs::path discrete = dir.path() / "discrete.slb", preamp = dir.path() / "preamp.slb";
    panestest::openLibraries open{{discrete, preamp}};
    std::vector<std::string> boxes;
    platform::MessageBoxSink was = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::MbResult::Ok;
    });
    int result = -1;
    std::string backupWas = cfg::BACKUP.c_str();
    ~copyFixture() {
        platform::setMessageBoxSink(was);
        cfg::BACKUP.set(backupWas.c_str());
    }
};

TEST(copyPartStore, ThePartAndItsPackageGoIntoTheChosenLibrary) {
    TSN_REQUIRE_PYTHON();
    copyFixture f;
    // Through the dialog: the other library chosen, a name of our own.
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(copypartid::name), "LM358_1");
        d.listSelect(copypartid::library, 0);
        d.setItemText(copypartid::name, "OPAMP2");
        d.command(dlgid::ok);
    });
    const copyPartHooks hooksWas = copyPartDialog();
    installCopyPartDialog();
    copyPartChoice choice;
    ASSERT_TRUE(copyPartDialog().ask("preamp.slb", "LM358_1", choice));
    EXPECT_EQ(copyPartDialog().copyInto(static_cast<symlib&>(*symbolLibraryManager().findByPath(f.preamp.string())),
                                        "LM358", choice.libraryPath, choice.name),
              0);
    copyPartDialog() = hooksWas;
    setDialogHost(old);
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();

    const std::string preamp = readLibrary(f.preamp), discrete = readLibrary(f.discrete);
    const std::string pins = symbolLines(preamp, "LM358");
    ASSERT_NE(pins.find("pin "), std::string::npos) << pins;
    EXPECT_EQ(symbolLines(discrete, "OPAMP2"), pins);
    EXPECT_NE(symbolLines(discrete, "RX"), "") << "the target's own part stays\n" << tsn::test::readFile(f.discrete);
    const fs::path packages = f.dir.path() / "discrete.plb";
    const std::string checker = (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string();
    for (const fs::path& file : {packages}) {
        const auto r = tsn::test::runTool({tsn::test::pythonProgram(), checker, file.string()});
        EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.output;
    }
    EXPECT_EQ(packageBody(packages, "OPAMP2"), packageBody(f.preamp.parent_path() / "preamp.plb", "LM358"));

    // The open lists hold the copy at once, the library in its place of the search order.
    EXPECT_NE(symbolLibraryManager().findDefinition("OPAMP2", false), nullptr);
    EXPECT_EQ(symbolLibraryManager().at(0)->getFileName(), "discrete.slb");

    // A derived part stands alone in the other library; a name there is replaced.
    EXPECT_EQ(f.run("R", f.discrete.string(), "RX"), "");
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(symbolLines(readLibrary(f.discrete), "RX"), symbolLines(preamp, "RBASE"));
    EXPECT_EQ(tsn::test::readFile(f.discrete).find(":RBASE"), std::string::npos) << "no base named in discrete.slb";
}

// The part editor on the example's LM358 and the Parts pane beside it, with the Copy Part
// dialog installed as the program installs it.
struct paneCopyFixture : copyFixture {
    paneCopyFixture() {
        installCopyPartDialog();
        opened = editor.open(preamp.string(), "LM358");
        host.editor = &editor;
        pane.setPending("preamp.slb", "LM358");
        pane.reload(true, false);
        host.pump(pane);
    }
    ~paneCopyFixture() { copyPartDialog() = hooksWas; }
    copyPartHooks hooksWas = copyPartDialog();
    headlessSymHost editorHost;
    symEditor editor{editorHost};
    int opened = -1;
    test::paneHost host;
    partsPaneModel pane{host};
};

// Copy Part in the Parts pane runs the dialog: the edited part's library selected and the next
// free name proposed; another library chosen gets the part and its package written at once and
// the editor and the pane go to the copy there; the editor's own library gets the copy as the edited part, not
// saved yet; Cancel copies nothing.
TEST(copyPartStore, ThePartsPaneCopiesThroughTheDialogIntoTheChosenLibrary) {
    TSN_REQUIRE_PYTHON();
    paneCopyFixture f;
    ASSERT_EQ(f.opened, 0);
    auto& editor = f.editor;
    auto& host = f.host;
    auto& pane = f.pane;
    ASSERT_EQ(pane.selectedLibraryName(), "preamp");
    const std::string preampBefore = tsn::test::readFile(f.preamp);

    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(copypartid::name), "LM358_1");
        EXPECT_EQ(d.listSelection(copypartid::library), 1) << "the edited part's library";
        d.command(dlgid::cancel);
    });
    EXPECT_TRUE(pane.runCommand(partscmd::copyPart));
    EXPECT_EQ(tsn::test::readFile(f.preamp), preampBefore);
    EXPECT_FALSE(fs::exists(f.dir.path() / "discrete.plb")) << "Cancel copies nothing";

    dialogs.push([](dialog& d) {
        d.listSelect(copypartid::library, 0);
        d.setItemText(copypartid::name, "OPAMP2");
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(pane.runCommand(partscmd::copyPart));
    host.pump(pane);
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
    const std::string discrete = readLibrary(f.discrete);
    const std::string pins = symbolLines(readLibrary(f.preamp), "LM358");
    ASSERT_NE(pins.find("pin "), std::string::npos) << pins;
    EXPECT_EQ(symbolLines(discrete, "OPAMP2"), pins);
    const std::string checker = (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string();
    const auto checked = tsn::test::runTool({tsn::test::pythonProgram(), checker, (f.dir.path() / "discrete.plb").string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(editor.state.symbolName(), "OPAMP2") << "the editor goes to the copy";
    EXPECT_EQ(fs::path(editor.state.libraryPath()).filename(), "discrete.slb");
    EXPECT_EQ(pane.selectedLibraryName(), "discrete");
    ASSERT_GE(pane.selectedPart(), 0);
    EXPECT_EQ(pane.partText(pane.selectedPart()).substr(0, 6), "OPAMP2");

    // Back in the first library: a copy there becomes the edited part, unsaved.
    // The designer clicks the preamp row, then LM358.
    for (int32_t r = 0; r < static_cast<int32_t>(pane.libraryRows().size()); ++r)
        if (pane.libraryRows()[static_cast<size_t>(r)].text == "preamp")
            pane.onLibrarySelChange(r);
    host.pump(pane);
    for (int32_t r = 0; r < pane.partRowCount(); ++r)
        if (pane.partText(r) == "LM358") {
            EXPECT_TRUE(pane.selectPart(r));
        }
    host.pump(pane);
    ASSERT_EQ(editor.state.symbolName(), "LM358");
    EXPECT_EQ(pane.selectedLibraryName(), "preamp");
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.listSelection(copypartid::library), 1);
        d.setItemText(copypartid::name, "LM358B");
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(pane.runCommand(partscmd::copyPart));
    host.pump(pane);
    EXPECT_EQ(editor.state.symbolName(), "LM358B");
    EXPECT_NE(editor.state.library->index().find("LM358B"), nullptr);
    EXPECT_EQ(symbolLines(readLibrary(f.preamp), "LM358B"), "") << "written with the editor's next save";
    EXPECT_EQ(dialogs.shown, std::vector<std::string>(3, "Copy Part"));
    setDialogHost(old);
}

// A library opened directly in the part editor is no library of the list: a part the pane
// shows from it is copied all the same, with the package of the library's own twin.
TEST(copyPartStore, APartOfALibraryOpenedDirectlyIsCopied) {
    TSN_REQUIRE_PYTHON();
    copyFixture f;
    const fs::path zz = f.dir.path() / "zz.slb";
    fs::copy_file(f.preamp, zz);
    fs::copy_file(f.dir.path() / "preamp.plb", f.dir.path() / "zz.plb");
    ASSERT_EQ(symbolLibraryManager().findByPath(zz.string()), nullptr);
    const copyPartHooks hooksWas = copyPartDialog();
    installCopyPartDialog();
    headlessSymHost editorHost;
    symEditor editor{editorHost};
    ASSERT_EQ(editor.open(zz.string(), "LM358"), 0);
    test::paneHost host;
    host.editor = &editor;
    partsPaneModel pane{host};
    pane.reload(true, false);
    host.pump(pane);
    for (int32_t r = 0; r < pane.partRowCount(); ++r)
        if (pane.partText(r) == "LM358") {
            EXPECT_TRUE(pane.selectPart(r));
        }
    host.pump(pane);
    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    dialogs.push([](dialog& d) {
        ASSERT_EQ(d.listText(copypartid::library, 0), "discrete");
        d.listSelect(copypartid::library, 0);
        d.setItemText(copypartid::name, "OPAMP3");
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(pane.runCommand(partscmd::copyPart));
    host.pump(pane);
    setDialogHost(old);
    copyPartDialog() = hooksWas;
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
    const std::string pins = symbolLines(readLibrary(zz), "LM358");
    ASSERT_NE(pins.find("pin "), std::string::npos) << pins;
    EXPECT_EQ(symbolLines(readLibrary(f.discrete), "OPAMP3"), pins);
    EXPECT_EQ(packageBody(f.dir.path() / "discrete.plb", "OPAMP3"), packageBody(f.dir.path() / "zz.plb", "LM358"));
    EXPECT_EQ(editor.state.symbolName(), "OPAMP3") << "the editor goes to the copy";
}

TEST(copyPartStore, RefusalsLeaveTheFilesAsTheyWere) {
    copyFixture f;
    const std::string before = tsn::test::readFile(f.discrete);
    struct refusal {
        const char* what;
        std::string part, name, message;
    };
    const refusal cases[] = {
        {"blank in the name", "LM358", "OP AMP", "Spaces and commas are not allowed in symbol or package names"},
        {"empty name", "LM358", "", "No name specified"},
        // As the part editor refuses them for a part of its own library.
        {"colon in the name", "LM358", "OP:AMP", "Spaces and commas are not allowed in symbol or package names"},
        {"semicolon in the name", "LM358", "OP;AMP", "Spaces and commas are not allowed in symbol or package names"},
        {"unknown part", "NOSUCH", "X1", "Part not found: NOSUCH"},
    };
    EXPECT_EQ(f.run("LM358", (f.dir.path() / "gone.slb").string(), "X1").rfind("The library could not be written", 0), 0u);
    EXPECT_FALSE(fs::exists(f.dir.path() / "gone.slb"));
    EXPECT_FALSE(fs::exists(f.dir.path() / "gone.plb"));
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.run(c.part, f.discrete.string(), c.name).rfind(c.message, 0), 0u) << ::testing::PrintToString(f.boxes);
        EXPECT_NE(f.result, 0);
    }
    // Held by another editor (the part editor keeps this lock on the library it edits).
    {
        platform::HeldFileLock editor;
        ASSERT_NE(editor.lock(f.discrete.string(), false), 0);
        EXPECT_EQ(f.run("LM358", f.discrete.string(), "OPAMP2").rfind("The library is in use", 0), 0u)
            << ::testing::PrintToString(f.boxes);
    }
    // Read-only, also for a program running as root.
    fs::permissions(f.discrete, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(f.run("LM358", f.discrete.string(), "OPAMP2").rfind("The library cannot be written", 0), 0u)
        << ::testing::PrintToString(f.boxes);
    fs::permissions(f.discrete, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(tsn::test::readFile(f.discrete), before);
    EXPECT_FALSE(fs::exists(f.dir.path() / "discrete.plb"));
    EXPECT_EQ(symbolLibraryManager().findDefinition("OPAMP2", false), nullptr);
}

// A copy into the editor's own library under a name it holds in another letter case: the
// dialog's one question is the designer's answer, and the copy takes that part's place.
TEST(copyPartStore, OverridingAPartOfTheEditorsLibraryAsksOnce) {
    paneCopyFixture f;
    ASSERT_EQ(f.opened, 0);
    auto& editor = f.editor;
    auto& host = f.host;
    auto& pane = f.pane;
    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    dialogs.push([](dialog& d) {
        d.setItemText(copypartid::name, "c");
        d.command(dlgid::ok);
    });
    f.boxes.clear();
    EXPECT_TRUE(pane.runCommand(partscmd::copyPart));
    host.pump(pane);
    EXPECT_EQ(f.boxes, (std::vector<std::string>{
                           "A part with the same name exists in the selected library. Do you wish to override the part?"}));
    EXPECT_EQ(editor.state.symbolName(), "c") << "the copy is the edited part";
    ASSERT_EQ(editor.commands.saveLibraries(editor.state), 0);
    // One entry of that name, holding the copied part.
    const std::string read = tsn::test::readFile(f.preamp);
    size_t entries = 0, at = 0;
    for (size_t p = read.find("*symbol "); p != std::string::npos; p = read.find("*symbol ", p + 1))
        if (read.compare(p, 10, "*symbol C\n") == 0 || read.compare(p, 10, "*symbol c\n") == 0)
            ++entries, at = p;
    EXPECT_EQ(entries, 1u) << read;
    EXPECT_EQ(read.compare(at + 10, 28, "d Dual operational amplifier"), 0) << "the copy took its place";
    setDialogHost(old);
}

} // namespace
} // namespace capture
