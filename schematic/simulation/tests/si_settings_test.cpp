/*
 * Checks that simulation settings survive a trip through their text lines and that unusable values
 * fall back to defaults. sectionLines produces the text and readLines takes it back, answering
 * true when something was refused.
 */
#include "capture/simulation/si_settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace capture {
namespace {

TEST(SiSettings, OnlyValuesOffTheirDefaultsAreWrittenAndReadBack) {
    siSettings defaults;
    EXPECT_TRUE(defaults.sectionLines().empty());

    siSettings set;
    set.coupled = 0;
    // Coupled is 1 by default, so 0 is enough to produce the section, header first.
    EXPECT_EQ(set.sectionLines(), (std::vector<std::string>{"@kestrin", "coupled=NO"}));

    set.opmode = 1;
    set.pcbfile = "board.qel";
    set.kestrsetup = 1;
    set.maxcond = 4;
    set.extractSignals = {"A", "B"};
    set.hasExtractList = true;
    set.simulateSignals = {"CLK", "D0"};
    const std::vector<std::string> lines = set.sectionLines();
    siSettings read;
    // The header line is skipped because readLines is given the lines inside the section.
    EXPECT_FALSE(read.readLines({lines.begin() + 1, lines.end()}));
    EXPECT_TRUE(read == set);
    EXPECT_EQ(read.sectionLines(), lines);
}

TEST(SiSettings, BadValuesTakeTheirDefaults) {
    // A refused value sets the answer to true and leaves the default, as maxcond=0 gives 8. Keys
    // are case-sensitive but matched by their beginning: "Mode" is refused, "modex" sets mode. For
    // coupled, "Yes please" counts as yes and "1" as no, neither being reported. Repeated
    // simulatesig lines add to one list.
    struct {
        std::vector<std::string> lines;
        bool bad;
        std::function<bool(const siSettings&)> check;
    } cases[] = {
        {{"autowith=2"}, true, [](const siSettings& s) { return s.autowith == 0; }},
        {{"maxcond=0"}, true, [](const siSettings& s) { return s.maxcond == 8; }},
        {{"maxcond=x"}, true, [](const siSettings& s) { return s.maxcond == 8; }},
        {{"mode="}, true, [](const siSettings& s) { return s.mode == "victim"; }},
        {{"coupled = Yes please"}, false, [](const siSettings& s) { return s.coupled == 1; }},
        {{"coupled=1"}, false, [](const siSettings& s) { return s.coupled == 0; }},
        {{"Mode=list"}, true, [](const siSettings& s) { return s.mode == "victim"; }},
        {{"modex=list"}, false, [](const siSettings& s) { return s.mode == "list"; }},
        {{"simulatesig=a,b", "simulatesig=c"}, false,
         [](const siSettings& s) { return s.simulateSignals == std::vector<std::string>{"a", "b", "c"}; }},
        {{"pcbfile="}, true, [](const siSettings& s) { return s.pcbfile.empty(); }},
    };
    // Fresh settings per case keep one case's values out of the next; lines[0] labels failures, so
    // a case needs at least one line.
    for (const auto& c : cases) {
        siSettings s;
        EXPECT_EQ(s.readLines(c.lines), c.bad) << c.lines[0];
        EXPECT_TRUE(c.check(s)) << c.lines[0];
    }
}

} // namespace
} // namespace capture
