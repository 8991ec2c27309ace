// The net connection tool: connecting pins, deleting a connection and disconnecting a pin.
#include "pcb/net_connect.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/minimize_connections.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace pcb {
namespace {

using boarddb::CompRec;
using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::DbKind;
using boarddb::getField;
using boarddb::setField;

NetConnectState state;

// The mark of a connection stub that joins a pin to an existing net.
constexpr uint16_t kNetStub = 0x200;

using Record = std::vector<uint8_t>;

Record readConn(int id) {
    Record r(ConnRec::bufferSize);
    if (AltGet(DbKind::Conn, id, r.data()) == 0)
        ConnGet(id, r.data());
    return r;
}

std::string compName(int comp) {
    Record c(UnionBufferSize);
    CompGet(comp, c.data());
    return NameStr(getField(c.data(), CompRec::name));
}

std::string pinName(int comp, int pin) {
    Record c(UnionBufferSize);
    CompGet(comp, c.data());
    const int fp = getField(c.data(), CompRec::footprint);
    if (fp <= 0 || pin < 1 || pin > SymPads(fp))
        return std::to_string(pin);
    Record p(boarddb::SymPad::size);
    SymGetPad(c.data(), pin, p.data());
    return NameStr(getField(p.data(), boarddb::SymPad::pinName));
}

std::string netLabel(int net) {
    if (net <= 0)
        return "No net name";
    Record n(UnionBufferSize);
    NetGet(net, n.data());
    return NameStr(getField(n.data(), boarddb::NetRec::name));
}

std::string pinText(int comp, int pin) {
    return compName(comp) + "." + pinName(comp, pin);
}

void describePin(int comp, int net, int pin) {
    USetPrompt(pinText(comp, pin) + "  Net: " + netLabel(net));
}

// Marks the entry of the record last put into the level.
void markEntry(int32_t position, uint16_t set) {
    AltView v;
    Record r(UnionBufferSize);
    AltLoad(position, &v, r.data());
    v.flags = uint16_t(v.flags | set);
    AltStore(&v, r.data());
}

void deleteConnection(int id) {
    Record c = readConn(id);
    markEntry(AltPut(DbKind::Conn, id, 0, c.data()), kAltViewDelete);
}

// The connections of a net, from the database and the working set.
std::vector<int> netConnections(int net) {
    std::vector<int> ids;
    for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id))
        ids.push_back(id);
    return ids;
}

// The most nets a design holds (BoardDb's net table).
constexpr int kMaxNets = 10000;

std::string freeNetName() {
    DbRec h;
    DbGet(&h);
    for (int n = h.netCount + 1;; ++n) {
        const std::string name = "NET_" + std::to_string(n);
        if (NetFind(name.c_str()) == 0)
            return name;
    }
}

// What the reconnecting placement mode does in place of minimising the ratsnest.
constexpr int kPlaceReconnectMinimise = cmd::FirstLayerKey;

// An id for a new connection: past the design's and the working set's connections.
int freeConnectionId() {
    DbRec h;
    DbGet(&h);
    int id = h.connCount;
    for (int32_t pos = 1, n = AltGetDepth() > 0 ? AltGetMax() : 0; pos <= n; ++pos) {
        AltView v;
        if (GetAltView(pos, &v) && v.kind == DbKind::Conn)
            id = std::max(id, int(v.id));
    }
    return id + 1;
}

void setCorner(Record& c, int k, int32_t x, int32_t y) {
    uint8_t* corner = boarddb::element(c.data(), ConnRec::corners, k);
    setField(corner, ConnCorner::x, x);
    setField(corner, ConnCorner::y, y);
}

// The open connection's rubber band, drawn exclusive-or on the view: toggled on and off, so that
// what lies beneath comes back when it moves on. Nothing is drawn without a view.
constexpr int kDrawXor = 0, kDrawNormal = 1;

void toggleBand() {
    if (const WorkingSetPainter p = workingSetPainter(); p.level)
        p.level(kDrawXor);
    state.bandShown = !state.bandShown;
}

