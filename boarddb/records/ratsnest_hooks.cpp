#include "ratsnest_hooks.h"

namespace boarddb::rec {
namespace {

ReconnAltNetFn g_reconnAltNet = nullptr;
JoinNodeTreesFn g_joinNodeTrees = nullptr;

} // namespace

void registerReconnAltNet(ReconnAltNetFn fn) {
    g_reconnAltNet = fn;
}

void registerJoinNodeTrees(JoinNodeTreesFn fn) {
    g_joinNodeTrees = fn;
}

int32_t reconnAltNet(int32_t net) {
    return g_reconnAltNet ? g_reconnAltNet(net) : 0;
}

void joinNodeTrees(int32_t net) {
    if (g_joinNodeTrees)
        g_joinNodeTrees(net);
}

} // namespace boarddb::rec
