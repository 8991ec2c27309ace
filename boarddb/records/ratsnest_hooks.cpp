/*
 * Keeps one function pointer per ratsnest operation and forwards calls to it, doing nothing or
 * returning 0 while none is set.
 */
#include "ratsnest_hooks.h"

namespace boarddb::rec {
namespace {

// The constant null is in place before any registrar runs, so it cannot overwrite an earlier
// registration.
ReconnAltNetFn g_reconnAltNet = nullptr;
JoinNodeTreesFn g_joinNodeTrees = nullptr;
TraceNetReconnFn g_traceNetReconn = nullptr;

} // namespace

void registerReconnAltNet(ReconnAltNetFn fn) {
    g_reconnAltNet = fn;
}

void registerJoinNodeTrees(JoinNodeTreesFn fn) {
    g_joinNodeTrees = fn;
}

void registerTraceNetReconn(TraceNetReconnFn fn) {
    g_traceNetReconn = fn;
}

int32_t reconnAltNet(int32_t net) {
    return g_reconnAltNet ? g_reconnAltNet(net) : 0;
}

void joinNodeTrees(int32_t net) {
    if (g_joinNodeTrees)
        g_joinNodeTrees(net);
}

void traceNetReconn(int32_t net) {
    if (g_traceNetReconn)
        g_traceNetReconn(net);
}

} // namespace boarddb::rec
