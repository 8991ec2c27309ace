// The Footprint Browser over two footprint libraries named by the configuration: the name
// pattern, the pin count and technology filters, the libraries searched, and the choice.
#include "capture/cfg_registry.h"
#include "capture/dialogs/dialog.h"
#include "capture/footprint_lib.h"
#include "capture/part_dialogs/footprint_browser.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace capture {
namespace {

// A footprint library whose index lines carry each footprint's pin count and technology.
std::string footprintLibraryText(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Bodies are laid end to end and each index line gives its body's offset and length, counted
    // from the end of the index. For {"SOIC14", "14 SMT"}, {"SO8", "8 SMT"} the bodies are 23 and
    // 20 bytes, so the lines are "symloc SOIC14 0 23 14 SMT" and "symloc SO8 23 20 8 SMT".
    std::string index, area;
    size_t offset = 0;
    for (const auto& [names, trailing] : entries) {
        const std::string body = "*footprint " + names + "\nbody\n";
        index += "symloc " + names + " " + std::to_string(offset) + " " + std::to_string(body.size()) + " " +
                 trailing + "\n";
        offset += body.size();
        area += body;
    }
    return "*version 16.6 0\n@index\n" + index + area;
}

// Puts a scripted dialog host in place for one test and restores the previous one afterwards. The
// order of the members matters: dir and dialogs stand before was, whose initialiser hands the
// address of dialogs to setDialogHost.
class footprintBrowserTest : public ::testing::Test {
protected:
    footprintBrowserTest() : was(setDialogHost(&dialogs)) {
        tsn::test::writeFile(
            dir / "smd.flb",
            footprintLibraryText(
                {{"SOIC14", "14 SMT"}, {"SO8", "8 SMT"}, {"R0805", "2 smt"}, {"TESTPAD", "0 SMT"}}));
        tsn::test::writeFile(
            dir / "thru.flb",
            footprintLibraryText({{"DIP14", "14 THRU"}, {"DIP8", "8 THRU"}, {"SO14T", "14 THRU"}}));
        // The entries name the libraries without the .flb extension that the files carry. LIB1 and
        // LIB2 become rows 0 and 1 of the dialog's library list.
        tsn::test::writeFile(dir / "NimbCapture.ini", "[Brevane]\n[WENDARO FOOTPRINTS]\nLIB1=\"" +
                                                          (dir / "smd").string() + "\"\nLIB2=\"" +
                                                          (dir / "thru").string() + "\"\n");
        cfgRegistry::global().load((dir / "NimbCapture.ini").string().c_str(), "Brevane");
    }
    ~footprintBrowserTest() override { setDialogHost(was); }
    tsn::test::TempDir dir{"fp-browser-"};
    scriptedDialogHost dialogs;
    dialogHost* was;
};

using names = std::vector<std::string>;

// A script acts on the open dialog, then the list and status it left are compared with the row. In
// result, 1 goes with a chosen footprint and 2 with a script that leaves without choosing; chosen
// is then empty.
TEST_F(footprintBrowserTest, FiltersNarrowTheListAndOkTakesTheChosenFootprint) {
    const struct {
        const char* id;
        std::function<void(dialog&)> script;
        names shown;
        const char* status;
        int result;
        const char* chosen;
    } cases[] = {
        {"a pattern applied by OK keeps the dialog",
         [](dialog& d) {
             // The pattern is lower case and the names are upper case, so this row also checks
             // that case is ignored. OK applies a changed pattern to the list instead of ending
             // the dialog.
             d.setItemText(fpbid::name, "so*");
             d.command(dlgid::ok);
             EXPECT_FALSE(d.ended());
         },
         {"SO14T", "SO8", "SOIC14"},
         "Partial List - so*",
         2,
         ""},
        {"14 pins through the hole",
         [](dialog& d) {
             // Only the technology filter sends a notification, yet the pin count typed before it
             // must count too. 14 pins alone would leave SOIC14 in the list, and THRU alone would
             // leave DIP8.
             d.setItemText(fpbid::pinFilter, "14");
             d.selectListString(fpbid::technologyFilter, "THRU");
             d.command(fpbid::technologyFilter, notifycode::selectionChange);
         },
         {"DIP14", "SO14T"},
         "Partial List - *",
         2,
         ""},
        {"a negative pin count is 0",
         [](dialog& d) {
             // TESTPAD is the one footprint with no pins, so it shows that -3 was taken as 0 and
             // not as "no filter".
             d.setItemText(fpbid::pinFilter, "-3");
             d.command(dlgid::ok);
         },
         {"TESTPAD"},
         "Partial List - *",
         2,
         ""},
        {"no library searched",
         [](dialog& d) { d.command(fpbid::unselectAll); },
         {},
         "Partial List - *",
         2,
         ""},
        {"one library searched",
         [](dialog& d) {
             // Row 1 is LIB2, the through-hole library. Setting the selection is followed by the
             // notification that makes the dialog search again.
             d.command(fpbid::unselectAll);
             d.listSetSelected(fpbid::libraries, 1, true);
             d.command(fpbid::libraries, notifycode::selectionChange);
         },
         {"DIP14", "DIP8", "SO14T"},
         "Partial List - *",
         2,
         ""},
        {"a double click chooses",
         [](dialog& d) {
             // The list is sorted across both libraries, so row 1 is DIP8 from the second one. The
             // double click ends the dialog without an OK.
             d.listSelect(fpbid::list, 1);
             d.command(fpbid::list, notifycode::doubleClick);
         },
         {"DIP14", "DIP8", "R0805", "SO14T", "SO8", "SOIC14", "TESTPAD"},
         "Full List",
         1,
         "DIP8"},
        {"a chosen row then OK",
         [](dialog& d) {
             // Row 2 is R0805, whose index line says "2 smt": the technology is shown in upper
             // case. With no pattern entered, OK takes the selected row.
             d.listSelect(fpbid::list, 2);
             d.command(fpbid::list, notifycode::selectionChange);
             EXPECT_EQ(d.getItemText(fpbid::pins), "2");
             EXPECT_EQ(d.getItemText(fpbid::technology), "SMT");
             d.command(dlgid::ok);
         },
         {"DIP14", "DIP8", "R0805", "SO14T", "SO8", "SOIC14", "TESTPAD"},
         "Full List",
         1,
         "R0805"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        pfpliblist libraries;
        mgrFPBrowser browser(libraries);
        names shown;
        std::string status;
        // The script is queued first and played inside run(). The list and status are read there,
        // while the dialog is still open.
        dialogs.push([&](dialog& d) {
            EXPECT_EQ(d.listCount(fpbid::libraries), 2);
            c.script(d);
            shown = browser.shown();
            status = d.getItemText(fpbid::status);
        });
        EXPECT_EQ(browser.run(), c.result);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(browser.chosenName, c.chosen);
    }
}

// Random names and patterns: the list shows what Python's fnmatch accepts of the names.
TEST_F(footprintBrowserTest, ThePatternAgreesWithAnIndependentMatcher) {
    TSN_REQUIRE_PYTHON("fnmatch");
    // A fixed seed repeats the same cases on every run with the same standard library. The
    // distributions may give other values under another library, so no expected names are written
    // down here.
    std::mt19937 random(20261216);
    // Both bounds of the distribution are inclusive, hence size() - 1 for the last character of
    // the alphabet.
    const auto pick = [&](const std::string& alphabet, int shortest, int longest) {
        std::string s(std::uniform_int_distribution<int>(shortest, longest)(random), ' ');
        for (char& ch : s)
            ch = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        return s;
    };
    // The set drops duplicates, so the loop runs until 40 different names exist.
    std::set<std::string> unique;
    while (unique.size() < 40)
        unique.insert(pick("ABSO018", 1, 6));
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& n : unique)
        entries.push_back({n, "4 SMT"});
    // The configuration still names both files, so new contents are enough. Emptying thru.flb
    // keeps DIP14, DIP8 and SO14T out of the list, as Python is not told of them.
    tsn::test::writeFile(dir / "smd.flb", footprintLibraryText(entries));
    tsn::test::writeFile(dir / "thru.flb", footprintLibraryText({}));
    // Both sides are put in upper case and matched with fnmatchcase, which does not depend on the
    // platform's own case rules. The output is sorted, so the comparison checks the order of the
    // list as well. No match prints a bare newline, which equals an empty list plus "\n".
    std::string script = "import fnmatch, sys\nnames = sys.argv[2:]\np = sys.argv[1].upper()\n"
                         "print(' '.join(sorted(n for n in names if fnmatch.fnmatchcase(n.upper(), p))))\n";
    for (int round = 0; round < 25; ++round) {
        // Stars in a row are left out: the matcher keeps "a**" from matching "a" on purpose.
        std::string pattern = pick("abSO01*?", 1, 5);
        // One star goes at a time until no pair is left: "a***b" becomes "a**b", then "a*b".
        for (size_t at; (at = pattern.find("**")) != std::string::npos;)
            pattern.erase(at, 1);
        SCOPED_TRACE(pattern);
        pfpliblist libraries;
        mgrFPBrowser browser(libraries);
        names shown;
        dialogs.push([&](dialog& d) {
            d.setItemText(fpbid::name, pattern);
            d.command(dlgid::ok);
            shown = browser.shown();
        });
        browser.run();
        std::vector<std::string> args = {tsn::test::pythonProgram(), "-c", script, pattern};
        args.insert(args.end(), unique.begin(), unique.end());
        const auto r = tsn::test::runTool(args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::string ours;
        for (const std::string& n : shown)
            ours += (ours.empty() ? "" : " ") + n;
        if (pattern.find_first_of("*?") == std::string::npos)
            continue; // a plain name is no filter: the list stays as it was
        EXPECT_EQ(ours + "\n", r.output);
    }
}

} // namespace
} // namespace capture
