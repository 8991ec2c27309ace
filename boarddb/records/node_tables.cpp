// The node tables: per-net nodes with the connections that end at them, and the working nodes
// of a rebuild; creating, reading, finding, deleting nodes and linking connections to them.
#include "boarddb/nodes.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "db_context.h"
#include "node_graph.h"
#include "side_state.h"

#include <algorithm>
#include <cstdio>

namespace boarddb::rec {
namespace {

// A new database starts with the node tables set up, as if NodeInit had run.
struct NodeGraphState {
    NodeGraph graph;
    // NodeInit refuses to run while this is true, so setting the tables up again takes a NodeClose
    // first.
    bool initialised = true;
};

const SideState<NodeGraphState> g_nodeGraph("nodes", 31);

constexpr size_t kNetTableGrowth = 32;

NodeGraphState& graphState(int32_t code) {
    return g_nodeGraph.active(code);
}

bool isWorking(int32_t net) {
    return net == NodeWorkingNet;
}

// Makes room in the entry table for the net.
void ensureNetEntry(NodeGraph& g, int32_t net) {
    // Entry n belongs to net n, so the size must exceed the net id. With 10 entries, asking for
    // net 12 grows the table to 12 + 32 + 1 = 45, and nets up to 44 then need no further resize.
    if (size_t(net) >= g.nets.size())
        g.nets.resize(size_t(net) + kNetTableGrowth + 1);
}

// The nodes of a net, checked: the net in 1..net count and within the table, the node in range.
std::vector<NetNode>& netNodes(NodeGraph& g, int32_t net, int32_t node, int32_t netCode, int32_t tableCode,
                               int32_t nodeCode) {
    if (net < 1 || net > dbHeader().netCount)
        fatal(netCode, net);
    // A net can exist in the database and still have no entry here, since entries are added only
    // when a node is created or looked for. Hence the second check with its own code.
    if (size_t(net) >= g.nets.size())
        fatal(tableCode, net);
    std::vector<NetNode>& nodes = g.nets[size_t(net)];
    if (node < 1 || size_t(node) > nodes.size())
        fatal(nodeCode, node);
    return nodes;
}

// The reference points into the vector: creating or deleting a working node can leave it dangling.
WorkNode& workingNode(NodeGraph& g, int32_t node, int32_t nodeCode) {
    if (node < 1 || size_t(node) > g.work.size())
        fatal(nodeCode, node);
    return g.work[size_t(node) - 1];
}

// The links of a node of a net or of the working table, checked with the three codes.
std::vector<int16_t>& linksOf(NodeGraph& g, int32_t net, int32_t node, int32_t netCode, int32_t tableCode,
                              int32_t nodeCode) {
    // The working net has to be recognised before the range checks, which apply to nets of the
    // database. Only the node code can be raised for it.
    if (isWorking(net))
        return workingNode(g, node, nodeCode).links;
    return netNodes(g, net, node, netCode, tableCode, nodeCode)[size_t(node) - 1].links;
}

void checkLayer(int32_t layer, int32_t code) {
    if (layer < 1 || layer > dbHeader().layerCount)
        fatal(code, layer);
}

} // namespace

NodeGraph& nodeGraph(int32_t noDbCode) {
    return graphState(noDbCode).graph;
}

int32_t workNodeCount() {
    return int32_t(nodeGraph(5239431).work.size());
}

WorkNode& workNode(int32_t id) {
    return workingNode(nodeGraph(5239234), id, 5239082);
}

// Ids come back in ascending order. The corners must be given low before high, otherwise no node
// matches.
std::vector<int32_t> NodeInWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const NodeGraph& g = nodeGraph(5239047);
    std::vector<int32_t> ids;
    for (size_t i = 0; i < g.work.size(); ++i) {
        const WorkNode& n = g.work[i];
        if (!(n.state & NodeStateUnused) && n.x >= x1 && n.x <= x2 && n.y >= y1 && n.y <= y2)
            ids.push_back(int32_t(i) + 1);
    }
    return ids;
}

int32_t pieceSlots() {
    return int32_t(nodeGraph(5239656).pieces.size());
}

// An emptied slot gives null, so callers walking 1..pieceSlots() must test each result; an id
// outside that range is fatal. The pointer leads into the stored record, not to a copy.
const uint8_t* piece(int32_t id) {
    const NodeGraph& g = nodeGraph(5239656);
    if (id < 1 || size_t(id) > g.pieces.size())
        fatal(5239657, id);
    const std::vector<uint8_t>& p = g.pieces[size_t(id) - 1];
    return p.empty() ? nullptr : p.data();
}