void eraseBand() {
    if (state.bandShown)
        toggleBand();
}

// Corner 0 of a connection the working set deletes, with its from end.
bool deletedConnectionStart(int16_t& comp, int16_t& pin, int32_t& x, int32_t& y) {
    Record r(ConnRec::bufferSize);
    for (int32_t pos = 1, n = AltGetDepth() > 0 ? AltGetMax() : 0; pos <= n; ++pos) {
        AltView v;
        AltLoad(pos, &v, r.data());
        if (v.kind != DbKind::Conn || !(v.flags & kAltViewDelete))
            continue;
        comp = getField(r.data(), ConnRec::fromComp);
        pin = getField(r.data(), ConnRec::fromPin);
        const uint8_t* c0 = boarddb::element(r.data(), ConnRec::corners, 0);
        x = getField(c0, ConnCorner::x);
        y = getField(c0, ConnCorner::y);
        return true;
    }
    return false;
}

// The next connection of a chain starts at the pin just connected, in a level of its own
// above the operation's level, and follows the pointer until the next pick or a cancel. Its
// id is past every connection the operation has made, so no two entries share one.
void startChainedConnection(int16_t comp, int16_t pin, int16_t net) {
    EngineWindow* w = engine().currentWindow;
    state.bandShown = false;
    Record cr(UnionBufferSize), p(boarddb::SymPad::size);
    CompGet(comp, cr.data());
    SymGetPad(cr.data(), pin, p.data());
    Record c(ConnRec::bufferSize);
    setField(c.data(), ConnRec::fromComp, comp);
    setField(c.data(), ConnRec::fromPin, pin);
    setField(c.data(), ConnRec::net, net);
    setField(c.data(), ConnRec::cornerCount, 2);
    setCorner(c, 0, getField(p.data(), boarddb::SymPad::x), getField(p.data(), boarddb::SymPad::y));
    setCorner(c, 1, w ? w->snapX : 0, w ? w->snapY : 0);
    state.openConnection = int16_t(freeConnectionId());
    AltPush();
    markEntry(AltPut(DbKind::Conn, state.openConnection, 0, c.data()), kAltViewNew);
}

void endOperation() {
    uigraph_modeCommand(cmd::Refresh);
    AltPop(1);
}

} // namespace

NetConnectState& netConnectState() {
    return state;
}

int PinGroups::root(int i) const {
    while (nodes_[size_t(i - 1)].parent != 0)
        i = nodes_[size_t(i - 1)].parent;
    return i;
}

int PinGroups::find(int16_t comp, int16_t pin) const {
    const auto it = index_.find(key(comp, pin));
    return it == index_.end() ? 0 : it->second;
}

int PinGroups::add(int16_t comp, int16_t pin) {
    if (const int i = find(comp, pin))
        return i;
    nodes_.push_back({comp, pin, 0});
    index_.emplace(key(comp, pin), int(nodes_.size()));
    return int(nodes_.size());
}

int PinGroups::join(int a, int b, bool joinThem) {
    const int ra = root(a), rb = root(b);
    if (ra == rb)
        return 1;
    if (!joinThem)
        return 0;
    nodes_[size_t(rb - 1)].parent = ra;
    return 1;
}

bool NearestPinAtPointer(int16_t& comp, int16_t& pin) {
    EngineWindow* w = engine().currentWindow;
    if (!w || !designOpen())
        return false;
    DbRec h;
    DbGet(&h);
    int64_t best = INT64_MAX;
    Record c(UnionBufferSize), p(boarddb::SymPad::size);
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, c.data());
        const boarddb::DbBox b = boarddb::getBox(c.data(), CompRec::extents);
        const int fp = getField(c.data(), CompRec::footprint);
        if (fp <= 0 || w->snapX < b.left || w->snapX > b.right || w->snapY < b.bottom || w->snapY > b.top)
            continue;
        for (int pad = 1, n = SymPads(fp); pad <= n; ++pad) {
            SymGetPad(c.data(), pad, p.data());
            const int64_t d = DistPointPoint(w->snapX, w->snapY, getField(p.data(), boarddb::SymPad::x),
                                             getField(p.data(), boarddb::SymPad::y));
            if (d < best) {
                best = d;
                comp = int16_t(id);
                pin = int16_t(pad);
            }
        }
    }
    return best != INT64_MAX;
}

