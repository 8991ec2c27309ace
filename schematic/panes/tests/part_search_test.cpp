// The part search over real library files: names by wildcard checked against an independent
// scan of the files, descriptions by the search language, the worker's messages, base parts,
// aliases, cancelling and restarting.
#include "capture/lib_search.h"
#include "capture/panes/part_search.h"

#include "library_fixture.h"
#include "panes_fixture.h"

#include <gtest/gtest.h>

#include <future>
#include <random>
#include <sstream>

namespace capture {
namespace {

using panestest::messageRecorder;
using panestest::openLibraries;
using panestest::postedMessage;

// The order matters: the libraries are opened in it and the scan script is given the files in it,
// so a library index means the same file on both sides.
std::vector<std::filesystem::path> bundledLibraries() {
    const auto root = tsn::test::projectDir();
    return {libtest::sampleFolder() / "sample.slb", root / "examples/preamp/preamp.slb",
            root / "examples/analog/analog.slb", root / "examples/digital/digital.slb",
            root / "examples/twolevel/twolevel.slb"};
}

// Formats each match as "index name", for example "0 R", the form of the scan script's output
// lines, so the two lists can be compared as text and in order.
std::vector<std::string> matchLines(const partSearchContext& search) {
    std::vector<std::string> out;
    for (int i = 0; i < search.matchCount(); ++i) {
        partMatch m;
        EXPECT_EQ(search.matchEntry(i, m), 1);
        out.push_back(std::to_string(m.libraryIndex) + " " + m.name);
    }
    return out;
}

TEST(partSearchTest, NameQueriesOverTheBundledLibrariesEqualAnIndependentScan) {
    TSN_REQUIRE_PYTHON();
    const auto files = bundledLibraries();
    openLibraries open(files);
    // Matches are compared by library index, so a library absent from the manager would shift the
    // later ones against the script's numbering.
    ASSERT_EQ(symbolLibraryManager().count(), files.size());
    // Characters of other pattern languages are taken as they stand; only ? * and \ are ours.
    const char* patterns[] = {"*", "7400", "74*", "r", "?", "*358", "LM3[5]8", "74LS.0", "\\*", "c*", "*a*",
                              "v?c", "^R$", "(R|C)", "+5V", ""};
    // And patterns drawn at random from names' letters, wildcards, quotes and the characters
    // other pattern languages give meaning to.
    std::vector<std::string> all(std::begin(patterns), std::end(patterns));
    // The wildcards * and ? are each in here twice, so 4 of the 28 characters drawn from are
    // wildcards.
    const std::string alphabet = "7400LSRCVNDTH*?*?\\.[]^$()+|-";
    // The fixed seed, the standard generator and plain remainders give the same 60 patterns on
    // each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    for (int n = 0; n < 60; ++n) {
        std::string p;
        // The starting length is drawn once per pattern: random() % 5 is 0 to 4, so a pattern has
        // 1 to 5 characters.
        for (size_t len = 1 + random() % 5; len > 0; --len)
            p += alphabet[random() % alphabet.size()];
        all.push_back(p);
    }
    partSearchContext search;
    for (const std::string& pattern : all) {
        SCOPED_TRACE(pattern);
        // The empty poster asks for no messages. -1 searches all libraries, and the true after it
        // has the library list rebuilt first.
        search.start({}, pattern, "", matchName, -1, true);
        // Passing false lets the search finish instead of cancelling it. The matches are read only
        // after this wait, when the worker no longer adds to them.
        search.stopAndWait(false);
        std::vector<std::string> argv{tsn::test::pythonProgram(),
                                      (std::filesystem::path(TSN_TEST_SOURCE_DIR) / "scan_library_names.py").string(),
                                      pattern};
        for (const auto& f : files)
            argv.push_back(f.string());
        const tsn::test::ToolResult scan = tsn::test::runTool(argv);
        // Ends the test if the script failed, since its output would then be no list of names.
        ASSERT_EQ(scan.exitCode, 0) << scan.output;
        std::vector<std::string> expected;
        std::istringstream lines(scan.output);
        for (std::string line; std::getline(lines, line);)
            expected.push_back(line);
        // A pattern that fits no name gives an empty output and so no lines; both lists are then
        // empty and equal.
        EXPECT_EQ(matchLines(search), expected);
    }
}

TEST(partSearchTest, TheWorkerReportsLibrariesProgressAndItsEnd) {
    tsn::test::TempDir dir;
    std::vector<libtest::definitionText> defs;
    for (int i = 0; i < 70; ++i)
        defs.push_back({"P" + std::to_string(i), panestest::symbolBody("P" + std::to_string(i), "part")});
    tsn::test::writeFile(dir.path() / "big.slb", libtest::libraryText(defs));
    openLibraries open({dir.path() / "big.slb"});
    messageRecorder recorder;
    partSearchContext search;

    // One library searched: progress every 30 names, once after the library, once at the end.
    search.start(recorder.poster(), "*", "", matchName, 0, true);
    search.stopAndWait(false);
    // With 70 names, 30 * 100 / 70 is 42 and 60 * 100 / 70 is 85, both cut down. The last 10 names
    // do not fill another step of 30, so 70 is first reported after the library and then again by
    // the closing report.
    const std::vector<postedMessage> expected{{partsearchmsg::libraries, 0, 0}, {partsearchmsg::progress, 42, 30},
                                              {partsearchmsg::progress, 85, 60}, {partsearchmsg::progress, 100, 70},
                                              {partsearchmsg::progress, 100, 70}, {partsearchmsg::done, 0, 0}};
    // take() also empties the recorder, so the messages of the second search below are compared
    // without these.
    EXPECT_EQ(recorder.take(), expected);
    partLibraryEntry entry;
    ASSERT_EQ(search.libraryEntry(0, entry), 1);
    EXPECT_EQ(entry.fileName, "big.slb");
    EXPECT_EQ(entry.nameCount, 70);
    EXPECT_EQ(search.libraryEntry(1, entry), 0);
    // The 70 matches have the positions 0 to 69, so 70 is the first one past the end.
    EXPECT_EQ(search.matchNameAt(70), std::nullopt);

    // A library position past the end scans nothing, yet ends as usual.
    search.start(recorder.poster(), "*", "", matchName, 5, false);
    search.stopAndWait(false);
    // There is no libraries message because this search did not ask for a rebuild. The closing
    // report says 100 although nothing was scanned, and its 0 shows that the 70 matches of the
    // search before are gone.
    EXPECT_EQ(recorder.take(), (std::vector<postedMessage>{{partsearchmsg::progress, 100, 0}, {partsearchmsg::done, 0, 0}}));
}

TEST(partSearchTest, NoLibraryOpenStillRebuildsAndEnds) {
    messageRecorder recorder;
    partSearchContext search;
    search.start(recorder.poster(), "*", "", matchName, -1, true);
    search.stopAndWait(false);
    // The libraries message depends on the rebuild being asked for, not on there being a library
    // to list.
    EXPECT_EQ(recorder.take(), (std::vector<postedMessage>{{partsearchmsg::libraries, 0, 0},
                                                           {partsearchmsg::progress, 100, 0},
                                                           {partsearchmsg::done, 0, 0}}));
    EXPECT_EQ(search.libraryCount(), 0);
}

TEST(partSearchTest, BasePartsAliasesAndDerivedFlags) {
    tsn::test::TempDir dir;
    // The last entry is one part under three names, and each name is expected as a match of its
    // own.
    tsn::test::writeFile(dir.path() / "lib.slb",
                         libtest::libraryText({{"RBASE", panestest::symbolBody("RBASE", "body", true), true},
                                               {"R:RBASE", panestest::symbolBody("R", "resistor")},
                                               {"7400,74LS00,74HC00", panestest::symbolBody("7400", "nand")}}));
    openLibraries open({dir.path() / "lib.slb"});
    partSearchContext search;
    search.start({}, "*", "", matchName, -1, true, false);
    search.stopAndWait(false);
    // The last argument of start, false, leaves RBASE out, so the matches begin with R.
    EXPECT_EQ(matchLines(search), (std::vector<std::string>{"0 R", "0 7400", "0 74LS00", "0 74HC00"}));
    partMatch m;
    ASSERT_EQ(search.matchEntry(0, m), 1);
    EXPECT_EQ(m.isDerived, 1);
    // Match 3 is 74HC00, an alias. Sharing another name's body does not make a part derived;
    // naming a base, as "R:RBASE" does, makes it so.
    ASSERT_EQ(search.matchEntry(3, m), 1);
    EXPECT_EQ(m.isDerived, 0);

    // The part editor's search includes the base part.
    search.start({}, "*", "", matchName, -1, true, true);
    search.stopAndWait(false);
    // With base parts included RBASE is match 0, and the other matches move along by one.
    ASSERT_EQ(search.matchEntry(0, m), 1);
    EXPECT_EQ(m.name, "RBASE");
    EXPECT_EQ(m.isBase, 1);
    EXPECT_EQ(matchLines(search),
              (std::vector<std::string>{"0 RBASE", "0 R", "0 7400", "0 74LS00", "0 74HC00"}));
}

TEST(partSearchTest, DescriptionKindsFollowTheSearchLanguage) {
    tsn::test::TempDir dir;
    // NOTE has no "d" line and so no description; none of the rows below expects it, not even the
    // one with an empty expression.
    tsn::test::writeFile(dir.path() / "d.slb",
                         libtest::libraryText({{"LM358", panestest::symbolBody("LM358", "dual op amp")},
                                               {"R", panestest::symbolBody("R", "resistor")},
                                               {"NOTE", "*symbol NOTE\n@type p 16.60\n@attributes\n@pins\n@graphics 40 20 0 10 10\n"}}));
    openLibraries open({dir.path() / "d.slb"});
    // "&" wants both words in one description: "op" is in LM358's and "resistor" in R's, so no
    // part fits. Words side by side want either one. Matches keep the library's order, so
    // "resistor amp" still gives LM358 before R. The unnamed kind 7 finds nothing.
    struct row {
        int kind;
        const char* name;
        const char* expression;
        std::vector<std::string> expected;
    } rows[] = {
        {matchDescription, "*", "amp", {"0 LM358"}},
        {matchDescription, "*", "op & resistor", {}},
        {matchDescription, "*", "resistor amp", {"0 LM358", "0 R"}},
        {matchNameOrDescription, "R", "amp", {"0 LM358", "0 R"}},
        {matchNameAndDescription, "LM*", "amp", {"0 LM358"}},
        {matchNameAndDescription, "R", "amp", {}},
        {matchDescription, "*", "", {}},
        {7, "*", "amp", {}},
    };
    // The context is reused, so a row expecting no match also shows that the matches of the row
    // before were cleared.
    partSearchContext search;
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " / " + r.expression + " kind " + std::to_string(r.kind));
        search.start({}, r.name, r.expression, r.kind, -1, true);
        search.stopAndWait(false);
        EXPECT_EQ(matchLines(search), r.expected);
    }
}

