// Where the record modules call into the ratsnest: the ratsnest module registers its
// operations here from a static registrar, so that neither side needs the other to build.
#pragma once

#include <cstdint>

namespace boarddb::rec {

// Recomputes the unrouted connections of a net from the connections the open edit level
// holds, writing them into that level; non-zero when it did.
using ReconnAltNetFn = int32_t (*)(int32_t net);
// Joins the node trees of the net that the node graph is rebuilding (its working nodes and
// output pieces) with unrouted pieces.
using JoinNodeTreesFn = void (*)(int32_t net);
// Rebuilds the unrouted connections of one net from its pads and copper (the net repair).
using TraceNetReconnFn = void (*)(int32_t net);

void registerReconnAltNet(ReconnAltNetFn fn);
void registerJoinNodeTrees(JoinNodeTreesFn fn);
void registerTraceNetReconn(TraceNetReconnFn fn);

// 0 while no ratsnest registered its recomputation.
int32_t reconnAltNet(int32_t net);
// Nothing while no ratsnest registered its tree joining.
void joinNodeTrees(int32_t net);
// Nothing while no ratsnest registered its net reconnection.
void traceNetReconn(int32_t net);

} // namespace boarddb::rec
