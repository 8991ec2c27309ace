// The Parts pane's model through a headless host: the library rows, the pending selection
// resolved when the searches end, the preview with its description and footprints, placing,
// libraries that cannot be opened, Add and Remove Library in the configuration, the command
// rules and Copy Part's name proposal; the part editor's commands on the editor's library, the
// saved file read by the tests' own scanner.
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/app_options/library_entries.h"
#include "capture/dialogs/dialog.h"
#include "capture/error_reporter.h"
#include "capture/panes/part_choosers.h"
#include "capture/panes/parts_pane.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include "library_fixture.h"
#include "panes_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace capture {
namespace {

using panestest::messageRecorder;
using panestest::openLibraries;

class scriptedPartsHost : public partsPaneHost {
public:
    partSearchPoster searchPoster() override { return recorder.poster(); }
    activeViewKind activeView() override { return view; }
    std::string chooseLibraryFile(const std::string&) override { return chosen; }
    bool placePart(const std::string& library, const std::string& name) override {
        placed.push_back(library + ":" + name);
        return !refusePlacing;
    }
    std::vector<std::string> recentPartNames() override { return recent; }
    void reloadOpenSchematics() override { schematicReloads.push_back("?"); }
    void rereadSchematics(const std::string& path) override { schematicReloads.push_back(path); }
    void changed() override { ++changes; }
    symEditor* partEditor() override { return view == activeViewKind::partEditor ? editor : nullptr; }
    bool libraryOptions() override {
        ++optionsShown;
        return true;
    }

    // Delivers the searches' messages until no search is left running.
    void pump(partsPaneModel& model) { panestest::pumpSearches(recorder, model); }