int16_t PinNet(int16_t comp, int16_t pin) {
    for (int32_t pos = 1, n = AltGetDepth() > 0 ? AltGetMax() : 0; pos <= n; ++pos) {
        AltView v;
        Record r(UnionBufferSize);
        AltLoad(pos, &v, r.data());
        if (v.kind == DbKind::Conn && !(v.flags & kAltViewDelete) &&
            ((getField(r.data(), ConnRec::fromComp) == comp && getField(r.data(), ConnRec::fromPin) == pin) ||
             (getField(r.data(), ConnRec::toComp) == comp && getField(r.data(), ConnRec::toPin) == pin)))
            return getField(r.data(), ConnRec::net);
    }
    const int id = ConnFind(comp, pin, 0);
    return id > 0 ? getField(readConn(id).data(), ConnRec::net) : 0;
}

int NetConnectTool(int command) {
    switch (command) {
    case cmd::PointerMoved:
        if (!dispatchState().cursorLocked)
            USetCursor(2);
        return 1;
    case cmd::Pick: {
        if (!state.noteShown) {
            state.noteShown = 1;
            const std::string note = "Note: Connection changes will not be back annotated to schematic!";
            if (preferences().USERCLASS != 0)
                UStatusBeepTimed(2, note);
            else
                UMessageInfo(note);
        }
        if (state.subMode == 1) {
            engine().toolCallback = NetConnectCallback;
            return NetConnectCallback(cmd::MenuInit);
        }
        if (state.subMode == 2) {
            state.splitMark = 0;
            return DeleteConnectionPick();
        }
        return DisconnectPinPick();
    }
    case cmd::Cancel:
        state.subMode = 1;
        state.splitMark = 0;
        return 1;
    case cmd::MenuInit:
    case cmd::GridChanged:
        if (EngineWindow* w = engine().currentWindow) {
            DbRec h;
            DbGet(&h);
            w->gridX = h.placeGrid[0];
            w->gridY = h.placeGrid[1];
        }
        return 1;
    case cmd::ModeStart:
        if (EngineWindow* w = engine().currentWindow)
            w->tool = tool::NetConnect;
        return 1;
    case cmd::ModeEnd:
        return 1;
    case cmd::ContextMenu:
        for (int c :
             {cmd::ConnectPins, cmd::DeleteConnection, cmd::DisconnectPin, 0, cmd::MinimiseConnections})
            host().contextMenuAdd(c);
        if (!state.splitMark)
            host().contextMenuAdd(cmd::Undo);
        return 1;
    case cmd::MinimiseConnections:
        if (EngineWindow* w = engine().currentWindow; w && w->mode == ModePlaceReconnect)
            uigraph_sendCommand(kPlaceReconnectMinimise);
        else
            MinimizeConnections();
        return 1;
    case cmd::ConnectPins:
    case cmd::DeleteConnection:
    case cmd::DisconnectPin:
        if (engine().toolCallback)
            engine().toolCallback(cmd::EraseTemp);
        state.subMode = int16_t(command == cmd::ConnectPins ? 1 : command == cmd::DeleteConnection ? 2 : 3);
        USetPrompt(engineText(63300 + state.subMode));
        return 1;
    default:
        return 0;
    }
}

