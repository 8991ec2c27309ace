// The segment method's working state: the nodes (pads, track segments, vias) in one arena that
// is released as a whole, the segment table of per-net node lists, and the lists one
// reconnection works on. One reconnection runs at a time (one active database, one thread).
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace boarddb::rats {

enum class SegType : uint8_t { Track = 0, Pad = 1, Via = 2 };

inline constexpr int32_t kNoNode = -1;

struct SegNode {
    int32_t next = kNoNode; // next node of whatever list holds the node
    int32_t link = kNoNode; // next node along the chain, toward the chain's end
    int32_t x1 = 0, y1 = 0; // start in chain direction (pads and vias: their position)
    int32_t x2 = 0, y2 = 0; // end in chain direction
    int32_t cx = 0, cy = 0; // arc centre
    uint16_t flags = 0;     // corner flags of the corner the node came from
    int16_t conns = 0;      // connection count of a pad (daisy chains)
    SegType type = SegType::Track;
    uint8_t loose = 0;      // handed in for net 0
    uint8_t arc = 0;        // an arc segment
    uint8_t layer = 0;      // segment layer, 0 unrouted
    uint32_t layerMask = 0; // pads: routing layers with copper; segments and vias from connections: 1
    int32_t width = 0;      // segment width
    int16_t comp = 0, pin = 0;
    int16_t padstack = 0; // pads and vias
    int16_t pinType = 0;  // pads: the package pin kind, whose low four bits give the daisy-chain role
    uint8_t where = 0;    // SegWhere: which working list holds the node during an exploration
};

// Puts a chain head first in a list of chains.
inline void segPushFront(std::vector<int32_t>& chains, int32_t head) {
    chains.push_back(head);
    std::rotate(chains.begin(), chains.end() - 1, chains.end());
}

enum SegWhere : uint8_t { SegNowhere = 0, SegQueued = 1, SegUnattached = 2 };

// The node arena. Indices stay valid until the arena is released.
struct SegHeap {
    std::vector<SegNode> nodes;
    int32_t add(const SegNode& n) {
        nodes.push_back(n);
        return int32_t(nodes.size()) - 1;
    }
    SegNode& operator[](int32_t i) { return nodes[size_t(i)]; }
};

struct SegState {
    SegHeap heap;
    bool hasTable = false;
    std::vector<int32_t> table; // list heads per net (0: loose), newest first
    // Per net: what SegAdd already holds, so a repeated pad, segment or via is found at once.
    std::vector<std::unordered_map<uint64_t, std::vector<int32_t>>> seen;

    // One reconnection.
    int32_t net = 0;
    int32_t width = 0;
    int32_t rule = 0;
    std::vector<int32_t> remaining; // chain heads
    std::vector<int32_t> tree;      // chain heads
    int32_t padsFound = 0, padChains = 0, converted = 0;

    void resetWork();
    void releaseAll(); // drops the table and the arena
};

SegState& segState();

// The net's width: its width, else its minimum width, else its maximum width.
int32_t segNetWidth(int32_t net);
// The distance rule of a reconnect mode.
int32_t segRuleOf(uint8_t style);
// The rule's distance between two points, plus 1 when the layer masks share no bit.
int64_t segNodeDistance(const SegNode& a, const SegNode& b, int32_t rule, bool layerPenalty);
int64_t segDistance(int64_t dx, int64_t dy, int32_t rule);

// Node services.
bool segCompatible(const SegNode& a, const SegNode& b);
// Whether the padstack has copper on the layer (0 and layers the design lacks have none).
bool segPadOn(int32_t padstack, int32_t layer);
// A pad node of (comp, pin) with position, padstack, layer mask and pin type filled in; false
// when the component or pin does not exist.
bool segFillPad(SegNode& n);
// A copy of the path from `from` along the chain links up to the first pad (`from` itself when
// it is one; the whole chain when asked), each node with its ends swapped: the returned head is
// the path's last node, its chain ends at a copy of `from`, whose link is set to `tail`.
int32_t segCopyReversed(int32_t from, int32_t tail, bool wholeChain = false);
// The last node of the chain.
int32_t segChainEnd(int32_t head);
bool segSamePad(const SegNode& a, const SegNode& b);
// A new unrouted link node between two points with the net's width.
int32_t segNewLink(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t next);

// Joins the remaining chains into tree chains and writes them as connections.
void segBuildTree();
void segEclTree();
void segWriteChains();
// Explores the collected queue and unattached lists (SegReconn with a table).
struct SegExplore {
    std::vector<int32_t> queue;
    std::vector<int32_t> unattached;
    std::vector<int32_t> looseLeft; // loose pads nothing reached: they stay in the pool
};
void segExplore(SegExplore& work);
// Hands the loose pool to the nets whose pieces it touches.
int32_t segAttachLoose(int32_t netCount);
// Every net rebuilt from its pieces by the segment method (repair of the net segments).
void netReconnectAll();
// Whether the point lies on the via's pad on the layer (round or square pad).
bool segViaReaches(int32_t padstack, int32_t vx, int32_t vy, int32_t layer, int32_t px, int32_t py);

} // namespace boarddb::rats
