// The library manager bar over the frame without a window and the footprint tools' library pane:
// the layout of its children, its commands' texts, Save with nothing to save, Save As under a
// name in another letter case selecting the saved footprint, a footprint chosen in the combo
// leaving its library alone selected at the top, and New Library selecting the first line; the
// footprints and padstacks panes showing each footprint that reaches the editor.
#include "footprint_rows.h"
#include "pane_fixture.h"

#include "pcb/panes/lib_manager_bar.h"

#include "pcb/footprints/library_pane.h"
#include "pcb/footprints/pad_array_sheet.h"

#include "boarddb/database.h"

#include <deque>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
namespace lb = libbar;

TEST(LibManagerBarLayout, ChildrenStandWhereTheBarPutsThem) {
    struct Case {
        int width, height, toolbar;
    };
    for (const Case c : {Case{260, 500, 24}, Case{100, 300, 30}, Case{10, 50, 24}}) {
        const LibBarLayout l = libManagerLayout(c.width, c.height, c.toolbar);
        const int w = std::max(0, c.width - 16), y0 = 18 + c.toolbar + 2, y1 = y0 + 160 + c.toolbar;
        SCOPED_TRACE(c.width * 1000 + c.height);
        EXPECT_EQ(l.librariesLabel.y, 2);
        EXPECT_EQ(l.librariesLabel.width, w);
        EXPECT_EQ(l.libraryToolbar.x, 0);
        EXPECT_EQ(l.libraryToolbar.y, 18);
        EXPECT_EQ(l.libraryToolbar.width, c.width);
        EXPECT_EQ(l.libraryList.y, y0);
        EXPECT_EQ(l.libraryList.height, 128);
        EXPECT_EQ(l.footprintsLabel.y, y0 + 144);
        EXPECT_EQ(l.footprintToolbar.y, y0 + 160);
        EXPECT_EQ(l.footprintToolbar.height, c.toolbar);
        EXPECT_EQ(l.combo.y, y1);
        EXPECT_EQ(l.combo.height, std::max(0, c.height - y1)) << "never negative";
    }
    EXPECT_EQ(libManagerCommandText(lb::AddLibrary).tip, "Add Library");
    EXPECT_EQ(libManagerCommandText(lb::FindFootprint).prompt, "Search for a Footprint based on specific criteria");
}

struct BarPaneHost : pcb::fp::LibraryPaneHost {
    std::vector<std::string> messages;
    std::deque<std::string> created;
    std::function<bool(pcb::fp::AddFootprintDialog&)> addFootprint;
    std::function<bool(pcb::fp::SaveFootprintAsDialog&)> saveAs;
    void info(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string&) override { return true; }
    std::vector<std::string> chooseLibraries(bool) override { return {}; }
    std::string chooseNewLibrary(const std::string&) override {
        if (created.empty())
            return {};
        std::string p = created.front();
        created.pop_front();
        return p;
    }
    bool showAddFootprint(pcb::fp::AddFootprintDialog& d) override { return addFootprint && addFootprint(d); }
    bool showSaveFootprintAs(pcb::fp::SaveFootprintAsDialog& d) override { return saveAs && saveAs(d); }
    bool showConvertLibrary(pcb::fp::ConvertLibraryDialog&) override { return false; }
    std::function<bool(std::string&, std::string&)> search;
    std::function<int(const std::string&)> wizard;
    bool searchFootprint(std::string& footprint, std::string& library) override {
        return search && search(footprint, library);
    }
    int runPadArrayWizard(const std::string& name) override { return wizard ? wizard(name) : 0; }
};

