#pragma once
// The net connection tool (34404): connecting pins, deleting a connection (naming the two
// sides when the deletion splits its net) and disconnecting a pin, each in edit levels of the
// working set so that undo takes it back.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace pcb {

struct NetConnectState {
    int16_t subMode = 1; // 1 connect, 2 delete a connection, 3 disconnect a pin
    int16_t chosenNet = 0;
    int16_t openConnection = 0;
    int32_t netsCreated = 0;
    int16_t splitMark = 0;
    int32_t noteShown = 0;
    // Whether the open connection's rubber band stands on the view (drawn exclusive-or).
    bool bandShown = false;
};
NetConnectState& netConnectState();

int NetConnectTool(int command);
int NetConnectCallback(int command);
// 30398 while a connection is drawn: the net name dialog names the open connection's net.
int NameOpenConnection();
// The nearest pin to the pick point: component and pin, or false when no component holds it.
bool NearestPinAtPointer(int16_t& comp, int16_t& pin);
int16_t PinNet(int16_t comp, int16_t pin);
// Decides the net of a connection: joining netA and netB (both set) asks first; the net name
// dialog proposes netA's name or a free "NET_%d"; a new name makes a net. Unless
// keepConnections, the connections of netA and netB move to the chosen net. A name of another
// existing net connects the pin (comp, pin) to it after a question. 1 with chosenNet set, 0
// when refused.
int ChooseNetForConnection(int16_t netA, int16_t netB, bool keepConnections, int16_t comp = 0, int16_t pin = 0);
// Its two halves: the net name dialog with netA's name or a free "NET_%d" proposed (false when
// cancelled or left empty), and the net of a name chosen.
bool AskNetName(int16_t netA, std::string& name);
int ChooseNetNamed(const std::string& name, int16_t netA, int16_t netB, bool keepConnections,
                   int16_t comp = 0, int16_t pin = 0);
// Adds an unrouted connection from the start of the net's first connection to the pin's pad
// (comp 0: to the from end of a connection the working set deletes). 1 when added; a net
// without connections gets nothing.
int AddPinToNet(int16_t net, int16_t comp, int16_t pin);
int ConnectPick();
int DeleteConnectionPick();
int DisconnectPinPick();

// The pin groups of a net being split: one node per distinct (component, pin) end, joined as
// a forest. The table grows with the net (a large ground net has many thousand ends).
class PinGroups {
public:
    int add(int16_t comp, int16_t pin);       // its index (1-based), added when absent
    int find(int16_t comp, int16_t pin) const; // 0 when absent
    // Joins the two ends (when join); 1 when they are (now) in one group.
    int join(int a, int b, bool join);
    size_t size() const { return nodes_.size(); }
    int rootOf(int i) const { return root(i); }

private:
    struct Node {
        int16_t comp, pin;
        int parent; // 0 root
    };
    int root(int i) const;
    static uint32_t key(int16_t comp, int16_t pin) { return uint32_t(uint16_t(comp)) << 16 | uint16_t(pin); }
    std::vector<Node> nodes_;
    std::unordered_map<uint32_t, int> index_;
};

} // namespace pcb
