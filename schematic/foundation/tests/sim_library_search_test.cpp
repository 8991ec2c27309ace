/*
 * Checks the search for simulator models and stimulus names against small library files written
 * into a temporary folder. The fixture makes that folder current and loads an ini file naming the
 * libraries, so a test has only to write the libraries before it searches. Lists filled by a
 * search hold strings that the test must release.
 */
#include "capture/cfg_registry.h"
#include "capture/error_reporter.h"
#include "capture/sim_library_search.h"
#include "capture/text_buffers.h"

#include "platform/paths.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace capture;

namespace {

std::vector<std::string> items(const list2p& l) {
    std::vector<std::string> out;
    forEachItemAs<char>(l, [&](char* s) { out.push_back(s); });
    return out;
}

// The strings come from new[] and belong to the caller. Clearing the list afterwards drops the
// dead pointers, so one list can serve several searches.
void freeAll(list2p& l) {
    forEachItemAs<char>(l, [](char* s) { delete[] s; });
    l.clear();
}

class SimLibraries : public ::testing::Test {
protected:
    void SetUp() override {
        // A .lib line without a name stands for nom.lib in PSpice, which is why the tests expect
        // hits there.
        tsn::test::writeFile(dir / "NimbCapture.ini", "[ZUDUZI NETLIST]\nLINE1=.lib a.lib\nLINE2=.lib\n");
        cfgRegistry::global().load(platform::toStoredPath(dir / "NimbCapture.ini").c_str(), "Brevane");
    }
    tsn::test::TempDir dir{"foundation-test-", true};
};

} // namespace

TEST_F(SimLibraries, FindsDefinitionsAcrossLibraries) {
    tsn::test::writeFile(dir / "a.lib",
                         "* models\n.subckt amp in out\nr1 in out 1k\n.ends\n.model q1 npn\n.inc a.lib\n");
    tsn::test::writeFile(dir / "nom.lib", ".model q2 pnp\n.model q10 npn\n");
    zpath where;
    // The result is a line number counted from 1: the .model q1 line is the fifth. The last line
    // of a.lib includes a.lib itself, so a search that misses there must not loop.
    EXPECT_EQ(findSimulatorDefinition(nullptr, nullptr, "q1", where, nullptr, nullptr), 5);
    EXPECT_EQ(where.fileNameExt(), "a.lib");
    EXPECT_EQ(findSimulatorDefinition(nullptr, nullptr, "Q2", where, nullptr, nullptr), 1);
    EXPECT_EQ(where.fileNameExt(), "nom.lib");
    list2p similar;
    EXPECT_EQ(findSimulatorDefinition(nullptr, nullptr, "q1", where, nullptr, &similar), 5);
    // The list takes q10 from nom.lib although the exact match was already found in a.lib; q1
    // itself is left out.
    EXPECT_EQ(items(similar), std::vector<std::string>{"q10"});
    freeAll(similar);
    EXPECT_EQ(findSimulatorDefinition(nullptr, nullptr, "none", where, nullptr, nullptr), 0);
    EXPECT_TRUE(where.isEmpty());
    static bool cancel = false;
    auto previous = setSimSearchCancelCheck([] { return cancel; });
    cancel = true;
    EXPECT_EQ(findSimulatorDefinition(nullptr, nullptr, "q1", where, nullptr, nullptr), 0);
    // The check outlives the test, so the previous one is put back.
    setSimSearchCancelCheck(previous);
}

TEST_F(SimLibraries, MissingLibraryIsReported) {
    errorReporter::takeLastShown();
    zpath where;
    EXPECT_EQ(findSimulatorDefinition("gone.lib", nullptr, "q", where, nullptr, nullptr), 0);
    EXPECT_EQ(errorReporter::takeLastShown(), "Cannot open file: gone.lib");
}

TEST_F(SimLibraries, StimulusNames) {
    tsn::test::writeFile(dir / "s.stl", ".stimulus CLK(a)\n.stimulus clk b\n.stimulus RESET c\n.model x\n");
    list2p names;
    // CLK(a) ends at the bracket, clk is a duplicate when case is ignored, and RESET fails the
    // pattern.
    EXPECT_EQ(collectStimulusNames(platform::toStoredPath(dir / "s.stl").c_str(), nullptr, "c*", &names), 0);
    EXPECT_EQ(items(names), std::vector<std::string>{"CLK"});
    freeAll(names);
    // The stimulus file of a design holds digital stimuli (form STIM) beside analog ones.
    tsn::test::writeFile(dir / "d.stl", ".STIMULUS IN1 STIM (1, 1)\n+ +0s 0\n.STIMULUS VREF PWL 0 0 1m 5\n"
                                        ".stimulus in1 stim (1, 1)\n.STIMULUS BARE\n");
    const std::string mixed = platform::toStoredPath(dir / "d.stl");
    // BARE has no form, so neither filter takes it.
    const std::pair<const char*, std::vector<std::string>> kinds[] = {
        {nullptr, {"IN1", "VREF", "BARE"}}, {"digital", {"IN1"}}, {"analog", {"VREF"}}};
    for (const auto& [kind, want] : kinds) {
        EXPECT_EQ(collectStimulusNames(mixed.c_str(), kind, "*", &names), 0);
        EXPECT_EQ(items(names), want) << (kind ? kind : "every kind");
        freeAll(names);
    }
    EXPECT_EQ(collectStimulusNames("", nullptr, "*", &names), -1);
    EXPECT_EQ(collectStimulusNames(platform::toStoredPath(dir / "nope.stl").c_str(), nullptr, "*", &names),
              -1);
}
