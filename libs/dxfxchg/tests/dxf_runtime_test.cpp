// The runtime: the log, chunk lists with their spill file, unit conversions and the mapping file.
#include "dxf_entry.h"
#include "dxf_mapping.h"
#include "dxf_runtime.h"
#include "dxf_units.h"
#include "dxf_fixture.h"

#include "tsn_test/support.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using namespace dxfxchg;

// The log belongs to the shared runtime, so it is emptied and shrunk first to show its growth from
// the start: 3000 characters need three steps of 1024, or 3072. FatalError ends the body given to
// RunProtected, which then returns 0, and a later body that completes gives 1 again.
TEST(DxfRuntime, TheLogGrowsInStepsAndAFatalErrorUnwindsTheRun) {
    runtime().log.clear();
    runtime().log.shrink_to_fit();
    LogMessage("%s", std::string(3000, 'x').c_str());
    EXPECT_EQ(runtime().log.capacity(), 3072u);
    EXPECT_EQ(RunProtected([] { FatalError("broken %d\n", 7); }), 0);
    EXPECT_EQ(runtime().status, StatusFatal);
    EXPECT_NE(runtime().log.find("broken 7"), std::string::npos);
    EXPECT_EQ(RunProtected([] {}), 1);
}

TEST(DxfRuntime, ChunkListsSpillToAPrivateFileThatIsRemoved) {
    const int64_t budget = ChunkList::memoryBudget();
    // A budget of 0 leaves no room in memory and forces the list into its spill file. The value is
    // shared state, so the old one is put back after the run.
    ChunkList::memoryBudget() = 0;
    std::string spill;
    EXPECT_EQ(RunProtected([&] {
                  ChunkList list("ObsList1");
                  for (int i = 0; i < 1000; ++i)
                      std::memcpy(list.Append(), &i, sizeof i);
                  // 1000 records at 430 to a chunk fill two chunks and 140 places of a third.
                  EXPECT_EQ(list.spillChunks(), 3);
                  EXPECT_EQ(RecordsPerChunk, 430);
                  int expect = 0;
                  for (uint8_t* p = list.First(); p; p = list.Next(), ++expect) {
                      int v;
                      std::memcpy(&v, p, sizeof v);
                      ASSERT_EQ(v, expect);
                  }
                  // Needed beside the comparisons in the loop, which a walk that stopped early
                  // would also pass.
                  EXPECT_EQ(expect, 1000);
                  EXPECT_EQ(TempFilesOpen(), 1);
              }),
              1);
    ChunkList::memoryBudget() = budget;
    // The list is destroyed when the protected body ends, and its open file must go with it.
    EXPECT_EQ(TempFilesOpen(), 0);
}

TEST(DxfUnits, ConversionsRoundHalfAwayAndRefuseOverflow) {
    // The unit state is shared, so it is reset here and again once the divisor of 1000 has been
    // tried.
    units() = UnitState{};
    EXPECT_EQ(DxfToBaseX(1.0), 60000);
    EXPECT_EQ(DxfToBaseX(-0.5 / 60000), -1);
    EXPECT_EQ(ThousandthsToBase(10), 600);
    units().divisor = 1000;
    EXPECT_EQ(DxfToBaseX(1000), 60000);
    EXPECT_DOUBLE_EQ(BaseToDxfX(60000), 0.001);
    EXPECT_DOUBLE_EQ(BaseToDxfLength(60000), 0.001);
    units() = UnitState{};
    // A quarter turn backwards is -5400 minutes; adding a full turn of 21600 gives 16200. A full
    // turn itself comes back as 0.
    EXPECT_EQ(RadiansToArcMinutes(-std::numbers::pi / 2), 16200);
    EXPECT_EQ(RadiansToArcMinutes(2 * std::numbers::pi), 0);
    // 1e9 inches would be 6e13 base units, far more than 32 bits hold, and must end the run
    // instead of wrapping round.
    EXPECT_EQ(RunProtected([] { DxfToBaseX(1e9); }), 0);
    EXPECT_NE(runtime().log.find("outside the range"), std::string::npos);
}

class DxfMappingTest : public dxftest::DxfDesignTest {};

