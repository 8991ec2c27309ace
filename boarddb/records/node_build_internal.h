// The net rebuild of the node graph with its options, for the record modules and the tests.
#pragma once

#include <cstdint>
#include <vector>

namespace boarddb::rec {

// How a rebuild cuts routes into pieces. Mode 0 keeps routed runs only (the ratsnest joins the
// rest again); mode 1 keeps unrouted stretches as pieces of their own.
enum class NodeCutMode : int32_t { RoutedOnly = 0, KeepUnrouted = 1 };

// Where a rebuild stops when only its pieces are asked for.
enum class NodeBuildStage { Cut, Final };

// Rebuilds the net's connections in the open edit level (a level of its own when none is open),
// new connections taking ids from nextId + 1 on.
void nodeBuildNet(int32_t net, NodeCutMode mode, int32_t& nextId);
// The pieces a rebuild of the net makes, up to the stage, without writing anything.
std::vector<std::vector<uint8_t>> nodeBuildPieces(int32_t net, NodeCutMode mode, NodeBuildStage stage);

} // namespace boarddb::rec