int32_t addPiece(const std::vector<uint8_t>& record) {
    NodeGraph& g = nodeGraph(5239656);
    // Piece ids are stored as 16-bit links, so a full table returns 0 and neither stores nor links
    // anything.
    if (int32_t(g.pieces.size()) >= kMaxNodes)
        return 0;
    g.pieces.push_back(record);
    const int32_t id = int32_t(g.pieces.size());
    // The record's pins must already name existing working nodes, or the linking is fatal. A piece
    // with both ends on one node is linked there once, because NodeAddConn skips an id already
    // present.
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To})
        NodeAddConn(NodeWorkingNet, getField(record.data(), ConnRec::pin(end)), id);
    return id;
}

void nodeTablesRenumber(const int16_t* table, int32_t count, int32_t newCount) {
    if (!dbActive())
        return;
    NodeGraph& g = nodeGraph(5239362);
    // Nets move into a fresh table because new ids may overlap old ones still to be read. With
    // table[1] = 2, table[2] = 3, table[3] = 1 and newCount 2, net 1 becomes 2, net 3 becomes 1,
    // and the nodes of net 2 are dropped.
    std::vector<std::vector<NetNode>> moved(size_t(std::max(newCount, 0)) + 1);
    for (int32_t old = 1; old <= count && size_t(old) < g.nets.size(); ++old) {
        const int32_t now = table[old];
        if (now >= 1 && now <= newCount)
            moved[size_t(now)] = std::move(g.nets[size_t(old)]);
    }
    g.nets = std::move(moved);
}

BOARDDB_API void NodeInit(int32_t withNetTables) {
    NodeGraphState& s = graphState(5239201);
    if (s.initialised)
        fatal(5239720, 0);
    s.graph = NodeGraph{};
    // Without this the table starts empty, and NodeCreate and NodeFind add entries as nets are
    // used.
    if (withNetTables)
        s.graph.nets.resize(size_t(std::max<int32_t>(dbHeader().netCount, 0)) + 1);
    s.initialised = true;
}

BOARDDB_API void NodeClose(void) {
    NodeGraphState& s = graphState(5239301);
    s.graph = NodeGraph{};
    s.initialised = false;
}

// Returns the new node's id, or 0 when the table is full. The node starts at point 0,0 with layers
// 0, which are outside the valid range, so NodePut has to fill it in.
BOARDDB_API int32_t NodeCreate(int32_t net) {
    NodeGraph& g = nodeGraph(5239211);
    if (isWorking(net)) {
        if (int32_t(g.work.size()) >= kMaxNodes)
            return 0;
        g.work.emplace_back();
        return int32_t(g.work.size());
    }
    if (net < 1)
        fatal(5239222, net);
    ensureNetEntry(g, net);
    std::vector<NetNode>& nodes = g.nets[size_t(net)];
    if (int32_t(nodes.size()) >= kMaxNodes)
        return 0;
    nodes.emplace_back();
    return int32_t(nodes.size());
}

BOARDDB_API void NodeGet(int32_t net, int32_t node, void* buffer) {
    NodeGraph& g = nodeGraph(5239234);
    int32_t x, y;
    uint8_t low, high;
    if (isWorking(net)) {
        const WorkNode& n = workingNode(g, node, 5239082);
        x = n.x, y = n.y, low = n.low, high = n.high;
    } else {
        const NetNode& n = netNodes(g, net, node, 5239235, 5239236, 5239082)[size_t(node) - 1];
        x = n.x, y = n.y, low = n.low, high = n.high;
    }
    setField(buffer, NodeRec::x, x);
    setField(buffer, NodeRec::y, y);
    setField(buffer, NodeRec::firstLayer, low);
    setField(buffer, NodeRec::secondLayer, high);
}

BOARDDB_API void NodePut(int32_t net, int32_t node, const void* record) {
    NodeGraph& g = nodeGraph(5239243);
    const int32_t low = getField(record, NodeRec::firstLayer), high = getField(record, NodeRec::secondLayer);
    int32_t* x;
    int32_t* y;
    uint8_t* lo;
    uint8_t* hi;
    if (isWorking(net)) {
        WorkNode& n = workingNode(g, node, 5239246);
        x = &n.x, y = &n.y, lo = &n.low, hi = &n.high;
    } else {
        NetNode& n = netNodes(g, net, node, 5239244, 5239245, 5239246)[size_t(node) - 1];
        x = &n.x, y = &n.y, lo = &n.low, hi = &n.high;
    }
    // Both layers are checked before the first write, so a refused record does not leave the node
    // half changed.
    checkLayer(low, 5239247);
    checkLayer(high, 5239248);
    *x = getField(record, NodeRec::x);
    *y = getField(record, NodeRec::y);
    *lo = uint8_t(low);
    *hi = uint8_t(high);
}