int NetConnectCallback(int command) {
    EngineWindow* w = engine().currentWindow;
    switch (command) {
    case cmd::MenuInit: {
        int16_t comp = 0, pin = 0;
        if (!NearestPinAtPointer(comp, pin)) {
            engine().toolCallback = nullptr;
            UBeep();
            return 1;
        }
        state.netsCreated = 0;
        const int16_t net = PinNet(comp, pin);
        SendProbe(DbKind::Comp, comp, pin);
        describePin(comp, net, pin);
        // The operation's level holds the finished connections; the open one has its own.
        AltPush();
        startChainedConnection(comp, pin, net);
        return 1;
    }
    case cmd::Pick:
        return ConnectPick();
    case cmd::Cancel:
        eraseBand();
        if (AltGetDepth() > 0)
            AltPop(0);
        if (AltGetDepth() > 0)
            AltPop(1);
        engine().toolCallback = nullptr;
        if (state.netsCreated)
            UNotifyPanes(cmd::Refresh);
        highlightedObject() = {};
        USetPrompt(engineText(63301));
        return 1;
    case cmd::PointerMoved:
        // The open connection's last corner follows the pointer.
        if (w && AltGetDepth() >= 2) {
            eraseBand();
            Record c = readConn(state.openConnection);
            setCorner(c, getField(c.data(), ConnRec::cornerCount) - 1, w->snapX, w->snapY);
            AltPut(DbKind::Conn, state.openConnection, 0, c.data());
            toggleBand();
        }
        return 1;
    case cmd::BoxPick:
    case cmd::PickAdd:
        return 1;
    case cmd::RedrawTemp:
    case cmd::EraseTemp:
        // The view was drawn again without the working set, or is about to be: the connections
        // of the operation and the open one are drawn on it, or taken off it.
        if (command == cmd::RedrawTemp || state.bandShown) {
            if (const WorkingSetPainter p = workingSetPainter(); p.all)
                p.all(kDrawXor);
            state.bandShown = command == cmd::RedrawTemp;
        }
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::NameNet);
        return 1;
    case cmd::NameNet:
        return NameOpenConnection();
    default:
        return 0;
    }
}

int NameOpenConnection() {
    // The open connection's level is dropped while the dialog runs, so that the nets it
    // creates or joins go into the level below; the connection is then written again.
    if (AltGetDepth() < 2)
        return 1;
    Record c = readConn(state.openConnection);
    AltPop(0);
    AltPush();
    const int16_t fc = getField(c.data(), ConnRec::fromComp), fp = getField(c.data(), ConnRec::fromPin);
    if (ChooseNetForConnection(getField(c.data(), ConnRec::net), 0, false, fc, fp))
        setField(c.data(), ConnRec::net, state.chosenNet);
    AltPop(1);
    AltPush();
    markEntry(AltPut(DbKind::Conn, state.openConnection, 0, c.data()), kAltViewNew);
    describePin(fc, getField(c.data(), ConnRec::net), fp);
    return 1;
}

int AddPinToNet(int16_t net, int16_t comp, int16_t pin) {
    const int pattern = net > 0 ? ConnNetFirst(net) : 0;
    if (pattern <= 0)
        return 0;
    Record from = readConn(pattern);
    int32_t px = 0, py = 0;
    if (pin > 0 && comp > 0) {
        Record cr(UnionBufferSize), p(boarddb::SymPad::size);
        CompGet(comp, cr.data());
        const int fp = getField(cr.data(), CompRec::footprint);
        if (fp <= 0 || pin > SymPads(fp))
            return 0;
        SymGetPad(cr.data(), pin, p.data());
        px = getField(p.data(), boarddb::SymPad::x);
        py = getField(p.data(), boarddb::SymPad::y);
    } else if (!deletedConnectionStart(comp, pin, px, py)) {
        return 0;
    }
    Record c(ConnRec::bufferSize);
    std::copy_n(from.data(), ConnRec::headerSize + ConnCorner::size, c.data());
    setField(c.data(), ConnRec::toComp, comp);
    setField(c.data(), ConnRec::toPin, pin);
    setField(c.data(), ConnRec::net, net);
    setField(c.data(), ConnRec::cornerCount, 2);
    setCorner(c, 1, px, py);
    for (int k = 0; k < 2; ++k) {
        uint8_t* corner = boarddb::element(c.data(), ConnRec::corners, k);
        setField(corner, ConnCorner::layer, uint8_t(0));
        setField(corner, ConnCorner::via, uint8_t(0));
    }
    markEntry(AltPut(DbKind::Conn, freeConnectionId(), 0, c.data()), uint16_t(kAltViewNew | kNetStub));
    return 1;
}