struct LibManagerBar : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[LIBRARY]\n");
        pane = std::make_unique<pcb::fp::LibraryPane>(paneHost, [](const std::string& name) {
            const fs::path p = fs::path(TSN_LIBRARY_TEMPLATES) / name;
            return fs::exists(p) ? p.string() : std::string();
        });
        ASSERT_TRUE(pane->open());
        bar = std::make_unique<CLibManagerBar>(*frame, *pane, paneHost);
    }
    void TearDown() override {
        bar.reset();
        if (pane)
            pane->close();
        pane.reset();
        PaneFixture::TearDown();
    }
    // A new footprint typed as `name`, saved with Save As into the library at `path` (created
    // when new) under `savedAs`.
    void saveNew(const std::string& name, const std::string& path, const std::string& savedAs) {
        paneHost.addFootprint = [name, this](pcb::fp::AddFootprintDialog& d) {
            d.name = name;
            return d.accept(paneHost);
        };
        bar->runCommand(lb::NewFootprint);
        if (!fs::exists(path))
            paneHost.created.push_back(path);
        paneHost.saveAs = [path, savedAs](pcb::fp::SaveFootprintAsDialog& d) {
            d.name = savedAs;
            if (fs::exists(path))
                d.library = path;
            else
                d.createNewLibrary();
            return d.accept();
        };
        bar->runCommand(lb::SaveFootprintAs);
    }
    BarPaneHost paneHost;
    std::unique_ptr<pcb::fp::LibraryPane> pane;
    std::unique_ptr<CLibManagerBar> bar;
};

TEST_F(LibManagerBar, SaveWithNothingToSaveSaysSoAndAsksForNoReselection) {
    pane->session().setCurrentFootprint("");
    bar->runCommand(lb::SaveFootprint);
    EXPECT_EQ(paneHost.messages, std::vector<std::string>{"No footprint to save."});
    EXPECT_EQ(bar->reselectState, 2);
    EXPECT_EQ(bar->reselectLibrary, -1);
    for (int c = lb::AddLibrary; c <= lb::FindFootprint; ++c)
        EXPECT_TRUE(bar->commandState(c).enabled) << c;
    EXPECT_TRUE(bar->commandState(lb::NewLibrary).enabled);
}

TEST_F(LibManagerBar, SavedFootprintsAreSelectedAgainAndAChosenOneLeavesItsLibraryAloneSelected) {
    const std::string first = (dir.path() / "first.llb").string(), second = (dir.path() / "second.llb").string();
    saveNew("so8", first, "so8");
    ASSERT_TRUE(fs::exists(first)) << (paneHost.messages.empty() ? "" : paneHost.messages.back());
    EXPECT_EQ(bar->reselectState, 1);
    saveNew("qfp", second, "Qfp44");
    ASSERT_TRUE(fs::exists(second));
    // Saved as "Qfp44": the combo's item differs only in letter case and is the one selected.
    ASSERT_EQ(bar->selectedLibraries().size(), 1u);
    const int secondIndex = bar->selectedLibraries()[0];
    EXPECT_EQ(bar->libraries()[size_t(secondIndex)], "second");
    ASSERT_GE(bar->selectedFootprint(), 0);
    EXPECT_EQ(bar->footprints()[size_t(bar->selectedFootprint())], "QFP44");

    // Both libraries selected: both footprints listed; choosing the first library's leaves only
    // that library selected, scrolled to the top.
    bar->listSelectionChanged({0, 1});
    ASSERT_EQ(bar->footprints().size(), 2u);
    int so8 = -1;
    for (size_t i = 0; i < bar->footprints().size(); ++i)
        if (bar->footprints()[i] == "SO8")
            so8 = int(i);
    ASSERT_GE(so8, 0);
    const int so8Library = bar->footprintLibrary(so8);
    bar->comboSelectionChanged(so8);
    EXPECT_EQ(bar->selectedLibraries(), std::vector<int>{so8Library});
    EXPECT_EQ(bar->topLibrary(), so8Library);
    EXPECT_EQ(pane->session().currentFootprint(), "SO8");

    // New Library: the new file comes first and is the only line selected, scanned (empty).
    const std::string third = (dir.path() / "third.llb").string();
    paneHost.created.push_back(third);
    bar->runCommand(lb::NewLibrary);
    ASSERT_TRUE(fs::exists(third));
    EXPECT_EQ(bar->selectedLibraries(), std::vector<int>{0});
    EXPECT_EQ(bar->libraries()[0], "third");
    EXPECT_TRUE(bar->footprints().empty());
    EXPECT_EQ(bar->topLibrary(), 0);
}