// Ids have no gaps, so the count is also the highest node id. A net without a table entry has 0
// nodes.
BOARDDB_API int32_t NodeGetMax(int32_t net) {
    NodeGraph& g = nodeGraph(5239431);
    if (isWorking(net))
        return int32_t(g.work.size());
    if (net < 1 || net > dbHeader().netCount)
        fatal(5239432, net);
    return size_t(net) < g.nets.size() ? int32_t(g.nets[size_t(net)].size()) : 0;
}

// A node can go only once its links are gone. The last node takes the freed id: deleting node 2 of
// 5 turns node 5 into node 2, so ids held by a caller may change meaning, and a loop that deletes
// should run from the highest id down.
BOARDDB_API void NodeDelete(int32_t net, int32_t node) {
    NodeGraph& g = nodeGraph(5239221);
    if (!linksOf(g, net, node, 5239222, 5239223, 5239224).empty())
        fatal(5239250, node);
    if (isWorking(net)) {
        if (size_t(node) != g.work.size())
            g.work[size_t(node) - 1] = std::move(g.work.back());
        g.work.pop_back();
        return;
    }
    std::vector<NetNode>& nodes = g.nets[size_t(net)];
    const int32_t last = int32_t(nodes.size());
    if (node != last) {
        nodes[size_t(node) - 1] = std::move(nodes.back());
        // The connections of the moved node name it by its new id.
        for (int16_t conn : nodes[size_t(node) - 1].links)
            ConnRenumberNode(conn, last, node);
    }
    nodes.pop_back();
}

// Returns the first node at the point whose span contains the wanted one, or lies within it and is
// then widened. For a node on layers 2 to 4, a search for 3 to 3 returns it unchanged, 1 to 6
// widens it to 1 to 6, and 3 to 6 only overlaps, so the search goes on. 0 means no match.
BOARDDB_API int32_t NodeFind(int32_t net, int32_t x, int32_t y, int32_t low, int32_t high) {
    NodeGraph& g = nodeGraph(5239251);
    checkLayer(low, 5239254);
    checkLayer(high, 5239255);
    if (net < 1 || net > dbHeader().netCount)
        fatal(5239252, net);
    ensureNetEntry(g, net);
    std::vector<NetNode>& nodes = g.nets[size_t(net)];
    for (size_t i = 0; i < nodes.size(); ++i) {
        NetNode& n = nodes[i];
        if (n.x != x || n.y != y)
            continue;
        if (n.low <= low && high <= n.high)
            return int32_t(i) + 1;
        if (low <= n.low && n.high <= high) {
            n.low = uint8_t(low);
            n.high = uint8_t(high);
            return int32_t(i) + 1;
        }
    }
    return 0;
}

// There is one cursor per graph, so starting a second walk inside a first one ends the first.
BOARDDB_API int32_t NodeConnFirst(int32_t net, int32_t node) {
    NodeGraph& g = nodeGraph(5239321);
    // The cursor walks a copy, so that links changed between calls never leave it dangling.
    g.cursor.ids = linksOf(g, net, node, 5239322, 5239323, 5239324);
    g.cursor.next = 0;
    g.cursor.started = true;
    return NodeConnNext();
}

BOARDDB_API int32_t NodeConnNext(void) {
    NodeGraph& g = nodeGraph(5239331);
    if (!g.cursor.started)
        fatal(5239332, 0);
    // The started flag stays set at the end of the list, so further calls keep returning 0 instead
    // of failing.
    if (g.cursor.next >= g.cursor.ids.size()) {
        g.cursor.ids.clear();
        g.cursor.next = 0;
        return 0;
    }
    return g.cursor.ids[g.cursor.next++];
}

BOARDDB_API void NodeAddConn(int32_t net, int32_t node, int32_t conn) {
    NodeGraph& g = nodeGraph(5239341);
    std::vector<int16_t>& links = linksOf(g, net, node, 5239342, 5239343, 5239344);
    // Each connection is listed once per node, so linking it again changes nothing.
    if (std::find(links.begin(), links.end(), int16_t(conn)) == links.end())
        links.push_back(int16_t(conn));
}

BOARDDB_API void NodeDeleteConn(int32_t net, int32_t node, int32_t conn) {
    NodeGraph& g = nodeGraph(5239351);
    std::vector<int16_t>& links = linksOf(g, net, node, 5239352, 5239353, 5239354);
    // An id that is not linked is passed over silently, and the remaining links keep their order.
    std::erase(links, int16_t(conn));
}

} // namespace boarddb::rec