    messageRecorder recorder;
    activeViewKind view = activeViewKind::schematic;
    std::string chosen;
    std::vector<std::string> placed;
    bool refusePlacing = false;
    std::vector<std::string> recent; // oldest first
    std::vector<std::string> schematicReloads; // the library paths, one per change
    int changes = 0;
    int optionsShown = 0;
    symEditor* editor = nullptr;
};

// The boxes shown meanwhile, answered with `answer`.
class boxRecorder {
public:
    explicit boxRecorder(platform::MbResult answer) {
        was_ = platform::setMessageBoxSink([this, answer](const platform::MessageBoxRequest& r) {
            texts.push_back(r.text);
            return answer;
        });
    }
    ~boxRecorder() { platform::setMessageBoxSink(was_); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxSink was_;
};

// A configuration file of the test's own for PART LIBS and LIBPATH.
class configScope {
public:
    explicit configScope(const std::filesystem::path& dir, const std::string& text = "") : paths_("") {
        const auto ini = dir / "capture.ini";
        tsn::test::writeFile(ini, text);
        cfgRegistry::global().load(ini.string().c_str(), "ZUDUZI");
    }

private:
    libtest::libraryPathScope paths_;
};

std::vector<std::string> rowTexts(const partsPaneModel& model) {
    std::vector<std::string> out;
    for (const partsLibraryRow& r : model.libraryRows())
        out.push_back(r.text);
    return out;
}

std::vector<std::string> partTexts(const partsPaneModel& model) {
    std::vector<std::string> out;
    for (int i = 0; i < model.partRowCount(); ++i)
        out.push_back(model.partText(i));
    return out;
}

std::string readLib(int n) {
    char value[260] = "";
    const std::string key = "LIB" + std::to_string(n);
    cfgRegistry::global().readKey("PART LIBS", key.c_str(), value, sizeof value, 0);
    return value;
}

TEST(partsPaneTest, ReloadListsTheLibrariesAndSelectsThePendingLibraryAndPart) {
    tsn::test::TempDir dir;
    configScope config(dir.path());
    for (const char* f : {"preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    openLibraries open({libtest::sampleFolder() / "sample.slb", dir.path() / "preamp.slb"});
    scriptedPartsHost host;
    partsPaneModel model(host);
    model.reloadWithPending(true);
    host.pump(model);

    EXPECT_EQ(rowTexts(model), (std::vector<std::string>{"All Parts", "sample", "preamp"}));
    EXPECT_EQ(model.selectedLibrary(), 0);
    EXPECT_EQ(model.selectedLibraryName(), "") << "All Parts names no library";
    EXPECT_EQ(partTexts(model).size(), model.search().nameTotal()) << "every non-base name of both libraries";
    EXPECT_EQ(model.selectedPart(), 0);
    ASSERT_NE(model.previewDefinition(), nullptr);
    EXPECT_EQ(model.description(), model.previewDefinition()->description);
    EXPECT_EQ(model.progress(), 100);

    // One library: its parts only; a pending part is found ignoring case.
    model.setPending("", "r");
    model.onLibrarySelChange(2);
    host.pump(model);
    EXPECT_EQ(model.selectedLibraryName(), "preamp");
    std::vector<std::string> parts = partTexts(model);
    ASSERT_FALSE(parts.empty());
    ASSERT_GE(model.selectedPart(), 0);
    EXPECT_EQ(parts[static_cast<size_t>(model.selectedPart())], "R");
    EXPECT_FALSE(model.footprints().empty()) << "the footprints of the part's package in preamp.plb";

    // Placing hands the library and the part to the place tool; never while searching or in
    // the part editor.
    EXPECT_TRUE(model.runCommand(partscmd::placePart));
    EXPECT_EQ(host.placed, (std::vector<std::string>{"preamp.slb:R"}));
    host.view = activeViewKind::partEditor;
    EXPECT_FALSE(model.runCommand(partscmd::placePart));
    host.view = activeViewKind::schematic;

    // A pending library that is not there falls back to the first row.
    model.setPending("nowhere.slb", "");
    model.reload(false, false);
    host.pump(model);
    EXPECT_EQ(model.selectedLibrary(), 0);
}

// The libraries the active schematic names are listed before the configured ones, each once,
// and their parts are previewed and placed like the others; without an active schematic only
// the configured libraries are.
TEST(partsPaneTest, TheActiveDesignsLibrariesAreListedWithTheConfiguredOnes) {
    tsn::test::TempDir dir;
    configScope config(dir.path());
    for (const char* f : {"preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    openLibraries open({libtest::sampleFolder() / "sample.slb"});
    curlibs design; // the design's own list: its library, and one it shares with the configuration
    ASSERT_EQ(design.insertByName("preamp.slb", false, false, dir.path().string().c_str()), 0);
    ASSERT_EQ(design.insertByName("sample.slb", false, false, libtest::sampleFolder().string().c_str()), 0);
    bool designActive = true;
    setActiveLibrariesHook([&](curlibs& out) { return designActive && design.appendAllTo(out) == 0; });
    scriptedPartsHost host;
    partsPaneModel model(host);
    model.reloadWithPending(true);
    host.pump(model);
    EXPECT_EQ(rowTexts(model), (std::vector<std::string>{"All Parts", "preamp", "sample"}));

    model.setPending("", "R");
    model.onLibrarySelChange(1);
    host.pump(model);
    ASSERT_GE(model.selectedPart(), 0);
    EXPECT_EQ(partTexts(model)[static_cast<size_t>(model.selectedPart())], "R");
    ASSERT_NE(model.previewDefinition(), nullptr);
    EXPECT_TRUE(model.runCommand(partscmd::placePart));
    EXPECT_EQ(host.placed, (std::vector<std::string>{"preamp.slb:R"}));

    designActive = false;
    model.reloadWithPending(true);
    host.pump(model);
    EXPECT_EQ(rowTexts(model), (std::vector<std::string>{"All Parts", "sample"}));
    setActiveLibrariesHook(nullptr);
}

TEST(partsPaneTest, ALibraryThatCannotBeOpenedIsListedAndTheOthersWork) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir.path() / "broken.slb", "not a library\n");
    configScope config(dir.path(), "[PART LIBS]\nLIB1=sample [.slb]\nLIB2=gone [.slb , .plb]\nLIB3=broken [.slb]\n");
    openLibraries open({libtest::sampleFolder() / "sample.slb", dir.path() / "broken.slb"});
    scriptedPartsHost host;
    partsPaneModel model(host);
    model.reloadWithPending(true);
    host.pump(model);
    const std::vector<std::string> rows = rowTexts(model);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[1], "sample");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "gone (not loaded)"), rows.end());
    EXPECT_EQ(partTexts(model).size(), model.search().nameTotal());

