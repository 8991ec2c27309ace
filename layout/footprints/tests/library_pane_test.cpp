// The footprint library pane as a designer uses it headless: the view opens on a blank
// footprint, "Create New Footprint", Save of a new footprint through "Save Footprint As..." into
// a library made on the way, the replace question, old-format libraries converted before they
// change, Search binding the found library, and the wizard from the new-footprint dialog.
#include "footprint_fixture.h"

#include "pcb/commands.h"
#include "pcb/footprints/library_pane.h"
#include "pcb/footprints/pad_array_sheet.h"
#include "pcb/program_ini.h"

#include "boarddb/design_files.h"
#include "boarddb/file_rec.h"
#include "boarddb/libraries.h"

#include <deque>
#include <fstream>

namespace pcb::fp {
namespace {

struct ScriptedPaneHost : LibraryPaneHost {
    std::vector<std::string> messages, questions, shown;
    std::deque<bool> answers; // questions beyond them are answered Yes
    std::deque<std::vector<std::string>> opened;
    std::deque<std::string> created;
    std::vector<std::string> proposals;
    std::function<bool(AddFootprintDialog&)> addFootprint;
    std::function<bool(SaveFootprintAsDialog&)> saveAs;
    std::function<bool(ConvertLibraryDialog&)> convert;
    std::function<int(const std::string&)> wizard;
    std::string foundFootprint, foundLibrary;
    int footprintsShown = 0;

    void info(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        const bool a = answers.empty() || answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    std::vector<std::string> chooseLibraries(bool) override {
        if (opened.empty())
            return {};
        auto v = opened.front();
        opened.pop_front();
        return v;
    }
    std::string chooseNewLibrary(const std::string& proposal) override {
        proposals.push_back(proposal);
        if (created.empty())
            return {};
        auto p = created.front();
        created.pop_front();
        return p;
    }
    // A dialog left without a script is cancelled.
    bool showAddFootprint(AddFootprintDialog& d) override {
        shown.push_back("Create New Footprint");
        return addFootprint && addFootprint(d);
    }
    bool showSaveFootprintAs(SaveFootprintAsDialog& d) override {
        shown.push_back("Save Footprint As...");
        return saveAs && saveAs(d);
    }
    bool showConvertLibrary(ConvertLibraryDialog& d) override {
        shown.push_back("Library Conversion Warning");
        return convert && convert(d);
    }
    bool searchFootprint(std::string& footprint, std::string& library) override {
        footprint = foundFootprint;
        library = foundLibrary;
        return !library.empty();
    }
    int runPadArrayWizard(const std::string& name) override { return wizard ? wizard(name) : 0; }
    // The view's zoom writes the design header, as the program's does.
    void footprintShown() override {
        ++footprintsShown;
        DbRec h{};
        DbGet(&h);
        h.modified = 1;
        DbPut(&h);
    }
    std::string last() const {
        std::string all;
        for (const std::string& m : messages)
            all += m + " | ";
        return all;
    }
};

// The new-footprint dialog as a designer fills it: OK pressed until it is accepted or the
// script runs out of names (Cancel).
std::function<bool(AddFootprintDialog&)> typeNames(ScriptedPaneHost& host, std::vector<std::string> names,
                                                   bool metric = false) {
    return [&host, names, metric](AddFootprintDialog& d) {
        for (const std::string& n : names) {
            d.name = n;
            d.metric = metric;
            if (d.accept(host))
                return true;
        }
        return false;
    };
}

class LibraryPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        fptest::bindBoardDb();
        for (const bool metric : {false, true}) {
            const auto path = dir.path() / (metric ? "template.met" : "template.imp");
            fptest::newFootprintDesign(path, metric);
            fptest::addPadstack("RND60", 1, 30 * fptest::unitsPerMil);
            ASSERT_EQ(DbSave(path.string().c_str(), DbSaveDesign), 1);
            DeleteActiveDatabase();
        }
        fptest::newFootprintDesign(dir.path() / "board.qel");
        design = GetActiveDatabase();
        tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[LIBRARY]\n");
        setProgramIniPath(dir.path() / "NimbPCB.ini");
        pane = std::make_unique<LibraryPane>(host, [this](const std::string& name) {
            const auto p = dir.path() / name;
            return std::filesystem::exists(p) ? p.string() : std::string();
        });
        ASSERT_TRUE(pane->open()) << host.last();
    }
    void TearDown() override {
        pane.reset();
        SetActiveDatabase(design);
        DeleteActiveDatabase();
        setProgramIniPath({});
    }
    std::string lib(const std::string& name) const { return (dir.path() / name).string(); }
    std::vector<std::string> namesIn(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& f : fptest::readRecordFile(path).footprints)
            names.push_back(f.name);
        return names;
    }
    // A new footprint with one pad, saved through Save As into the library (created when new).
    void saveNew(const std::string& name, const std::string& path) {
        host.addFootprint = typeNames(host, {name});
        ASSERT_EQ(pane->newFootprint(), 1) << host.last();
        // The designer picks the library in the combo box, or creates it there.
        if (!std::filesystem::exists(path))
            host.created.push_back(path);
        host.saveAs = [path](SaveFootprintAsDialog& d) {
            if (std::filesystem::exists(path))
                d.library = path;
            else
                d.createNewLibrary();
            return d.accept();
        };
        ASSERT_TRUE(pane->save()) << host.last();
    }
    void makeOldFormat(const std::string& path) {
        fptest::makeOldFormatLibrary(path);
        ASSERT_TRUE(isOldFormatLibrary(path));
    }