bool AskNetName(int16_t netA, std::string& name) {
    name = netA ? netLabel(netA) : freeNetName();
    return services().netNameDialog(name) && !name.empty();
}

int ChooseNetForConnection(int16_t netA, int16_t netB, bool keepConnections, int16_t comp, int16_t pin) {
    if (netA && netB && !UAskYesNo("Join Net " + netLabel(netB) + " to Net " + netLabel(netA) + "?"))
        return 0;
    std::string name;
    if (!AskNetName(netA, name))
        return 0;
    return ChooseNetNamed(name, netA, netB, keepConnections, comp, pin);
}

int ChooseNetNamed(const std::string& name, int16_t netA, int16_t netB, bool keepConnections, int16_t comp,
                   int16_t pin) {
    int16_t chosen = int16_t(NetFind(name.c_str()));
    if (chosen != 0 && chosen != netA && chosen != netB) {
        if (!UAskYesNo("Net " + name + " exists. Connect to it?"))
            return 0;
        AddPinToNet(chosen, comp, pin);
    } else if (chosen == 0) {
        DbRec h;
        DbGet(&h);
        if (h.netCount >= kMaxNets) {
            UMessageInfo("The design holds " + std::to_string(kMaxNets) + " nets; no net can be added.");
            return 0;
        }
        chosen = int16_t(NetCreate());
        Record n(UnionBufferSize);
        NetGet(chosen, n.data());
        setField(n.data(), boarddb::NetRec::name, int32_t(NameCreate(name.c_str())));
        NetPut(chosen, n.data());
        state.netsCreated = 1;
    }
    if (!keepConnections)
        for (int16_t net : {netA, netB}) {
            if (net == 0 || net == chosen)
                continue;
            for (int id : netConnections(net)) {
                Record c = readConn(id);
                setField(c.data(), ConnRec::net, chosen);
                AltPut(DbKind::Conn, id, 0, c.data());
            }
        }
    state.chosenNet = chosen;
    return 1;
}

int ConnectPick() {
    int16_t comp = 0, pin = 0;
    if (!NearestPinAtPointer(comp, pin)) {
        UBeep();
        return 1;
    }
    Record c = readConn(state.openConnection);
    if (getField(c.data(), ConnRec::fromComp) == comp && getField(c.data(), ConnRec::fromPin) == pin) {
        UMessageInfo(engineText(63321));
        NetConnectCallback(cmd::Cancel);
        return 1;
    }
    const int16_t pinNet = PinNet(comp, pin);
    int16_t net = getField(c.data(), ConnRec::net);
    if (net != 0 && pinNet != 0 && net != pinNet) {
        if (!ChooseNetForConnection(net, pinNet, false))
            return 1;
        net = state.chosenNet;
    } else if (net == 0) {
        net = pinNet;
    }
    if (net == 0) {
        if (!ChooseNetForConnection(0, 0, false))
            return 1;
        net = state.chosenNet;
    }
    Record cr(UnionBufferSize), p(boarddb::SymPad::size);
    CompGet(comp, cr.data());
    SymGetPad(cr.data(), pin, p.data());
    setField(c.data(), ConnRec::toComp, comp);
    setField(c.data(), ConnRec::toPin, pin);
    setField(c.data(), ConnRec::net, net);
    uint8_t* last =
        boarddb::element(c.data(), ConnRec::corners, getField(c.data(), ConnRec::cornerCount) - 1);
    setField(last, ConnCorner::x, getField(p.data(), boarddb::SymPad::x));
    setField(last, ConnCorner::y, getField(p.data(), boarddb::SymPad::y));
    eraseBand();
    AltPut(DbKind::Conn, state.openConnection, 0, c.data());
    describePin(comp, net, pin);
    AltPop(1);
    // The finished connection stays on the view, drawn to the pin it now ends on.
    if (const WorkingSetPainter painter = workingSetPainter(); painter.level)
        painter.level(kDrawNormal);
    uigraph_modeCommand(cmd::Refresh);
    startChainedConnection(comp, pin, net);
    return 1;
}

