// The small records the dialogs use: the help file's path and requests, the file dialogs built
// from the classic arguments, the edit grid's numeric sort and click rule.
#include "capture/dialogs/edit_grid.h"
#include "capture/dialogs/help_and_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>

namespace capture {
namespace {

// Checks small objects mostly through what they pass on: a help record calls an installed viewer,
// a file dialog hands its request to an installed chooser, and the edit grid answers comparison
// and click questions without a window. Viewer and chooser are global hooks, and several of those
// installed here capture local variables by reference. Each test therefore has to replace its hook
// before those locals go out of scope. The grid tests need no hook; they compare sort results with
// orders worked out by hand.
TEST(HelpFile, LivesNextToTheProgramAndEveryRequestSucceeds) {
    helpFile help(0, "nimbcapture.hlp");
    // On Linux /proc/self/exe links to the running program, so the expected folder does not depend
    // on the working directory.
    EXPECT_EQ(std::filesystem::path(help.path()).parent_path(),
              std::filesystem::read_symlink("/proc/self/exe").parent_path());
    EXPECT_TRUE(help.complete());
    std::vector<int> topics;
    setHelpViewer([&](int topic) { topics.push_back(topic); });
    EXPECT_EQ(help.showTopic(53787), 1);
    setHelpViewer(nullptr);
    EXPECT_EQ(help.showTopic(5), 1) << "no viewer: still success";
    EXPECT_EQ(topics, std::vector<int>{53787});
    EXPECT_FALSE(help.isWindowOpen());

    // A name past the record's 512 characters is cut and marked; no help comes from the cut
    // path, and the callers still see success.
    const size_t folder = help.path().size() - std::string("nimbcapture.hlp").size();
    // The limit covers folder and name together, so the lengths are set from the folder's size:
    // the first makes a path of exactly 511 characters and is complete, the second is one too
    // long, and 600 is far past it.
    for (const size_t length : {size_t{511} - folder, size_t{512} - folder, size_t{600}}) {
        const helpFile longer(0, std::string(length, 'h'));
        EXPECT_LE(longer.path().size(), 511u) << length;
        EXPECT_EQ(longer.complete(), folder + length <= 511) << length;
    }
    helpFile cut(0, std::string(600, 'h') + ".hlp");
    setHelpViewer([&](int topic) { topics.push_back(topic); });
    // The viewer is installed this time, so the unchanged topics below show that the cut path, not
    // a missing viewer, stopped the call.
    EXPECT_EQ(cut.showTopic(7), 1);
    setHelpViewer(nullptr);
    EXPECT_EQ(topics, std::vector<int>{53787}) << "no help shown from a cut path";
}

TEST(XFileOpen, BuildsTheRequestFromTheClassicArguments) {
    // Filters are read as pairs of name and pattern. A name without a pattern is dropped, so
    // "Odd|*.a|Left" gives one pair. An empty name ends the list, so nothing after a leading "||"
    // is read. A null filter counts as none.
    const struct row {
        const char* filter;
        size_t pairs;
    } cases[] = {{"Pictures|*.bmp;*.png|All Files|*.*||", 2},
                 {"Only|*.x", 1},
                 {"Odd|*.a|Left", 1},
                 {"", 0},
                 {nullptr, 0},
                 {"||Hidden|*.h||", 0}};
    for (const row& c : cases) {
        // The trace needs real text, and one of the cases is a null pointer.
        SCOPED_TRACE(c.filter ? c.filter : "(null)");
        XFileOpen open("pre.bmp", ".bmp", c.filter, fileopt::fileMustExist, 0, 1);
        EXPECT_EQ(open.request().filters.size(), c.pairs);
        EXPECT_FALSE(open.request().save);
        EXPECT_TRUE(open.request().mustExist);
        // The extension was passed as ".bmp"; the request holds it without the dot.
        EXPECT_EQ(open.request().defaultExtension, "bmp");
        EXPECT_EQ(open.request().initialName, "pre.bmp");
    }
    XFileSave save(nullptr, nullptr, "Pictures|*.bmp||", fileopt::overwritePrompt, 0);
    EXPECT_TRUE(save.request().save);
    EXPECT_TRUE(save.request().overwritePrompt);
    EXPECT_EQ(save.request().filters.front(), (std::pair<std::string, std::string>{"Pictures", "*.bmp"}));

    // Run through the installed chooser; without one, cancelled.
    EXPECT_EQ(save.doModal(), 2);
    // The previous chooser is kept so that the end of the test can put it back. This one returns a
    // file only for the expected title, so the path below also proves that setTitle reached the
    // request.
    fileChooser old = setFileChooser([](const fileChooserRequest& r) -> std::optional<std::string> {
        return r.title == "Insert Picture" ? std::optional<std::string>("/tmp/logo.bmp") : std::nullopt;
    });
    XFileOpen picture(nullptr, "bmp", "Bitmaps|*.bmp||", 0, 0);
    picture.setTitle("Insert Picture");
    picture.setInitialFolder("/tmp/pictures");
    EXPECT_EQ(picture.request().folder, "/tmp/pictures");
    // The result is 1 when a file was chosen and 2 when the dialog was cancelled.
    EXPECT_EQ(picture.doModal(), 1);
    EXPECT_EQ(picture.path(), "/tmp/logo.bmp");

    // The editors' open requests (Insert Picture among them) go through it.
    fileChooserRequest asked;
    setFileChooser([&](const fileChooserRequest& r) -> std::optional<std::string> {
        // The whole request is copied out, because r is only a reference and the checks come after
        // the call.
        asked = r;
        return r.folder == "/tmp/no" ? std::nullopt : std::optional<std::string>("/tmp/logo.bmp");
    });
    // The filter ends with a single bar here, and the pair must still be complete.
    EXPECT_EQ(chooseFileToOpen("Insert Picture", "Pictures (*.bmp)|*.bmp|", "/tmp/pictures"),
              "/tmp/logo.bmp");
    EXPECT_EQ(asked.title, "Insert Picture");
    EXPECT_FALSE(asked.save);
    EXPECT_TRUE(asked.mustExist);
    EXPECT_EQ(asked.filters,
              (std::vector<std::pair<std::string, std::string>>{{"Pictures (*.bmp)", "*.bmp"}}));
    // A cancelled choice comes back as an empty string, not as an error.
    EXPECT_EQ(chooseFileToOpen("Open", "", "/tmp/no"), "");
    EXPECT_TRUE(asked.filters.empty());
    setFileChooser(old);
}

TEST(EditGrid, NumericColumnsSortByTheirFirstNumber) {
    multilineEditGrid grid;
    grid.numericColumns.insert(0);
    std::vector<std::string> texts{"10", "9", "U2", "pin", "12-3", "U12A", "99999999999999999999999"};
    // The sort must be stable: "12-3" and "U12A" both read 12 and have to keep their input order.
    // "pin" has no digits and reads 0, so it comes first, and the number too long for an integer
    // must still sort last.
    std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
        return grid.compareItems(0, a, b) < 0;
    });
    EXPECT_EQ(texts,
              (std::vector<std::string>{"pin", "U2", "9", "10", "12-3", "U12A", "99999999999999999999999"}));
    // Only column 0 was marked numeric, so in column 1 "10" comes before "9" because the character
    // 1 is below 9.
    EXPECT_EQ(grid.compareItems(1, "10", "9"), -1) << "other columns by text";
    EXPECT_EQ(firstNumberIn("U12A"), 12);
    EXPECT_EQ(firstNumberIn("no digits"), 0);

