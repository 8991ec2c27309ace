#pragma once
// Reconnection pairs: how the placer expects a net to be wired. The net's pins are joined by the
// shortest spanning tree under the net's distance rule (Prim's algorithm over points): pairs
// whose two ends move together stay as fixed pairs, every other end is a free node, and the tree
// grows by the nearest pending pair or free node. Seven points or more without fixed pairs use
// the hashed mode, which keeps per node only the candidates within a quarter of the best
// distance found so far. The same pairing gives the wire length of the placement score, the
// rubber bands of a drag and the pairs of a net after the drag.

#include "pcb/placement/pair_list.h"

#include <cstdint>

namespace pcb::placement {

// The distance rule of a net, 1..5, from its reconnection style.
int netReconnType(int32_t net);
// The length of a connection dx, dy long under the rule.
int32_t pairLength(int32_t dx, int32_t dy, int type);

// The estimated wire length of a net from the net node table, in place units (0 for a net
// without nodes; held within 16 bits).
int32_t ReconnLength(int32_t net);
// The pairs of a net whose selection moved by (dx, dy), from the pair store's selected list;
// the output is empty when the net is not handled.
void createPair(int32_t net, int32_t dx, int32_t dy, PairList& out);
// The net's pairs recomputed in place (lists of more than 50 pairs are left as they are).
void ReconnPair(PairList* list, int32_t net);

// The spanning tree over explicit points, for the tests and the other callers: the pairs of
// `fixed` stay, `nodes` are joined to them; the tree's pairs in the order written.
struct PairPoint {
    int32_t x = 0, y = 0;
    int16_t comp = 0, pin = 0;
};
std::vector<Pair> pairPoints(const std::vector<Pair>& fixed, const std::vector<PairPoint>& nodes, int type);

} // namespace pcb::placement