    const auto gone = std::find(rows.begin(), rows.end(), "gone (not loaded)") - rows.begin();
    model.onLibrarySelChange(static_cast<int32_t>(gone));
    host.pump(model);
    EXPECT_EQ(model.partRowCount(), 0);
    EXPECT_EQ(model.selectedLibraryName(), "");
    // It can still leave the configuration.
    boxRecorder boxes(platform::MbResult::Ok);
    EXPECT_TRUE(model.commandEnabled(partscmd::removeLibrary));
    model.removeSelectedLibrary();
    EXPECT_EQ(readLib(1), "sample [.slb]");
    EXPECT_EQ(readLib(2), "broken [.slb]");
    EXPECT_EQ(readLib(3), "");
}

TEST(partsPaneTest, AddLibraryWritesTheConfigurationAndRefusesADuplicate) {
    tsn::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Libs");
    std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp/preamp.slb", dir.path() / "Libs/preamp.slb");
    std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp/preamp.plb", dir.path() / "Libs/preamp.plb");
    std::filesystem::copy_file(tsn::test::projectDir() / "examples/digital/digital.slb", dir.path() / "Libs/digital.slb");
    // LIB1, then a gap: the list ends at LIB2 and the new library takes it.
    configScope config(dir.path(), "[PART LIBS]\nLIB1=sample [.slb]\nLIB3=later [.slb]\n");
    const std::string folder = (dir.path() / "Libs").string();
    std::string upper = folder;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    cfg::LIBPATH.set(upper.c_str());
    openLibraries open({libtest::sampleFolder() / "sample.slb"});
    scriptedPartsHost host;
    partsPaneModel model(host);
    model.reloadWithPending(true);
    host.pump(model);

    host.chosen = (dir.path() / "Libs/preamp.slb").string();
    EXPECT_TRUE(model.runCommand(partscmd::addLibrary));
    host.pump(model);
    EXPECT_EQ(readLib(2), "preamp [.slb , .plb]");
    EXPECT_EQ(std::string(cfg::LIBPATH.c_str()), upper) << "the folder was on the path in another case";
    ASSERT_EQ(host.schematicReloads.size(), 1u);
    EXPECT_TRUE(std::filesystem::equivalent(platform::toNativePath(host.schematicReloads[0]), dir.path() / "Libs/preamp.slb"))
        << host.schematicReloads[0] << ": the added library's schematics are re-read";
    EXPECT_EQ(model.selectedLibraryName(), "preamp");
    EXPECT_EQ(symbolLibraryManager().count(), 2u);

    cfg::LIBPATH.set("");
    EXPECT_EQ(model.addLibraryFile((dir.path() / "Libs/digital.slb").string()), 1);
    host.pump(model);
    EXPECT_EQ(readLib(3), "later [.slb]");
    EXPECT_EQ(readLib(4), "digital [.slb]");
    EXPECT_EQ(std::string(cfg::LIBPATH.c_str()), ";" + folder);
    EXPECT_EQ(readLib(5), "") << "nothing past the new entry";

    boxRecorder boxes(platform::MbResult::Ok);
    EXPECT_EQ(model.addLibraryFile((dir.path() / "Libs/preamp.slb").string()), 0);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"The specified library is already loaded."}));
}