    tsn::test::TempDir dir{"pcb-footprints-pane-"};
    ScriptedPaneHost host;
    std::unique_ptr<LibraryPane> pane;
    uint8_t design = 0;
};

TEST_F(LibraryPaneTest, ViewOpensOnABlankMetricFootprintAndClosesWithoutAsking) {
    EXPECT_EQ(dispatchState().footprintEditActive, 1);
    EXPECT_EQ(GetActiveDatabase(), pane->session().editingDatabase());
    EXPECT_EQ(pane->session().currentFootprint(), blankFootprintName);
    EXPECT_TRUE(fptest::designHeader().flags & DbFlagMetric);
    EXPECT_FALSE(pane->session().modified());
    pane->close();
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(dispatchState().footprintEditActive, 0);
    EXPECT_EQ(GetActiveDatabase(), design);
}

TEST_F(LibraryPaneTest, CreateNewFootprintRefusesBadNamesAndKeepsTheDialog) {
    const std::string hundred(100, 'q');
    host.addFootprint = typeNames(host, {"", " \t", std::string(101, 'q'), " \t" + hundred});
    ASSERT_EQ(pane->newFootprint(), 1);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"A footprint name must be entered.",
                                                       "A footprint name must be entered.",
                                                       "Footprint name is limited to 100 characters."}));
    EXPECT_EQ(pane->session().currentFootprint(), std::string(100, 'Q'));
    EXPECT_EQ(pane->session().currentLibrary(), -1);
    EXPECT_FALSE(fptest::designHeader().flags & DbFlagMetric); // English unless Metric is checked
    // Cancel changes nothing.
    host.addFootprint = nullptr;
    EXPECT_EQ(pane->newFootprint(), 0);
    EXPECT_EQ(pane->session().currentFootprint(), std::string(100, 'Q'));
}

TEST_F(LibraryPaneTest, SaveOfANewFootprintGoesThroughSaveAsIntoANewLibrary) {
    TSN_REQUIRE_PYTHON();
    const std::string path = lib("mine.llb");
    saveNew("so8", path);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Create New Footprint", "Save Footprint As..."}));
    EXPECT_EQ(namesIn(path), std::vector<std::string>{"SO8"});
    EXPECT_EQ(fptest::readRecordFile(path).footprints[0].pads.size(), 1u); // pad "1" of the first padstack
    // The library is bound first, selected, and its footprint selected.
    EXPECT_EQ(pane->libraryNames(), std::vector<std::string>{"mine"});
    EXPECT_EQ(pane->selectedLibraries(), std::vector<int>{0});
    ASSERT_EQ(pane->footprintNames(), std::vector<std::string>{"SO8"});
    EXPECT_EQ(pane->selectedFootprint(), 0);
    EXPECT_FALSE(pane->session().modified());

    // A second footprint, then Save As under the first one's name: the replace question; No
    // keeps the dialog open and the file as it was; Cancel then leaves it.
    saveNew("so14", path);
    const std::string before = tsn::test::readFile(path);
    host.answers = {false};
    host.saveAs = [](SaveFootprintAsDialog& d) {
        d.name = "so8";
        return d.accept();
    };
    EXPECT_FALSE(pane->saveAs());
    EXPECT_EQ(host.questions.back(), "Replace existing 'SO8' in library\n'" + path + "'?");
    EXPECT_EQ(tsn::test::readFile(path), before);
    // Loading a footprint from the list: the edited one is not changed, nothing is asked.
    host.questions.clear();
    ASSERT_TRUE(pane->selectFootprint(0)) << host.last();
    EXPECT_EQ(pane->session().currentFootprint(), "SO14");
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(namesIn(path), (std::vector<std::string>{"SO8", "SO14"}));
}

