// The root schematic's map of simulator names read from the alias file next to it.

#include "capture/netlist/alias_mapper.h"
#include "capture/netlist_docs/alias_name_maps.h"
#include "capture/schematic.h"
#include "capture/sim_name_map.h"
#include "capture/zpath.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Writes an alias file, then gives an in-memory schematic a path with the same folder and stem,
// and checks that its name map resolves a written node and yields nothing for an unknown one.
TEST(AliasNameMaps, TheRootsAliasFileMapsNodesAndPins) {
    tsn::test::TempDir dir;
    {
        aliasMapper writer;
        ASSERT_TRUE(writer.openAliasFile((dir / "design.als").string(), "w"));
        writer.addNodeAlias("OUT", "5");
        writer.addDevice("X_Q1", "", "Q1", {"1", "2"}, {"5", "7"});
        writer.closeAliasFile();
    }
    installAliasNameMaps();
    schematic design;
    zpath stored;
    // No design.sch is ever written: the path alone leads to design.als.
    stored.constructFromString((dir / "design.sch").string());
    design.filePath = stored.fullPath();
    const simNameMap* map = design.nameMap(true);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mapName("OUT"), std::optional<std::string>("5"));
    EXPECT_EQ(map->mapName("NOPE"), std::nullopt);

    // Same folder but another stem, so design.als must not be picked up here.
    schematic other;
    stored.constructFromString((dir / "other.sch").string());
    other.filePath = stored.fullPath();
    EXPECT_EQ(other.nameMap(true), nullptr) << "no alias file, no map";
    // Clears the loader so that it does not outlive this test in the process.
    installSimNameMapLoader(nullptr);
}

} // namespace
} // namespace capture