TEST(partsPaneTest, RemoveLibraryDropsOnlyItsOwnValueAndRenumbers) {
    tsn::test::TempDir dir;
    std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp/preamp.slb", dir.path() / "preamp.slb");
    std::filesystem::copy_file(tsn::test::projectDir() / "examples/digital/digital.slb", dir.path() / "mypreamp.slb");
    const struct {
        const char* value;
    } forms[] = {{"preamp [.slb]"}, {"\"preamp\" [.slb , .plb]"}, {"\"preamp\"  [.slb]"}};
    // A value longer than any fixed buffer comes back whole after the renumbering.
    const std::string longValue = "\"/" + std::string(1500, 'd') + "/ghost\" [.slb]";
    for (const auto& form : forms) {
        SCOPED_TRACE(form.value);
        configScope config(dir.path(), std::string("[PART LIBS]\nLIB1=sample [.slb]\nLIB2=") + form.value +
                                           "\nLIB3=mypreamp [.slb]\nLIB4=" + longValue + "\n");
        openLibraries open({libtest::sampleFolder() / "sample.slb", dir.path() / "preamp.slb",
                            dir.path() / "mypreamp.slb"});
        scriptedPartsHost host;
        partsPaneModel model(host);
        model.reloadWithPending(true);
        host.pump(model);
        EXPECT_FALSE(model.commandEnabled(partscmd::removeLibrary)) << "All Parts stays";

        model.onLibrarySelChange(2);
        host.pump(model);
        ASSERT_EQ(model.selectedLibraryName(), "preamp");
        {
            boxRecorder no(platform::MbResult::Cancel);
            model.runCommand(partscmd::removeLibrary);
            EXPECT_EQ(no.texts, (std::vector<std::string>{"OK to remove the library preamp from the search order?"}));
        }
        EXPECT_EQ(readLib(2), form.value) << "Cancel keeps it";
        boxRecorder yes(platform::MbResult::Ok);
        model.runCommand(partscmd::removeLibrary);
        host.pump(model);
        EXPECT_EQ(readLibraryEntries(), (std::vector<std::string>{"sample [.slb]", "mypreamp [.slb]", longValue}));
        ASSERT_EQ(host.schematicReloads.size(), 1u);
        EXPECT_TRUE(std::filesystem::equivalent(platform::toNativePath(host.schematicReloads[0]), dir.path() / "preamp.slb"));
        EXPECT_EQ(readLib(4), "");
        EXPECT_EQ(rowTexts(model),
                  (std::vector<std::string>{"All Parts", "sample", "mypreamp", "ghost (not loaded)"}));
        EXPECT_EQ(model.selectedLibrary(), 0);
    }
}

// The names the tests' scanner reads from a library file.
// The names of a library's index as an independent reader lists them (base parts too, as the
// part editor lists them, with `withBase`).
std::vector<std::string> scannedNames(const std::filesystem::path& library, bool withBase = false) {
    std::vector<std::string> command = {tsn::test::pythonProgram(),
                                        (std::filesystem::path(TSN_TEST_SOURCE_DIR) / "scan_library_names.py").string()};
    if (withBase)
        command.push_back("--with-base");
    command.push_back("*");
    command.push_back(library.string());
    const auto r = tsn::test::runTool(command);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> names;
    std::istringstream lines(r.output);
    for (std::string index, name; lines >> index >> name;)
        names.push_back(name);
    return names;
}

