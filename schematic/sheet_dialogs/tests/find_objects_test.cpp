// Find Objects on a copy of the preamp example through the scripted host: the names and values
// offered by scope (checked against the designators the file's own text lists per sheet), the
// criteria list, the refusals, and the criteria kept for the next run.
#include "capture/sheet_dialogs/find_objects.h"

#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/schematic.h"

#include "example_design.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace capture {
namespace {

// The REFDES values of each sheet as the file's text lists them ("*page n" starts a sheet).
std::map<int, std::set<std::string>> designatorsInText(const std::filesystem::path& file) {
    std::map<int, std::set<std::string>> out;
    std::ifstream in(file);
    // A designator runs to the next blank, and \b keeps a longer name that merely ends in REFDES
    // from matching. After "*page 2", a line holding "REFDES=R7 X" adds R7 to out[2].
    const std::regex pageLine(R"(^\*page (\d+))"), refdes(R"(\bREFDES=(\S+))");
    // Zero means no sheet has started yet, so a REFDES ahead of the first "*page" line is passed
    // over.
    int sheet = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, pageLine))
            sheet = std::stoi(m[1]);
        else if (sheet && std::regex_search(line, m, refdes))
            out[sheet].insert(m[1]);
    }
    // A sheet without designators gets no entry here, and one that is listed twice on a sheet
    // counts once.
    return out;
}

// Returns a copy, so a list taken before a command still shows what was offered then.
std::vector<std::string> itemsOf(dialog& d, int id) { return d.controls().at(id).items; }

// Routes dialogs to the scripted host for one test. The host is declared before the pointer
// because that initializer installs its address, and the destructor puts the former host back
// before this one is gone.
struct findScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    ~findScope() {
        setDialogHost(old);
        // Takes any message still pending, so that the next test does not read it as its own.
        errorReporter::takeLastShown();
    }
};

class FindObjects : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use root and current
    // without checking them again.
    void SetUp() override {
        ASSERT_NE(preamp.root, nullptr);
        ASSERT_EQ(preamp.root->loadPageChecked(1, &current, 0), 0);
    }
    // Must stay above preamp: the design is copied into this folder when constructed, and is
    // closed before the folder goes, since members are destroyed in reverse order.
    tsn::test::TempDir dir{"capture-find-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    page* current = nullptr;
};

TEST_F(FindObjects, OffersTheNamesAndValuesOfTheScope) {
    const auto inText = designatorsInText(preamp.file);
    // Holds only while each of the example's three sheets carries at least one designator.
    ASSERT_EQ(inText.size(), 3u);
    std::set<std::string> everywhere;
    for (const auto& [sheet, names] : inText)
        everywhere.insert(names.begin(), names.end());

    findScope scope;
    searchSpec search;
    CFindPartDlg dlg(search, preamp.root, 1, current, 0);
    // The script is only queued here; it runs inside dlg.run(), which is why it may capture the
    // test's locals by reference.
    scope.host.push([&](dialog& d) {
        EXPECT_EQ(dlg.propertiesCurrentSheet().at("REFDES"), inText.at(1));
        EXPECT_EQ(dlg.propertiesAllSheets().at("REFDES"), everywhere);
        EXPECT_FALSE(d.isItemEnabled(findobjid::addToSelection)) << "nothing selected";

        d.setItemText(findobjid::property, "REFDES");
        d.command(findobjid::property, notifycode::change);
        const auto values = itemsOf(d, findobjid::value);
        EXPECT_EQ(std::set<std::string>(values.begin(), values.end()), inText.at(1));

        // Entry 1 widens the scope to all sheets; the select list is then disabled and falls back
        // to its first entry.
        d.listSelect(findobjid::scope, 1);
        d.command(findobjid::scope, notifycode::selectionChange);
        EXPECT_FALSE(d.isItemEnabled(findobjid::select));
        EXPECT_EQ(d.listSelection(findobjid::select), 0);
        const auto all = itemsOf(d, findobjid::value);
        EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), everywhere);
        EXPECT_EQ(d.getItemText(findobjid::property), "REFDES") << "the typed name stays";
        for (const auto& [name, values2] : dlg.propertiesAllSheets())
            EXPECT_NE(std::find(itemsOf(d, findobjid::property).begin(), itemsOf(d, findobjid::property).end(), name),
                      itemsOf(d, findobjid::property).end())
                << name;

        d.listSelect(findobjid::scope, 0);
        d.command(findobjid::scope, notifycode::selectionChange);
        EXPECT_TRUE(d.isItemEnabled(findobjid::select));
        for (const std::string& v : itemsOf(d, findobjid::value))
            EXPECT_FALSE(v.empty()) << "empty values are not offered";
    });
    dlg.run();
}

