// State of a record module kept beside a database's records, made when the database is
// initialised and dropped when it closes. A module declares one static SideState of its state
// type and reaches the active database's state through it:
//
//     const SideState<NodeGraph> g_nodes("nodes", 40);
//     NodeGraph& graph = g_nodes.active(5239201);
#pragma once

#include "db_context.h"

namespace boarddb::rec {

template <class State> class SideState {
public:
    SideState(const char* name, int order)
        : slot_(registerSideState(
              name, order, [] { return static_cast<void*>(new State); },
              [](void* p) { delete static_cast<State*>(p); },
              [](const void* p) { return static_cast<void*>(new State(*static_cast<const State*>(p))); })) {}

    // The active database's state; the fatal error with the code when none is active.
    State& active(int32_t noDbCode) const { return *static_cast<State*>(activeSideState(slot_, noDbCode)); }

private:
    int slot_;
};

} // namespace boarddb::rec