TEST(partSearchTest, ACancelledSearchEndsWithoutDoneAndDoesNotLeakIntoTheNext) {
    tsn::test::TempDir dir;
    std::vector<libtest::definitionText> defs;
    for (int i = 0; i < 200; ++i)
        defs.push_back({"Q" + std::to_string(i), panestest::symbolBody("Q" + std::to_string(i), "q")});
    tsn::test::writeFile(dir.path() / "q.slb", libtest::libraryText(defs));
    openLibraries open({dir.path() / "q.slb"});
    partSearchContext search;
    messageRecorder recorder;
    // This full run leaves 200 matches behind, which the cancelled search is later expected to
    // keep.
    search.start(recorder.poster(), "*", "", matchName, -1, true);
    search.stopAndWait(false);
    ASSERT_EQ(search.matchCount(), 200);
    (void)recorder.take();

    // The worker waits at its first message until the owner has cancelled.
    // Whether the search still counted as running when each message was sent: the closing one
    // must not, or the pane, refreshed by it, keeps its buttons disabled after the search.
    std::promise<void> cancelled;
    // A shared_future can be copied into the poster's capture, which a plain future cannot.
    std::shared_future<void> gate = cancelled.get_future().share();
    // Filled on the worker's thread and read only after stopAndWait, so it needs no lock.
    std::vector<int> runningAt;
    search.start(
        [&, gate](int m, int64_t w, int64_t l) {
            // Only the first message waits. It comes before the names are scanned, so the cancel
            // is sure to arrive while the search is under way, whatever the timing.
            if (m == partsearchmsg::libraries)
                gate.wait();
            runningAt.push_back(search.isRunning());
            recorder.poster()(m, w, l);
        },
        "*", "", matchName, -1, true);
    EXPECT_EQ(search.isRunning(), 1);
    // The cancel must come before the gate opens, or the worker could finish its scan first. The
    // gate must open before stopAndWait, which would otherwise wait for a worker that is itself
    // waiting.
    search.cancel();
    cancelled.set_value();
    search.stopAndWait(false);
    EXPECT_EQ(search.isRunning(), 0);
    // The matches of the search before stay; the closing report carries their number.
    EXPECT_EQ(recorder.take(), (std::vector<postedMessage>{{partsearchmsg::libraries, 0, 0},
                                                           {partsearchmsg::progress, 100, 200}}));
    // One value for each message: running at the libraries message, no longer running at the
    // closing progress report.
    EXPECT_EQ(runningAt, (std::vector<int>{1, 0}));
    EXPECT_EQ(search.matchCount(), 200);

    // A search started right after runs to its end.
    search.start(recorder.poster(), "Q1*", "", matchName, -1, false);
    search.stopAndWait(false);
    const auto last = recorder.take();
    // Calling back() on an empty vector is undefined, so the test ends here if nothing was posted.
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), (postedMessage{partsearchmsg::done, 0, 0}));
    // Q1 itself, Q10 to Q19 and Q100 to Q199: 1 + 10 + 100 = 111.
    EXPECT_EQ(search.matchCount(), 111);

    // Restarting while a search runs cancels the first one silently.
    search.start(recorder.poster(), "*", "", matchName, -1, true);
    search.start(recorder.poster(), "Q2", "", matchName, -1, true);
    search.stopAndWait(false);
    // Without a wildcard "Q2" fits only the whole name, so Q20 to Q29 stay out. Matches left over
    // from the first search for "*" would show up here.
    EXPECT_EQ(matchLines(search), (std::vector<std::string>{"0 Q2"}));
}

TEST(partSearchTest, PercentageIsTruncatedAndCapped) {
    // 2 of 3 is 66.7 percent and gives 66; 15 of 10 would be 150 and gives 100. A total of 0 has
    // results of its own, since it cannot be divided by: 0 when nothing was found, otherwise 100.
    const struct {
        int64_t found, total, percent;
    } rows[] = {{0, 10, 0}, {1, 3, 33}, {2, 3, 66}, {10, 10, 100}, {15, 10, 100}, {0, 0, 0}, {3, 0, 100}};
    for (const auto& r : rows)
        EXPECT_EQ(searchPercentage(r.found, r.total), r.percent) << r.found << "/" << r.total;
}

} // namespace
} // namespace capture