// The part names of a board file, by the independent reader of the record layouts.
std::string savedParts(const fs::path& path) {
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import sys; sys.path.insert(0, sys.argv[1]); import board_records as b\n"
                            "print(' '.join(sorted(c['name'] for c in b.read(sys.argv[2])['comps'])))",
                            (tsn::test::projectDir() / "layout/edit/tests").string(), path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// While the footprint editor is open its library design is the active database. The board's own
// commands leave the editor first: Save writes the board, not the library design, over the board's
// file, Export To IPC2581 writes the board's parts, and closing the program saves the board's
// changes when asked.
TEST_F(LibManagerBar, TheBoardsCommandsLeaveTheFootprintEditorAndWorkOnTheBoard) {
    TSN_REQUIRE_PYTHON();
    frame->setFootprintLayoutHook([this](bool shown) {
        if (shown)
            pane->open();
        else
            pane->close();
    });
    const fs::path path = doc().pathName();
    const std::string parts = savedParts(path);
    ASSERT_NE(parts, "\n");
    for (const int command : {pcb::ui::Save, pcb::ui::ExportIpc2581}) {
        SCOPED_TRACE(command);
        frame->showFootprintLayout();
        ASSERT_EQ(pcb::dispatchState().footprintEditActive, 1);
        host.fileAnswers.push_back((dir.path() / "board.xml").string());
        EXPECT_EQ(frame->runCommand(command), 1);
        EXPECT_EQ(pcb::dispatchState().footprintEditActive, 0);
        EXPECT_EQ(frame->tabView().activeViewIndex(), 0);
    }
    EXPECT_EQ(savedParts(path), parts);
    const auto exported = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys, zipfile, re\nx = zipfile.ZipFile(sys.argv[1]).read('board.xml').decode()\n"
         "print(' '.join(sorted(re.findall(r'<Component refDes=\"([^\"]*)\"', x))))",
         (dir.path() / "board.zip").string()});
    EXPECT_EQ(exported.output, parts) << lastBox();

    // Closing the program from the footprint editor asks about the board's changes and saves them.
    uint8_t c[boarddb::CompRec::size] = {};
    CompGet(1, c);
    const std::string renamed = NameStr(NameId(boarddb::getField(c, boarddb::CompRec::name)));
    boarddb::setField(c, boarddb::CompRec::name, int32_t(NameCreate("Z9")));
    CompPut(1, c);
    DbRec h;
    DbGet(&h);
    h.modified = 1;
    DbPut(&h);
    frame->showFootprintLayout();
    answers = {platform::MbResult::Yes};
    frame->closing = true;
    EXPECT_EQ(doc().CanCloseFrame(), 1);
    EXPECT_NE(savedParts(path).find("Z9"), std::string::npos)
        << savedParts(path) << " (" << renamed << " renamed)";
}