TEST_F(DxfMappingTest, SectionsChainsAndSettings) {
    tsn::test::TempDir dir{"dxf-", true}; // the run log goes to the current folder
    const auto ini = dir.path() / "qeldxf.ini";
    tsn::test::writeFile(ini, "[VERSION]\nINI_VERSION = 2.00\n[LAYER]\nTOP = COPPER1\nUNITS_DIVISOR = 1000\n"
                              "Global_Layer = ALL\nCONN = UNMAPPED_AUTOCAD_LAYERS\n[MECHANICAL]\n"
                              "TOP = COPPER1\nPLATED_MOUNTING_HOLES = COPPER1\nBOARD_OUTLINE = OUTLINE\n");
    EXPECT_EQ(RunProtected([&] {
                  CheckMappingVersion(ini.string());
                  const auto layer = ReadMappingSection(ini.string(), "LAYER");
                  ASSERT_TRUE(layer);
                  // UNITS_DIVISOR and Global_Layer are settings and make no entries. A setting
                  // holds for the entries after it: TOP stands before the divisor and has 0, CONN
                  // follows it and has 1000.
                  ASSERT_EQ(layer->entries.size(), 2u);
                  EXPECT_EQ(layer->entries[0].settings[UnitsDivisor], 0);
                  EXPECT_EQ(layer->entries[1].settings[UnitsDivisor], 1000);
                  EXPECT_EQ(FindMappingByKey(&*layer, "CONN")->dxfLayer, "ALL");
                  // Asking for an absent section gives an empty result, whereas the unknown
                  // heading [LAYERS] further down makes ReadImportMapping fail.
                  EXPECT_FALSE(ReadMappingSection(ini.string(), "COPPER"));
                  const MappingList all = ReadImportMapping(ini.string());
                  // Three lines in two sections name COPPER1; the lookup must return the head of
                  // their chain.
                  const MappingEntry* head = FindMappingByDxfLayer(&all, "COPPER1");
                  ASSERT_NE(head, nullptr);
                  EXPECT_EQ(head->subtype, 2);
                  EXPECT_EQ(FindMappingByDxfLayer(&all, "OUTLINE")->subtype, 1);
              }),
              1)
        << runtime().log;
    tsn::test::writeFile(ini, "[VERSION]\nINI_VERSION = 2.00\n[LAYERS]\nTOP = A\n");
    EXPECT_EQ(RunProtected([&] { ReadImportMapping(ini.string()); }), 0);
    EXPECT_NE(runtime().log.find("Unknown Section Name"), std::string::npos);
    tsn::test::writeFile(ini, "[VERSION]\nINI_VERSION = 1.00\n");
    EXPECT_EQ(RunProtected([&] { CheckMappingVersion(ini.string()); }), 0);
    EXPECT_NE(runtime().log.find("is the wrong version"), std::string::npos);
}

TEST(DxfNames, InputOutputAndPromptNames) {
    EXPECT_EQ(MakeInputName("board", "qel"), "board.qel");
    EXPECT_EQ(MakeInputName("board.qel", "dxf"), "board.qel");
    // With a null output name the result keeps the input's folder and changes just the extension.
    EXPECT_EQ(MakeOutputName(nullptr, "/a/b/board.qel", "dxf"), "/a/b/board.dxf");
    EXPECT_EQ(MakeOutputName("", "/a/b/board.qel", "err"), "board.err");
    // A long name loses its front: 60 characters become three dots and the last 47, 50 in all.
    EXPECT_EQ(ShortenForPrompt(std::string(60, 'p')), "..." + std::string(47, 'p'));
}

TEST_F(DxfMappingTest, ASilentImportWithoutTechnologyFailsAndShowsTheLog) {
    tsn::test::TempDir here{"dxf-", true}; // missing.err is written here
    HeadlessDxfHost host;
    // The host is a local object, so it must be unregistered before the test returns.
    SetDxfDialogHost(&host);
    CdxfqelDialog d;
    d.dxfFile = "missing.dxf";
    EXPECT_EQ(RunImport(d, true), 0);
    EXPECT_NE(host.lastLog.find("Unable to load the Technology file"), std::string::npos);
    // The technology file is still unset, but the missing input name is what gets reported, here
    // as a message because this run is not silent.
    d.dxfFile.clear();
    EXPECT_EQ(RunImport(d, false), 0);
    EXPECT_EQ(host.lastMessage, "No Input File was specified.");
    SetDxfDialogHost(nullptr);
    EXPECT_EQ(TempFilesOpen(), 0);
}

} // namespace