TEST(partsPaneTest, ThePartEditorsCommandsWorkOnItsLibraryAndThePaneShowsWhatTheyDid) {
    TSN_REQUIRE_PYTHON();
    tsn::test::TempDir dir;
    configScope config(dir.path());
    for (const char* f : {"preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    const std::filesystem::path file = dir.path() / "preamp.slb";
    const std::string backupWas = cfg::BACKUP.c_str();
    cfg::BACKUP.set((dir.path() / "backup").string().c_str());
    openLibraries open({file});
    headlessSymHost editorHost;
    symEditor editor(editorHost);
    ASSERT_EQ(editor.open(file.string(), "R"), 0);
    // As in the program, a library the editor writes is read again by the library list.
    editor.commands.libraryWritten = [](const std::string& path) {
        symlibmgr& manager = symbolLibraryManager();
        manager.unloadLibrary(path);
        (void)manager.insertByName(path.c_str(), false, true, nullptr);
    };
    scriptedPartsHost host;
    host.editor = &editor;
    partsPaneModel model(host);
    model.reloadWithPending(true);
    host.pump(model);

    // In a schematic view the editor's commands are off; in the part editor Place Part is.
    EXPECT_FALSE(model.commandEnabled(partscmd::savePart));
    host.view = activeViewKind::partEditor;
    model.setPending("preamp.slb", "R");
    model.reload(true, false);
    host.pump(model);
    ASSERT_EQ(model.selectedLibraryName(), "preamp");
    ASSERT_NE(model.previewDefinition(), nullptr);
    for (const int c : {partscmd::newLibrary, partscmd::saveLibrary, partscmd::newPart, partscmd::savePart,
                        partscmd::copyPart, partscmd::deletePart})
        EXPECT_TRUE(model.commandEnabled(c)) << c;
    EXPECT_FALSE(model.commandEnabled(partscmd::placePart));

    // Copy Part proposes R_1; the copy becomes the edited part, and Save Part writes it and
    // shows it selected.
    editorHost.texts.push_back(std::string("R_9"));
    EXPECT_TRUE(model.runCommand(partscmd::copyPart));
    host.pump(model);
    EXPECT_EQ(editorHost.asked, (std::vector<std::string>{"Copy Part"}));
    EXPECT_EQ(editor.state.symbolName(), "R_9");
    EXPECT_TRUE(model.runCommand(partscmd::savePart));
    host.pump(model);
    std::vector<std::string> names = scannedNames(file);
    EXPECT_NE(std::find(names.begin(), names.end(), "R_9"), names.end()) << "saved into the file";
    ASSERT_GE(model.selectedPart(), 0);
    EXPECT_EQ(model.partText(model.selectedPart()).substr(0, 3), "R_9");

    // Delete Part asks first; Cancel keeps the part, OK takes it out of the editor's library,
    // and the next save leaves it out of the file.
    {
        boxRecorder no(platform::MbResult::Cancel);
        EXPECT_TRUE(model.runCommand(partscmd::deletePart));
        EXPECT_EQ(no.texts, (std::vector<std::string>{"OK to delete part R_9 from the library?"}));
    }
    EXPECT_NE(editor.state.library->index().find("R_9"), nullptr);
    {
        boxRecorder yes(platform::MbResult::Ok);
        EXPECT_TRUE(model.runCommand(partscmd::deletePart));
    }
    host.pump(model);
    EXPECT_EQ(editor.state.library->index().find("R_9"), nullptr);
    EXPECT_EQ(editor.state.symbolName(), "") << "the editor goes on with a new empty part";
    EXPECT_TRUE(model.runCommand(partscmd::savePart));
    host.pump(model);
    names = scannedNames(file);
    EXPECT_EQ(std::find(names.begin(), names.end(), "R_9"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "R"), names.end());
    cfg::BACKUP.set(backupWas.c_str());
}

// While a part editor is served the part list is the library the editor has open, listed at
// once: a library the configuration does not hold leaves every row unselected, the configured
// one the editor opened has its row selected. A part chosen is loaded by the editor, unless the
// designer keeps the part with unsaved changes; a library row chosen is opened in the editor.
TEST(partsPaneTest, ThePartListIsThePartEditorsLibraryAndItsChoicesGoToTheEditor) {
    TSN_REQUIRE_PYTHON();
    tsn::test::TempDir dir;
    configScope config(dir.path());
    for (const char* f : {"preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    const std::filesystem::path zz = dir.path() / "zz.slb";
    std::filesystem::copy_file(libtest::sampleFolder() / "marker.slb", zz);
    const std::filesystem::path preamp = dir.path() / "preamp.slb";
    openLibraries open({libtest::sampleFolder() / "sample.slb", preamp});
    headlessSymHost editorHost;
    symEditor editor(editorHost);
    ASSERT_EQ(editor.open(zz.string(), ""), 0);
    scriptedPartsHost host;
    host.editor = &editor;
    host.view = activeViewKind::partEditor;
    partsPaneModel model(host);
    model.reloadWithPending(true);
    host.pump(model);

    EXPECT_EQ(rowTexts(model), (std::vector<std::string>{"sample", "preamp"})) << "no All Parts row";
    EXPECT_EQ(model.selectedLibrary(), -1) << "zz is not in the list";
    std::vector<std::string> listed = partTexts(model), scanned = scannedNames(zz, true);
    std::sort(listed.begin(), listed.end());
    std::sort(scanned.begin(), scanned.end());
    EXPECT_EQ(listed, scanned) << "every part of zz.slb, read apart";
    EXPECT_EQ(model.selectedPart(), -1) << "the pane loads no part on its own";

    // A part chosen: the editor loads it, and the pane shows it.
    ASSERT_GT(model.partRowCount(), 1);
    const std::string second = model.partText(1);
    ASSERT_TRUE(model.selectPart(1));
    EXPECT_EQ(editor.state.symbolName(), second);
    EXPECT_EQ(model.selectedPart(), 1);
    ASSERT_NE(model.previewDefinition(), nullptr);
    for (const int c : {partscmd::copyPart, partscmd::savePart, partscmd::partDefinition})
        EXPECT_TRUE(model.commandEnabled(c)) << c;
    // The edited part changed: Cancel at the save question keeps it and its row.
    editor.state.symbol->markModified();
    {
        boxRecorder cancel(platform::MbResult::Cancel);
        EXPECT_FALSE(model.selectPart(0));
        EXPECT_EQ(cancel.texts.size(), 1u);
    }
    EXPECT_EQ(editor.state.symbolName(), second);
    EXPECT_EQ(model.selectedPart(), 1);
    {
        boxRecorder no(platform::MbResult::No);
        EXPECT_TRUE(model.selectPart(0));
    }
    EXPECT_EQ(editor.state.symbolName(), model.partText(0));

    // The preamp row chosen: the editor opens preamp.slb, whose row the pane selects, and its
    // parts are the list.
    model.onLibrarySelChange(1);
    host.pump(model);
    EXPECT_EQ(std::filesystem::weakly_canonical(editor.state.libraryPath()), std::filesystem::weakly_canonical(preamp));
    EXPECT_EQ(model.selectedLibrary(), 1);
    EXPECT_EQ(model.selectedLibraryName(), "preamp");
    listed = partTexts(model);
    scanned = scannedNames(preamp, true);
    std::sort(listed.begin(), listed.end());
    std::sort(scanned.begin(), scanned.end());
    EXPECT_EQ(listed, scanned) << "base parts included";
}

TEST(partsPaneTest, RemovingTheLastLibraryEmptiesThePartList) {
    tsn::test::TempDir dir;
    configScope config(dir.path(), "[PART LIBS]\nLIB1=sample [.slb]\n");
    openLibraries open({libtest::sampleFolder() / "sample.slb"});
    scriptedPartsHost host;
    partsPaneModel model(host);
    model.reloadWithPending(true);
    host.pump(model);
    model.onLibrarySelChange(1);
    host.pump(model);
    ASSERT_GT(model.partRowCount(), 0);
    boxRecorder yes(platform::MbResult::Ok);
    model.runCommand(partscmd::removeLibrary);
    host.pump(model);
    EXPECT_EQ(symbolLibraryManager().count(), 0u);
    EXPECT_EQ(model.partRowCount(), 0) << "no row may show a part of the library that went";
    EXPECT_EQ(model.previewDefinition(), nullptr);
    EXPECT_EQ(rowTexts(model), (std::vector<std::string>{"All Parts"}));
    EXPECT_EQ(readLib(1), "");
}

TEST(partsPaneTest, CommandsFollowTheViewTheSearchAndThePreview) {
    tsn::test::TempDir dir;
    configScope config(dir.path());
    openLibraries open({libtest::sampleFolder() / "sample.slb"});
    scriptedPartsHost host;
    partsPaneModel model(host);
    // Before any search: nothing previewed, no row.
    const struct {
        int command;
        bool enabled;
    } idle[] = {{partscmd::cancelSearch, false}, {partscmd::addLibrary, true},   {partscmd::removeLibrary, false},
                {partscmd::placePart, false},    {partscmd::newLibrary, false},  {partscmd::findPart, false}};
    for (const auto& c : idle)
        EXPECT_EQ(model.commandEnabled(c.command), c.enabled) << c.command;
    model.reloadWithPending(true);
    host.pump(model);
    model.onLibrarySelChange(1);
    host.pump(model);
    EXPECT_TRUE(model.commandEnabled(partscmd::placePart));
    EXPECT_TRUE(model.commandEnabled(partscmd::removeLibrary));
    // Library Options opens the Options dialog over a schematic window only.
    EXPECT_TRUE(model.runCommand(partscmd::libraryOptions));
    EXPECT_EQ(host.optionsShown, 1);
    host.view = activeViewKind::none;
    EXPECT_FALSE(model.commandEnabled(partscmd::placePart)) << "no window to place into";
    EXPECT_FALSE(model.runCommand(partscmd::libraryOptions));
    host.view = activeViewKind::partEditor;
    EXPECT_FALSE(model.runCommand(partscmd::libraryOptions));
    EXPECT_EQ(host.optionsShown, 1);
}

TEST(partsPaneTest, CaseTwinsAndAReloadDuringASearch) {
    tsn::test::TempDir dir;
    configScope config(dir.path());
    tsn::test::writeFile(dir.path() / "t.slb", libtest::libraryText({{"ab", panestest::symbolBody("ab", "lower")},
                                                                      {"AB", panestest::symbolBody("AB", "upper")},
                                                                      {"Q", panestest::symbolBody("Q", "q")}}));
    openLibraries open({dir.path() / "t.slb"});
    scriptedPartsHost host;
    partsPaneModel model(host);
    // A second reload before the first search's messages arrive: the first is cancelled and
    // posts no end, so the pending selection is applied once, by the search that finished.
    model.setPending("", "Ab");
    model.reloadWithPending(true);
    model.reload(true, false);
    host.pump(model);
    EXPECT_EQ(model.selectedLibrary(), 0);
    EXPECT_EQ(partTexts(model), (std::vector<std::string>{"ab", "AB", "Q"}));
    EXPECT_EQ(model.selectedPart(), 0) << "the first of the names that differ only in case";
    EXPECT_EQ(model.description(), "lower");
}

TEST(partsPaneTest, CopyPartProposesTheNextFreeNumberedName) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir.path() / "c.slb",
                         libtest::libraryText({{"R_1", panestest::symbolBody("R_1", "r")},
                                               {"R_8,R_9", panestest::symbolBody("R_8", "r")}}));
    openLibraries open({dir.path() / "c.slb"});
    const genericLib* lib = symbolLibraryManager().at(0).get();
    const struct {
        const char* name;
        const char* proposed;
    } rows[] = {{"R", "R_2"}, {"R_7", "R_10"}, {"R_A", "R_A_1"}, {"_5", "_5_1"}, {"C_", "C_1"}, {"X_01", "X_2"}};
    for (const auto& r : rows)
        EXPECT_EQ(partsPaneModel::uniqueCopyName(r.name, lib), r.proposed) << r.name;
}

// "Recently used part" from the pane: the chosen part goes to the active schematic window, a part
// the window's libraries lack is reported, Browse... opens the Place Part dialog, and the
// command waits for a schematic window and the end of a search.
TEST(partsPaneTest, ARecentlyUsedPartIsPlacedFromThePane) {
    tsn::test::TempDir dir;
    configScope config(dir.path());
    scriptedPartsHost host;
    host.recent = {"R", "C", "LM358"};
    partsPaneModel model(host);
    boxRecorder boxes(platform::MbResult::Ok);
    scriptedDialogHost dialogs;
    dialogHost* dialogsWas = setDialogHost(&dialogs);
    int placeDialogs = 0;
    const auto findWas = findPartDialog();
    findPartDialog() = [&](foundPart& found) {
        ++placeDialogs;
        found = {};
        return false;
    };
    struct row {
        const char* what;
        activeViewKind view;
        bool refuse;
        int button;        // what the chooser is answered with; 0: not shown
        const char* placed; // the placing asked of the window
        int placeDialogs;
        const char* error;
    };
    const row rows[] = {
        {"OK places the newest", activeViewKind::schematic, false, dlgid::ok, ":LM358", 0, ""},
        {"a part the window cannot find", activeViewKind::schematic, true, dlgid::ok, ":LM358", 0,
         "Part not found"},
        {"Browse opens Place Part", activeViewKind::schematic, false, chooserid::browse, "", 1, ""},
        {"Cancel places nothing", activeViewKind::schematic, false, dlgid::cancel, "", 0, ""},
        {"no schematic window", activeViewKind::partEditor, false, 0, "", 0, ""},
        {"no window", activeViewKind::none, false, 0, "", 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        host.view = r.view;
        host.refusePlacing = r.refuse;
        host.placed.clear();
        placeDialogs = 0;
        dialogs.shown.clear();
        (void)errorReporter::takeLastShown();
        std::vector<std::string> offered;
        if (r.button)
            dialogs.push([&, button = r.button](dialog& d) {
                for (int i = 0; i < d.listCount(chooserid::recentCombo); ++i)
                    offered.push_back(d.listText(chooserid::recentCombo, i));
                d.command(button);
            });
        EXPECT_EQ(model.runCommand(partscmd::recentPart), r.button != 0);
        EXPECT_EQ(dialogs.shown.size(), r.button ? 1u : 0u);
        if (r.button) {
            EXPECT_EQ(offered, (std::vector<std::string>{"LM358", "C", "R"})) << "newest first";
        }
        EXPECT_EQ(host.placed, *r.placed ? std::vector<std::string>{r.placed} : std::vector<std::string>{});
        EXPECT_EQ(placeDialogs, r.placeDialogs);
        EXPECT_NE(errorReporter::takeLastShown().find(r.error), std::string::npos);
        if (!*r.error) {
            EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        }
        boxes.texts.clear();
    }
    findPartDialog() = findWas;
    setDialogHost(dialogsWas);
}

} // namespace
} // namespace capture
