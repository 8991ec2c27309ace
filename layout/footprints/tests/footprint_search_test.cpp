// Searching libraries by name pattern and pad count.
#include "footprint_fixture.h"

#include "pcb/footprints/footprint_creation.h"
#include "pcb/footprints/footprint_search.h"
#include "pcb/footprints/pad_array_params.h"
#include "pcb/program_ini.h"

#include <filesystem>

namespace pcb::fp {
namespace {

// A star may match nothing, so "***" accepts the empty name, while "?" needs one character and
// refuses it. In "A*B*C" against "AXXBYYC" the stars take XX and YY and C ends the name; "AXXBYY"
// has no C left and fails.
TEST(Wildcards, WholeNameMustBeConsumed) {
    const struct {
        const char *pattern, *name;
        bool match;
    } cases[] = {{"*QFP*", "TQFP44", true},
                 {"QFP*", "TQFP44", false},
                 {"*44", "TQFP44", true},
                 {"Q?P*", "QFP100", true},
                 {"***", "", true},
                 {"*", "ANY", true},
                 {"A*B*C", "AXXBYYC", true},
                 {"A*B*C", "AXXBYY", false},
                 {"qfp100", "QFP100", true},
                 {"?", "", false},
                 {"", "", true},
                 {"", "A", false}};
    for (const auto& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
    // With the third argument true, letter case counts; without it the same pair matches in the
    // table above.
    EXPECT_FALSE(wildcardMatch("qfp100", "QFP100", true));
}

TEST(SearchCriteriaTable, RefusedInput) {
    // As the cases use them, the fields are: search by name, whole name only, the name, minimum in
    // use, maximum in use, and the two counts as typed. The counts are text, so an empty entry can
    // be told from a number out of range.
    const struct {
        SearchCriteria c;
        const char* message;
    } cases[] = {
        {{false, false, "", true, false, "", ""}, "Enter Minimum pin count."},
        {{false, false, "", true, false, "3202", ""}, "Please enter min. pin count between 1 and 3201"},
        {{false, false, "", false, true, "", "0"}, "Please enter max. pin count between 1 and 3201"},
        {{false, false, "", true, true, "6", "4"}, "Maximum pin count is less than minimum pin count."},
        {{true, false, "", false, false, "", ""}, "Enter Footprint name."},
        {{true, false, std::string(256, 'A'), false, false, "", ""}, "The footprint name is limited"},
    };
    for (const auto& c : cases) {
        const QueryOrMessage q = makeQuery(c.c);
        EXPECT_FALSE(q.query.has_value()) << c.message;
        // rfind from position 0 tests for a prefix, so the table may hold just the beginning of a
        // longer message.
        EXPECT_EQ(q.message.rfind(c.message, 0), 0u) << q.message;
    }
    // A name made of stars alone restricts nothing, so the query is valid yet carries no criterion
    // bit.
    const QueryOrMessage stars = makeQuery({true, false, "***", false, false, "", ""});
    ASSERT_TRUE(stars.query);
    EXPECT_EQ(stars.query->bits, 0); // every name
}

// Each test starts with one library file, ic.llb, holding footprints of 44, 100 and 8 pads, and
// with an empty board as the active design.
class FootprintSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fptest::newFootprintDesign(dir.path() / "lib.qel");
        fptest::addPadstack("RND60", 1, 600);
        fptest::addChipCarrier("TQFP44", 11);
        fptest::addChipCarrier("QFP100", 25);
        addDual("SO8", 4);
        ASSERT_TRUE(fptest::saveAsLibrary(dir.path() / "ic.llb"));
        // The library design is dropped once saved, so a search can get its footprints only from
        // the file.
        DeleteActiveDatabase();
        fptest::newFootprintDesign(dir.path() / "board.qel");
        // Of these four lines one library remains: old.lib holds no library data, none.llb does
        // not exist, and IC.LLB is ic.llb again in another case, which must not be listed twice.
        tsn::test::writeFile(dir.path() / "NimbPCB.ini",
                             "[LIBRARY]\nic=" + (dir.path() / "ic.llb").string() +
                                 "\nold=" + (dir.path() / "old.lib").string() +
                                 "\nmissing=" + (dir.path() / "none.llb").string() +
                                 "\nagain=" + (dir.path() / "IC.LLB").string() + "\n");
        tsn::test::writeFile(dir.path() / "old.lib", "x");
        setProgramIniPath(dir.path() / "NimbPCB.ini");
    }
    // The ini path is shared by the whole process, so it is cleared here; otherwise later tests
    // would look for an ini in this test's folder.
    void TearDown() override {
        DeleteActiveDatabase();
        setProgramIniPath({});
    }
    // The state is taken by value, so setting the padstacks does not touch the caller's copy.
    void add(PadArrayLiveState l, const char* name) {
        l.defaultPadstack = l.pin1Padstack = "RND60";
        PadArrayLayout layout;
        rebuildPadArray(l, ArrayAlphabet::jedec(), BaseUnits{1.0 / 60000, 1}, layout);
        ASSERT_TRUE(createFootprintFromArray(l, layout, name).ok) << name;
    }
    // Only the count per side is set; the default gives two rows, so 4 a side makes the 8 pads
    // that the pad count search expects.
    void addDual(const char* name, int perSide) {
        PadArrayLiveState l = liveFromParams(ArrayStyle::DualQuad, defaultParams(ArrayStyle::DualQuad), {});
        l.y.count = perSide;
        l.x.spacing = 200;
        l.y.spacing = 50;
        add(l, name);
    }
    // Returns the names from all libraries in one list, or the search's message as the single
    // element when nothing matched, so a test compares either outcome in one line.
    std::vector<std::string> found(const SearchCriteria& c) {
        FootprintSearch s;
        s.criteria = c;
        const std::string message = s.search();
        std::vector<std::string> names;
        for (const LibraryMatches& lib : s.results)
            for (const FootprintMatch& m : lib.matches)
                names.push_back(m.name);
        if (names.empty())
            names.push_back(message);
        return names;
    }
    tsn::test::TempDir dir{"pcb-footprints-search-"};
};

TEST_F(FootprintSearchTest, ByNameAndPadCount) {
    using V = std::vector<std::string>;
    EXPECT_EQ(configuredLibraries(), V{(dir.path() / "ic.llb").string()});
    // Without a wildcard the text may stand anywhere in the name, so QFP finds TQFP44 as well;
    // with a star the pattern must cover the whole name, which drops it.
    EXPECT_EQ(found({true, false, "QFP", false, false, "", ""}), (V{"TQFP44", "QFP100"}));
    EXPECT_EQ(found({true, false, "QFP*", false, false, "", ""}), V{"QFP100"});
    EXPECT_EQ(found({true, false, "*44", false, false, "", ""}), V{"TQFP44"});
    EXPECT_EQ(found({true, false, "Q?P*", false, false, "", ""}), V{"QFP100"});
    EXPECT_EQ(found({true, true, "qfp100", false, false, "", ""}), V{"QFP100"});
    // A whole-name search takes the star literally, and no footprint is called "QFP*".
    EXPECT_EQ(found({true, true, "QFP*", false, false, "", ""}),
              V{"No matching footprint found in selected library list"});
    // Both bounds are inclusive: 8 to 8 finds the footprint with 8 pads, and a minimum of 44 keeps
    // the one with exactly 44.
    EXPECT_EQ(found({false, false, "", true, true, "8", "8"}), V{"SO8"});
    EXPECT_EQ(found({false, false, "", true, false, "44", ""}), (V{"TQFP44", "QFP100"}));
}

// A configured line is found as the library pane binds it: the library prefix in lower case under
// the install root's library folder, whose name installs write in lower case, and a path written
// in another case than the file's.
TEST_F(FootprintSearchTest, ConfiguredLinesAreFoundAsThePaneFindsThem) {
    tsn::test::TempDir root{"pcb-footprints-root-"};
    std::filesystem::create_directories(root.path() / "library");
    std::filesystem::copy_file(dir.path() / "ic.llb", root.path() / "library" / "ic2.llb");
    // Replaces the contents of the fixture's ini, whose path is still set, so configuredLibraries
    // reads these two lines instead.
    tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[LIBRARY]\nlower=$eda_root\\LIBRARY\\ic2.llb\nupper=" +
                                                         (dir.path() / "IC.LLB").string() + "\n");
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(root.path()); // the install root of a program found nowhere else
    const std::vector<std::string> got = configuredLibraries();
    // Restored at once, because the working directory belongs to the whole process and this root
    // lasts only as long as the test.
    std::filesystem::current_path(was);
    EXPECT_EQ(got, (std::vector<std::string>{(root.path() / "library" / "ic2.llb").string(),
                                             (dir.path() / "ic.llb").string()}));
}

TEST_F(FootprintSearchTest, OtherLibrariesAndTheirLimit) {
    FootprintSearch s;
    s.useConfigured = false;
    EXPECT_EQ(s.search(), "No libraries present in search list.\nAdd libraries to search list and continue.");
    // These names need not exist: choosing other files checks the number before anything is
    // opened. 60 configured and 200 chosen are too many together, and the refused choice leaves
    // the list of others empty.
    s.configured.assign(60, "x.llb");
    s.useConfigured = true;
    EXPECT_EQ(s.chooseOthers(std::vector<std::string>(200, "y.llb")), "Too many files selected.");
    EXPECT_TRUE(s.others.empty());
    s.configured.clear();
    s.useConfigured = false;
    s.useOthers = true;
    ASSERT_EQ(s.chooseOthers({(dir.path() / "ic.llb").string(), (dir.path() / "old.lib").string()}), "");
    // A minimum of one pad matches all three footprints of ic.llb.
    s.criteria = {false, false, "", true, false, "1", ""};
    EXPECT_EQ(s.search(), "");
    ASSERT_EQ(s.results.size(), 1u); // the unreadable file finds nothing
    EXPECT_EQ(s.results[0].matches.size(), 3u);
}

} // namespace
} // namespace pcb::fp