// The panes follow the footprint editor's design as they follow a board: whichever way a
// footprint reaches the editor (the library pane's list, the bar's, Search, a new footprint, the
// wizard), once the frame's one refresh has run the footprints pane lists that footprint with its
// pads and the padstacks pane its padstacks, as the library it is saved into reads. Before, a
// footprint loaded over one of another name kept the record counts, and the panes kept the rows
// of the footprint before ("1" and NEW_FOOTPRINT, no padstack).
TEST_F(LibManagerBar, ThePanesShowEachFootprintThatReachesTheEditor) {
    TSN_REQUIRE_PYTHON();
    CFootprintsPane footprints;
    CPadstacksPane padstacks;
    const auto receiverOf = [](SpreadsheetPane& sheet) {
        return [&sheet](int message, int wParam, long lParam) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                sheet.broadcast(wParam, lParam);
        };
    };
    frame->setPane(pcb::Pane::Footprints, receiverOf(footprints));
    frame->setPane(pcb::Pane::Padstacks, receiverOf(padstacks));
    footprints.fill();
    padstacks.fill();
    frame->setFootprintLayoutHook([this](bool shown) {
        pcb::panes::setFootprintEditor(shown ? &pane->session().pickList() : nullptr);
    });
    frame->showFootprintLayout();
    const fs::path sample = fs::path(TSN_LIBRARY_TEMPLATES) / "library" / "sample.llb";
    ASSERT_GE(pane->session().bindLibrary(sample.string()), 0);
    // The sample library alone selected (each save binds the library it made, first).
    const auto sampleIndex = [this] {
        const std::vector<std::string> names = pane->libraryNames();
        return int(std::find(names.begin(), names.end(), "sample") - names.begin());
    };
    const auto rowOf = [&](const std::string& name) {
        pane->selectLibraries({sampleIndex()});
        const std::vector<std::string> names = pane->footprintNames();
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : int(at - names.begin());
    };
    // What the panes show once the refresh has run, against the footprint saved into a library of
    // its own and read back by the independent reader.
    int saves = 0;
    const auto expectShown = [&](const std::string& name) {
        frame->followDesign();
        const std::string shown = pcbshell::paneFootprintLines(footprints, padstacks, name);
        const fs::path saved = dir.path() / ("shown" + std::to_string(++saves) + ".llb");
        paneHost.created.push_back(saved.string());
        paneHost.saveAs = [name](pcb::fp::SaveFootprintAsDialog& d) {
            d.name = name;
            d.createNewLibrary();
            return d.accept();
        };
        ASSERT_TRUE(pane->saveAs()) << (paneHost.messages.empty() ? "" : paneHost.messages.back());
        EXPECT_NE(shown.find("PAD "), std::string::npos) << name << ":\n" << shown;
        EXPECT_EQ(shown, pcbshell::libraryFootprintLines(saved, name)) << name;
    };
    for (const char* name : {"DIP14", "DIP8"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(pane->selectFootprint(rowOf(name)));
        expectShown(name);
    }
    // The bar's combo, then Search's Add.
    const int dip14 = rowOf("DIP14");
    bar->listSelectionChanged({sampleIndex()});
    bar->comboSelectionChanged(dip14);
    ASSERT_EQ(pane->session().currentFootprint(), "DIP14");
    expectShown("DIP14");
    paneHost.search = [&](std::string& footprint, std::string& library) {
        footprint = "DIP8";
        library = sample.string();
        return true;
    };
    pane->search();
    ASSERT_EQ(pane->session().currentFootprint(), "DIP8");
    expectShown("DIP8");
    // A new footprint with its first pad, then the wizard's array over it.
    paneHost.addFootprint = [this](pcb::fp::AddFootprintDialog& d) {
        d.name = "PADS";
        return d.accept(paneHost);
    };
    ASSERT_EQ(pane->newFootprint(), 1);
    expectShown("PADS");
    paneHost.wizard = [](const std::string& name) {
        pcb::fp::PadArraySheet sheet(name, [](const std::string&, const std::string&) {});
        sheet.activate(2);
        using Item = pcb::fp::PadArrayPage::Item;
        for (const bool across : {true, false}) {
            EXPECT_TRUE(sheet.active().setItem(across, Item::Count, 3));
            EXPECT_TRUE(sheet.active().setItem(across, Item::Spacing, 50));
        }
        const pcb::fp::CreationResult r = sheet.finish();
        EXPECT_TRUE(r.ok) << r.message;
        return r.ok ? 1 : 0;
    };
    ASSERT_EQ(pane->runWizard(), 1) << (paneHost.messages.empty() ? "" : paneHost.messages.back());
    expectShown("PADS");
    frame->setPane(pcb::Pane::Footprints, nullptr);
    frame->setPane(pcb::Pane::Padstacks, nullptr);
    frame->setFootprintLayoutHook(nullptr);
    pcb::panes::setFootprintEditor(nullptr);
}

} // namespace
} // namespace pcbpanes