int DeleteConnectionPick() {
    EngineWindow* w = engine().currentWindow;
    if (!w || PickConnectionAt() == 0) {
        UBeep();
        return 1;
    }
    const int id = w->probeId;
    Record c = readConn(id);
    const int16_t net = getField(c.data(), ConnRec::net);
    const int16_t fc = getField(c.data(), ConnRec::fromComp), fp = getField(c.data(), ConnRec::fromPin);
    const int16_t tc = getField(c.data(), ConnRec::toComp), tp = getField(c.data(), ConnRec::toPin);
    const std::string from = fc > 0 ? pinText(fc, fp) : "node " + std::to_string(fp);
    const std::string to = tc > 0 ? pinText(tc, tp) : "node " + std::to_string(tp);
    if (!UAskYesNo("Delete connection from " + from + " to " + to + ", Net " + netLabel(net) + "?"))
        return 1;
    PinGroups groups;
    const std::vector<int> others = netConnections(net);
    for (int other : others) {
        Record o = readConn(other);
        groups.add(getField(o.data(), ConnRec::fromComp), getField(o.data(), ConnRec::fromPin));
        groups.add(getField(o.data(), ConnRec::toComp), getField(o.data(), ConnRec::toPin));
    }
    for (int other : others) {
        if (other == id)
            continue;
        Record o = readConn(other);
        groups.join(groups.find(getField(o.data(), ConnRec::fromComp), getField(o.data(), ConnRec::fromPin)),
                    groups.find(getField(o.data(), ConnRec::toComp), getField(o.data(), ConnRec::toPin)),
                    true);
    }
    const int a = groups.add(fc, fp), b = groups.add(tc, tp);
    AltPush();
    if (groups.join(a, b, false) == 0) {
        // The net splits: each side is named, the from side first (its name proposed), then the
        // to side (a free name proposed); the names are not undoable.
        if (!UAskYesNo(engineText(63368) + "\nThis will not be undoable.")) {
            AltPop(0);
            return 1;
        }
        state.splitMark = 1;
        std::vector<int> sides[2];
        for (int other : others) {
            if (other == id)
                continue;
            Record o = readConn(other);
            const int r = groups.rootOf(
                groups.find(getField(o.data(), ConnRec::fromComp), getField(o.data(), ConnRec::fromPin)));
            if (r == groups.rootOf(a))
                sides[0].push_back(other);
            else if (r == groups.rootOf(b))
                sides[1].push_back(other);
        }
        // Both names are asked before either is used, so that a cancel leaves no new net behind.
        std::string fromName, toName;
        USetPrompt(engineText(63371) + " " + from);
        if (!AskNetName(net, fromName)) {
            AltPop(0);
            return 1;
        }
        USetPrompt(engineText(63371) + " " + to);
        if (!AskNetName(0, toName)) {
            AltPop(0);
            return 1;
        }
        if (fromName == toName) {
            UMessageInfo("Cannot use the same name for both sides");
            AltPop(0);
            return 1;
        }
        if (!ChooseNetNamed(fromName, net, 0, true, fc, fp)) {
            AltPop(0);
            return 1;
        }
        const int16_t fromNet = state.chosenNet;
        if (!ChooseNetNamed(toName, 0, 0, true, tc, tp)) {
            AltPop(0);
            return 1;
        }
        const int16_t toNet = state.chosenNet;
        if (toNet == fromNet) {
            UMessageInfo("Cannot use the same name for both sides");
            AltPop(0);
            return 1;
        }
        for (int side = 0; side < 2; ++side)
            for (int other : sides[side]) {
                Record o = readConn(other);
                setField(o.data(), ConnRec::net, side == 0 ? fromNet : toNet);
                AltPut(DbKind::Conn, other, 0, o.data());
            }
    }
    deleteConnection(id);
    endOperation();
    if (state.netsCreated)
        UNotifyPanes(cmd::Refresh);
    return 1;
}

