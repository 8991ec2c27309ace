// The node graph of one database: per net, the points where its connections meet and which
// connections end there; and the working set of a net rebuild (working nodes and the pieces
// that run from node to node), which the ratsnest's tree joining reads and extends. Kept in
// memory beside the records, dropped with the database, never filed.
#pragma once

#include <cstdint>
#include <vector>

namespace boarddb::rec {

// Node ids travel in the 16-bit pin fields of connections: no table holds more nodes.
inline constexpr int32_t kMaxNodes = 32767;

// A point of a net where connections meet, with the layer span it joins.
struct NetNode {
    int32_t x = 0, y = 0;
    uint8_t low = 0, high = 0;
    std::vector<int16_t> links; // connection ids that end here
};

// Bits of WorkNode::state.
inline constexpr uint8_t NodeStateUnused = 0x1;   // out of use: window selections pass it by
inline constexpr uint8_t NodeStateLooseEnd = 0x4; // the tree joining reached it through a loose end

// A node of the net being rebuilt.
struct WorkNode {
    int32_t x = 0, y = 0;
    uint8_t low = 0, high = 0;
    std::vector<int16_t> links; // piece ids that end here
    int16_t comp = 0, pin = 0;  // the pad the node stands on, 0 for none
    uint8_t via = 0;            // via padstack at the node, 0 for none
    uint8_t touch = 0;          // how many pieces meet here; above 2 the node cuts routes
    uint8_t state = 0;          // NodeState* bits
    bool fixed() const { return comp != 0; }
};

struct NodeGraph {
    std::vector<std::vector<NetNode>> nets; // by net id; node n of a net at index n - 1
    std::vector<WorkNode> work;             // node n at index n - 1
    // The rebuild's output pieces: connection records (ConnRec) from node to node, their ends
    // naming node ids with component 0. A removed piece leaves an empty slot: ids stay.
    std::vector<std::vector<uint8_t>> pieces;
    // The link list walked by NodeConnFirst and NodeConnNext.
    struct {
        bool started = false; // NodeConnFirst has run
        std::vector<int16_t> ids;
        size_t next = 0;
    } cursor;
};

NodeGraph& nodeGraph(int32_t noDbCode);

// What the tree joining of a rebuild uses.
int32_t workNodeCount();
WorkNode& workNode(int32_t id);
// Ids of the working nodes in use whose point lies in the rectangle (edges included).
std::vector<int32_t> NodeInWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The live pieces: ids 1..pieceSlots(), an id whose slot is empty names no piece.
int32_t pieceSlots();
const uint8_t* piece(int32_t id);
// Adds a piece (a connection record of node ends) and links it to both its nodes; its id.
int32_t addPiece(const std::vector<uint8_t>& record);

// Net ids move by table[old] (ids 1..count; above newCount: deleted): each net's nodes follow.
void nodeTablesRenumber(const int16_t* table, int32_t count, int32_t newCount);

} // namespace boarddb::rec