// A new footprint belongs to no library yet: Save As proposes the library selected in the list
// (the first line when none is), so OK saves without a choice.
TEST_F(LibraryPaneTest, SaveAsOfANewFootprintProposesTheListsLibrary) {
    saveNew("a1", lib("one.llb"));
    saveNew("b2", lib("two.llb"));
    ASSERT_EQ(pane->libraryNames().size(), 2u);
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "a library selected" : "none selected");
        if (!selected)
            pane->selectLibraries({});
        const std::vector<int> chosen = pane->selectedLibraries();
        host.addFootprint = typeNames(host, {selected ? "c3" : "d4"});
        ASSERT_EQ(pane->newFootprint(), 1) << host.last();
        ASSERT_LT(pane->session().currentLibrary(), 0) << "a new footprint has no library";
        std::string proposed;
        host.saveAs = [&](SaveFootprintAsDialog& d) {
            proposed = d.library;
            return d.accept();
        };
        ASSERT_TRUE(pane->saveAs()) << host.last();
        const size_t line = chosen.empty() ? 0 : size_t(chosen.front());
        EXPECT_EQ(proposed, pane->session().libraries()[line]);
        EXPECT_EQ(pane->session().libraries()[size_t(pane->session().currentLibrary())], proposed);
    }
}

TEST_F(LibraryPaneTest, SaveAsRefusalsKeepTheDialog) {
    host.addFootprint = typeNames(host, {"X1"});
    ASSERT_EQ(pane->newFootprint(), 1);
    const struct {
        const char* name;
        const char* library;
        const char* message;
    } cases[] = {{"", "a.llb", "A footprint name must be entered."},
                 {"y", "", "You must select a library to save in to."},
                 {"y", "missing.llb", "Unable to open library '"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        host.saveAs = [&](SaveFootprintAsDialog& d) {
            d.name = c.name;
            d.library = *c.library ? lib(c.library) : "";
            return d.accept();
        };
        EXPECT_FALSE(pane->saveAs());
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back().rfind(c.message, 0), 0u) << host.last();
    }
}

TEST_F(LibraryPaneTest, OldFormatLibraryIsConvertedBeforeItChanges) {
    TSN_REQUIRE_PYTHON();
    const std::string old = lib("legacy.lib");
    saveNew("dip8", old);
    makeOldFormat(old);
    const std::string oldBytes = tsn::test::readFile(old);

    // Save into it: the conversion dialog; Cancel stops and writes nothing.
    ASSERT_EQ(pane->session().currentLibrary(), 0);
    pane->session().setCurrentFootprint("DIP8");
    EXPECT_FALSE(pane->save());
    EXPECT_EQ(host.shown.back(), "Library Conversion Warning");
    EXPECT_EQ(tsn::test::readFile(old), oldBytes);

    // "Save modified library with new name...": the chooser proposes the old name as ".llb"; the
    // footprint goes into the converted copy, which becomes the first bound library.
    const std::string converted = lib("legacy.llb");
    host.created.push_back(converted);
    host.convert = [this](ConvertLibraryDialog& d) { return d.saveWithNewName(host); };
    ASSERT_TRUE(pane->save()) << host.last();
    EXPECT_EQ(host.proposals.back(), converted);
    EXPECT_EQ(tsn::test::readFile(old), oldBytes);
    EXPECT_FALSE(isOldFormatLibrary(converted));
    const auto names = namesIn(converted);
    EXPECT_NE(std::find(names.begin(), names.end(), "DIP8"), names.end());
    EXPECT_EQ(pane->session().libraries().front(), converted);

    // Removing from an old library converts too; the old file stays.
    const std::string copy = lib("legacy2.llb");
    pane->selectLibraries({1});
    const auto listed = pane->footprintNames();
    const auto dip = std::find(listed.begin(), listed.end(), "DIP8");
    ASSERT_NE(dip, listed.end());
    ASSERT_TRUE(pane->selectFootprint(int(dip - listed.begin())));
    host.created.push_back(copy);
    ASSERT_TRUE(pane->removeFootprint()) << host.last();
    EXPECT_EQ(tsn::test::readFile(old), oldBytes);
    const auto left = namesIn(copy);
    EXPECT_EQ(std::find(left.begin(), left.end(), "DIP8"), left.end());
    EXPECT_EQ(pane->session().libraries().front(), copy);
}