    // Random texts against the plain reading of their digits.
    std::mt19937 random(127);
    // Each text has up to two letters before the number and sometimes "-7" after it, so XX42-7
    // must read 42. The fixed seed makes a failure repeatable.
    for (int i = 0; i < 500; ++i) {
        const int n = static_cast<int>(random() % 100000);
        const std::string text =
            std::string(random() % 3, 'X') + std::to_string(n) + (random() % 2 ? "-7" : "");
        ASSERT_EQ(firstNumberIn(text), n) << text;
    }
}

TEST(EditGrid, AClickEditsOnlyACellOfARowAlreadySelected) {
    using A = multilineEditGrid::clickAction;
    const struct {
        // Editing needs all four flags. Each case after the first clears exactly one of them, so a
        // condition that was no longer tested would show up.
        bool onCell, selected, rowEnabled, cellEnabled;
        A action;
    } cases[] = {{true, true, true, true, A::edit},
                 {true, false, true, true, A::select},
                 {false, true, true, true, A::select},
                 {true, true, false, true, A::select},
                 {true, true, true, false, A::select}};
    for (const auto& c : cases)
        EXPECT_EQ(multilineEditGrid::click(c.onCell, c.selected, c.rowEnabled, c.cellEnabled), c.action);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Pins as a pin grid holds them: number, name.
class pinRows : public editGridModel {
public:
    std::vector<std::array<std::string, 2>> rows;
    int rowCount() const override { return static_cast<int>(rows.size()); }
    int columnCount() const override { return 2; }
    std::string columnTitle(int c) const override { return c == 0 ? "Pin" : "Pin Name"; }
    // The indexes are used unchecked, so callers must stay within rowCount() and columnCount().
    std::string cellText(int r, int c) const override {
        return rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    std::string setCellText(int r, int c, const std::string& text) override {
        rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = text;
        return {};
    }
};

TEST(EditGrid, RowsSortByTheColumnNumbersFirstTiesInModelOrder) {
    pinRows pins;
    pins.rows = {{"10", "B"}, {"9", "A"}, {"U2", "C"}, {"x", "A"}, {"0", "D"}};
    multilineEditGrid grid;
    grid.numericColumns.insert(0);
    EXPECT_EQ(sortedRows(grid, pins, 0, true), (std::vector<int>{3, 4, 2, 1, 0})) << "x and 0 both read 0";
    // Descending is not ascending read backwards: rows 3 and 4 tie at 0 and keep the model's
    // order, where a plain reversal would end in 4, 3.
    EXPECT_EQ(sortedRows(grid, pins, 0, false), (std::vector<int>{0, 1, 2, 3, 4}));
    // The names are B, A, C, A, D, so the two A rows, 1 and 3, come first in model order.
    EXPECT_EQ(sortedRows(grid, pins, 1, true), (std::vector<int>{1, 3, 0, 2, 4})) << "names by text";
    pins.rows.clear();
    EXPECT_TRUE(sortedRows(grid, pins, 0, true).empty());
}

} // namespace
} // namespace capture
