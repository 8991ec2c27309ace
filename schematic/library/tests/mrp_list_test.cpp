// The most-recently-placed parts: order, capacity, and the configuration keys they live in.

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/mrp_list.h"

#include "platform/paths.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

using namespace capture;

namespace {

class MrpList : public ::testing::Test {
protected:
    // Replaces the state of the global registry, which the lists read, so it has to run before a
    // mrpList is made.
    void load(const std::string& text) {
        tsn::test::writeFile(dir / "NimbCapture.ini", text);
        cfgRegistry::global().load(platform::toStoredPath(dir / "NimbCapture.ini").c_str(), "Brevane");
    }
    tsn::test::TempDir dir;
};

TEST_F(MrpList, NamesMoveToTheEndAndAFullListDropsTheOldest) {
    load("[Brevane]\n[Brevane MRP LIST]\nMaxMRPListSize=3\n");
    mrpList list;
    // Names compare without case: "b" removes "B" and goes to the end in its new spelling, giving
    // A, C, b. D then exceeds the maximum of 3 and pushes out A.
    for (const char* n : {"A", "B", "C", "b"})
        EXPECT_EQ(list.add(n), 1);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"A", "C", "b"}));
    list.add("D");
    EXPECT_EQ(list.names(), (std::vector<std::string>{"C", "b", "D"}));
    EXPECT_EQ(list.add(nullptr), 0);

    // Saving empties the list, so the next one gets its names from the configuration keys.
    EXPECT_EQ(list.save(), 0);
    EXPECT_TRUE(list.names().empty());
    mrpList again;
    EXPECT_EQ(again.names(), (std::vector<std::string>{"C", "b", "D"}));
}

TEST_F(MrpList, OnlyAsManyKeysAsTheListHoldsAreRead) {
    // PART4 and PART5 lie beyond the maximum of 3.
    load("[Brevane]\n[Brevane MRP LIST]\nMaxMRPListSize=3\nPART1=R\nPART2=C\nPART3=L\nPART4=Q\nPART5=U\n");
    EXPECT_EQ(mrpList().names(), (std::vector<std::string>{"R", "C", "L"}));
}

} // namespace