TEST_F(FindObjects, CriteriaAreListedOnceAndKeptForTheNextRun) {
    findScope scope;
    // Outlives both dialogs and is the only thing that carries the criteria from the first to the
    // second.
    searchSpec search;
    {
        CFindPartDlg dlg(search, preamp.root, 1, current, 2);
        bool stayedEmpty = false;
        scope.host.push([&](dialog& d) {
            d.command(dlgid::ok);
            // Noted inside the script and checked after run(), to show that the refused OK left
            // the dialog open.
            stayedEmpty = !d.ended();
            EXPECT_EQ(errorReporter::takeLastShown(), "Please specify search criteria or press Cancel");
            d.command(findobjid::addCriteria);
            EXPECT_EQ(errorReporter::takeLastShown(), "Please specify a property name");

            d.setItemText(findobjid::property, "REFDES");
            d.setItemText(findobjid::value, "R1");
            d.command(findobjid::addCriteria);
            d.command(findobjid::addCriteria); // the same pair: only its row marked
            // Only the name is retyped: the value box still holds R1 after an add, hence the row
            // "refdes = R1".
            d.setItemText(findobjid::property, "refdes");
            d.command(findobjid::addCriteria); // names keep their case
            d.setItemText(findobjid::property, "VALUE");
            d.setItemText(findobjid::value, "");
            d.command(findobjid::addCriteria); // an empty value is a criterion
            // Four accepted presses give three rows, as the repeated pair adds none.
            EXPECT_EQ(itemsOf(d, findobjid::criteria),
                      (std::vector<std::string>{"REFDES = R1", "refdes = R1", "VALUE = "}));
            d.listSelect(findobjid::criteria, 1);
            d.command(findobjid::deleteCriteria);
            EXPECT_EQ(itemsOf(d, findobjid::criteria), (std::vector<std::string>{"REFDES = R1", "VALUE = "}));
            EXPECT_TRUE(d.isItemEnabled(findobjid::addToSelection));
            d.checkButton(findobjid::addToSelection, 1);
            d.listSelect(findobjid::select, 1);
            d.setItemText(findobjid::property, "PART");
            d.setItemText(findobjid::value, "R");
            d.command(dlgid::ok); // the boxes' pair comes last, without a row
        });
        EXPECT_EQ(dlg.run(), dlgid::ok);
        EXPECT_TRUE(stayedEmpty);
    }
    const std::vector<std::pair<std::string, std::string>> expected{{"REFDES", "R1"}, {"VALUE", ""}, {"PART", "R"}};
    EXPECT_EQ(search.criteria, expected);
    EXPECT_EQ(search.allInstances, 0);
    // The flag is the inverse of the check box: addToSelection was checked, so replaceSelection is
    // 0.
    EXPECT_EQ(search.replaceSelection, 0);
    EXPECT_EQ(search.allPages, 0);

    // Reopened: all but the last as rows, the last in the boxes, scope and select at their first
    // entries; Cancel changes nothing.
    CFindPartDlg again(search, preamp.root, 1, current, 2);
    scope.host.push([&](dialog& d) {
        EXPECT_EQ(itemsOf(d, findobjid::criteria), (std::vector<std::string>{"REFDES = R1", "VALUE = "}));
        EXPECT_EQ(d.getItemText(findobjid::property), "PART");
        EXPECT_EQ(d.getItemText(findobjid::value), "R");
        // The second entry was chosen last time, yet the list starts at its first again, while the
        // check box keeps its state.
        EXPECT_EQ(d.listSelection(findobjid::select), 0);
        EXPECT_EQ(d.isButtonChecked(findobjid::addToSelection), 1);
        // Clearing empties the property box as well as the rows, but only in the dialog: after
        // Cancel the search still holds all three pairs.
        d.command(findobjid::clearList);
        EXPECT_TRUE(itemsOf(d, findobjid::criteria).empty());
        EXPECT_EQ(d.getItemText(findobjid::property), "");
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(again.run(), dlgid::cancel);
    EXPECT_EQ(search.criteria, expected);
}

} // namespace
} // namespace capture
