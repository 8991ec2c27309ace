#pragma once
// The routed board `make run` makes (scripts/run-example): the placed flow board with each of
// its connections routed by the maze router (pcb_route_connections) and a ground pour filled
// over it (pcb_pour_fill), made by those programs of the build in a test's folder.
#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pcbshell {

inline std::string makeRunRoutedBoard(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path placed = folder / "make-run-placed.qel", routed = folder / "make-run-routed.qel",
                                poured = folder / name;
    std::filesystem::copy_file(TSN_FLOW_BOARD_PLACED, placed, std::filesystem::copy_options::overwrite_existing);
    const auto route = tsn::test::runTool({PCB_ROUTE_CONNECTIONS_PROGRAM, placed.string(), routed.string()});
    EXPECT_EQ(route.exitCode, 0) << route.output;
    const auto pour = tsn::test::runTool({PCB_POUR_FILL_PROGRAM, routed.string(), poured.string()});
    EXPECT_EQ(pour.exitCode, 0) << pour.output;
    return poured.string();
}

} // namespace pcbshell