TEST_F(LibraryPaneTest, ConversionFailuresKeepTheDialog) {
    ScriptedPaneHost& h = host;
    ConvertLibraryDialog missing{lib("gone.lib"), {}};
    h.created.push_back(lib("gone.llb"));
    EXPECT_FALSE(missing.saveWithNewName(h));
    EXPECT_EQ(h.messages.back(), "Failed to load original library file '" + lib("gone.lib") + "'.\n");
    EXPECT_TRUE(missing.newPath.empty());
    EXPECT_FALSE(std::filesystem::exists(lib("gone.llb")));
    ConvertLibraryDialog cancelled{lib("gone.lib"), {}};
    EXPECT_FALSE(cancelled.saveWithNewName(h)); // the chooser was cancelled: no message
    EXPECT_EQ(h.messages.size(), 1u);
}

TEST_F(LibraryPaneTest, SearchBindsTheFoundLibraryAndLoadsTheFootprint) {
    TSN_REQUIRE_PYTHON();
    const std::string path = lib("found.llb");
    saveNew("qfn16", path);
    saveNew("qfn20", path);
    // Unbound again: the search finds it.
    pane->selectLibraries({0});
    ASSERT_TRUE([&] {
        pane->removeLibraries();
        return pane->session().libraries().empty();
    }());
    host.foundLibrary = path;
    host.foundFootprint = "QFN16";
    pane->search();
    EXPECT_EQ(pane->libraryNames(), std::vector<std::string>{"found"});
    EXPECT_EQ(pane->selectedLibraries(), std::vector<int>{0});
    EXPECT_EQ(pane->session().currentFootprint(), "QFN16");
    EXPECT_EQ(pane->selectedFootprint(), 0);
}

TEST_F(LibraryPaneTest, WizardFromTheNewFootprintDialog) {
    TSN_REQUIRE_PYTHON();
    host.addFootprint = [this](AddFootprintDialog& d) {
        EXPECT_TRUE(d.runWizard); // pre-checked by the wizard command
        d.name = "bga16";
        return d.accept(host);
    };
    // The wizard made nothing: the blank footprint and its name come back.
    host.wizard = [](const std::string&) { return 0; };
    EXPECT_EQ(pane->runWizard(), 0);
    EXPECT_EQ(pane->session().currentFootprint(), blankFootprintName);

    host.wizard = [this](const std::string& name) {
        EXPECT_EQ(GetActiveDatabase(), pane->session().editingDatabase());
        PadArraySheet sheet(name, [](const std::string&, const std::string&) {});
        sheet.activate(2);
        EXPECT_TRUE(sheet.active().setItem(true, PadArrayPage::Item::Count, 4));
        EXPECT_TRUE(sheet.active().setItem(false, PadArrayPage::Item::Count, 4));
        EXPECT_TRUE(sheet.active().setItem(true, PadArrayPage::Item::Spacing, 50));
        EXPECT_TRUE(sheet.active().setItem(false, PadArrayPage::Item::Spacing, 50));
        const CreationResult r = sheet.finish();
        EXPECT_TRUE(r.ok) << r.message;
        return r.ok ? 1 : 0;
    };
    pane->session().setCurrentFootprint("");
    ASSERT_EQ(pane->runWizard(), 1) << host.last();
    EXPECT_EQ(pane->session().currentFootprint(), "BGA16");
    host.created.push_back(lib("arrays.llb"));
    host.saveAs = [](SaveFootprintAsDialog& d) {
        d.createNewLibrary();
        return d.accept();
    };
    ASSERT_TRUE(pane->save()) << host.last();
    const auto file = fptest::readRecordFile(lib("arrays.llb"));
    ASSERT_EQ(file.footprints.size(), 1u);
    EXPECT_EQ(file.footprints[0].name, "BGA16");
    EXPECT_EQ(file.footprints[0].pads.size(), 16u);
}

} // namespace
} // namespace pcb::fp