int DisconnectPinPick() {
    int16_t comp = 0, pin = 0;
    if (!NearestPinAtPointer(comp, pin)) {
        UBeep();
        return 1;
    }
    const int16_t net = PinNet(comp, pin);
    SendProbe(DbKind::Comp, comp, pin);
    if (net != 0 && !UAskYesNo("Disconnect " + pinText(comp, pin) + " from Net " + netLabel(net) + "?"))
        return 1;
    const int c1 = ConnFind(comp, pin, 0);
    if (c1 <= 0)
        return 1;
    const int c2 = ConnFind(comp, pin, c1);
    AltPush();
    if (c2 <= 0 || c2 == c1) {
        deleteConnection(c1);
        endOperation();
        return 1;
    }
    // The connections at the pin are joined past it: each of them runs on to the far end of
    // the second, whose record goes.
    Record second = readConn(c2);
    const bool secondStartsHere = getField(second.data(), ConnRec::fromComp) == comp &&
                                  getField(second.data(), ConnRec::fromPin) == pin;
    const int16_t farComp = secondStartsHere ? getField(second.data(), ConnRec::toComp)
                                             : getField(second.data(), ConnRec::fromComp);
    const int16_t farPin = secondStartsHere ? getField(second.data(), ConnRec::toPin)
                                            : getField(second.data(), ConnRec::fromPin);
    const int farCorner = secondStartsHere ? getField(second.data(), ConnRec::cornerCount) - 1 : 0;
    const uint8_t* farPoint = boarddb::element(second.data(), ConnRec::corners, farCorner);
    const int32_t fx = getField(farPoint, ConnCorner::x), fy = getField(farPoint, ConnCorner::y);
    std::vector<int> rest;
    for (int id = c1; id > 0; id = ConnFind(comp, pin, id)) {
        if (id != c2)
            rest.push_back(id);
        if (rest.size() > 100000)
            break;
    }
    deleteConnection(c2);
    for (int id : rest) {
        Record c = readConn(id);
        const bool startsHere =
            getField(c.data(), ConnRec::fromComp) == comp && getField(c.data(), ConnRec::fromPin) == pin;
        // The end at the pin moves to the far end; the connection becomes an unrouted line.
        const int16_t keepComp =
            startsHere ? getField(c.data(), ConnRec::toComp) : getField(c.data(), ConnRec::fromComp);
        const int16_t keepPin =
            startsHere ? getField(c.data(), ConnRec::toPin) : getField(c.data(), ConnRec::fromPin);
        const int keepCorner = startsHere ? getField(c.data(), ConnRec::cornerCount) - 1 : 0;
        const uint8_t* kp = boarddb::element(c.data(), ConnRec::corners, keepCorner);
        const int32_t kx = getField(kp, ConnCorner::x), ky = getField(kp, ConnCorner::y);
        Record n(ConnRec::bufferSize);
        std::copy_n(c.data(), ConnRec::headerSize, n.data());
        setField(n.data(), ConnRec::fromComp, keepComp);
        setField(n.data(), ConnRec::fromPin, keepPin);
        setField(n.data(), ConnRec::toComp, farComp);
        setField(n.data(), ConnRec::toPin, farPin);
        setField(n.data(), ConnRec::cornerCount, 2);
        uint8_t* k0 = boarddb::element(n.data(), ConnRec::corners, 0);
        uint8_t* k1 = boarddb::element(n.data(), ConnRec::corners, 1);
        setField(k0, ConnCorner::x, kx);
        setField(k0, ConnCorner::y, ky);
        setField(k1, ConnCorner::x, fx);
        setField(k1, ConnCorner::y, fy);
        AltPut(DbKind::Conn, id, 0, n.data());
    }
    endOperation();
    return 1;
}

} // namespace pcb
