// The commands of the held nets.
#include "pcb/board_edit/net_commands.h"

#include "conn_buffer.h"

#include "pcb/board_edit/pin_net_dialog.h"
#include "pcb/board_edit/via_assign.h"
#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/minimize_connections.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/free_vias.h"
#include "boarddb/lev_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>

namespace pcb {

using namespace boardedit;
using boarddb::CompRec;
using boarddb::ConnCornerLatched;
using boarddb::ConnCornerLocked;
using boarddb::DbKind;
using boarddb::NetRec;

namespace {

using Bytes = std::vector<uint8_t>;
// newNet refuses once this many nets exist, so the highest number it can give a net is 10000.
constexpr int kMaxNets = 10000;

// Returns the net's record in a buffer of its own. Changing that buffer has no effect on the
// design until it is handed to putFlagged.
Bytes currentNet(int id) {
    Bytes n(UnionBufferSize);
    AltGet(DbKind::Net, id, n.data());
    return n;
}

std::string netName(int id) {
    return NameStr(getField(currentNet(id).data(), NetRec::name));
}

// The common end of the net commands. It closes the level with AltPop(1), so every changed record
// must have been put before it is called, and a command calls it once.
void finish(const std::string& message) {
    host().notifyPanes(30050);
    AltPop(1);
    UStatusShow(message);
}

// Runs `change` over every stored connection of the held nets; a connection it changed (or, with
// putAll, every one) goes into the level. The number changed.
int eachConnection(const std::vector<int>& nets, const std::function<bool(Conn&)>& change, bool putAll = false) {
    // The callback works on a Conn that is put back only if it returns true or putAll is set, so a
    // change made before returning false is lost. Connections already flagged as deleted are
    // passed over. The result counts the true answers, whatever putAll says.
    int changed = 0;
    for (const int net : nets)
        for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            if (entryFlags(DbKind::Conn, id) & kAltViewDelete)
                continue;
            Conn c = readConn(id);
            const bool did = change(c);
            changed += did ? 1 : 0;
            if (did || putAll)
                putConn(c);
        }
    return changed;
}

// Tells whether at least one segment is unrouted. A connection with fewer than two corners has no
// segment and gives false.
bool anyUnrouted(const Conn& c) {
    for (int i = 0; i + 1 < c.count(); ++i)
        if (!c.segmentRouted(i))
            return true;
    return false;
}

// Only a connection of at most two corners, with no via and no layer on its first corner, counts
// as wholly unrouted. A third corner alone is enough to make it routed.
bool routedAtAll(const Conn& c) {
    return c.count() > 2 || c.via(0) || c.layer(0);
}

// The free vias and test points of a net (their pin 1 is on the net).
std::vector<int> netFreeVias(int net) {
    std::vector<int> out;
    DbRec h;
    DbGet(&h);
    Bytes c(UnionBufferSize);
    // Walks back from the last component and stops at the first that is neither a free via nor a
    // test point. This relies on those kinds standing together at the end. With 50 components of
    // which 48 to 50 are free vias, the walk ends at 47.
    for (int id = h.compCount; id >= 1; --id) {
        AltGet(DbKind::Comp, id, c.data());
        if (!(getField(c.data(), CompRec::kindFlags) & (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint)))
            break;
        for (int conn = ConnCompFirst(id); conn > 0; conn = ConnCompNext(id, conn))
            if (readConn(conn).net() == net) {
                out.push_back(id);
                // One connection on the net is enough. Leaving here keeps a component with several
                // of them from being listed twice.
                break;
            }
    }
    return out;
}

// Sets or clears the locked bit of each free via and test point on the nets and leaves the other
// state bits as they are. The number it returns also includes those that were already in the
// wanted state.
int lockFreeVias(const std::vector<int>& nets, bool lock) {
    int n = 0;
    for (const int net : nets)
        for (const int id : netFreeVias(net)) {
            Bytes c(UnionBufferSize);
            AltGet(DbKind::Comp, id, c.data());
            const uint16_t s = getField(c.data(), CompRec::state);
            setField(c.data(), CompRec::state, uint16_t(lock ? s | boarddb::CompStateLocked : s & ~boarddb::CompStateLocked));
            putFlagged(DbKind::Comp, id, c.data(), 0);
            ++n;
        }
    return n;
}

std::string counted(int n, const char* what) {
    return std::to_string(n) + " " + what;
}

// Creates a net from the first held one, or from a zeroed record when none is held. It therefore
// works without a selection, and netCommand calls it before testing for one.
int newNet() {
    const std::vector<int> held = heldNets();
    DbRec h;
    DbGet(&h);
    if (h.netCount >= kMaxNets) {
        edit::refuse("The design holds the most nets it can (" + std::to_string(kMaxNets) + ").");
        return 0;
    }
    Bytes model(UnionBufferSize, 0);
    // The model must be copied before popAll closes the level that holds the selection.
    if (!held.empty())
        model = currentNet(held[0]);
    edit::popAll(0);
    char name[64];
    // A longer name is cut to 63 characters. A held net's own name is normally taken, so the copy
    // gets the next free one; without a model the search starts at NET_1.
    std::snprintf(name, sizeof name, "%s", held.empty() ? "NET_1" : NameStr(getField(model.data(), NetRec::name)));
    while (NetFind(name) > 0)
        NameIncr(name, int32_t(sizeof name) - 1);
    setField(model.data(), NetRec::name, int32_t(NameCreate(name)));
    // The new net must not share the uid of its model.
    setField(model.data(), NetRec::uid, int32_t(0));
    // The bit is added to the flags copied from the model, which are otherwise kept.
    setField(model.data(), NetRec::flags, uint16_t(getField(model.data(), NetRec::flags) | 0x400));
    AltPush();
    // The number just past the last net makes this an addition. The count was read at the start,
    // before the levels were closed.
    putFlagged(DbKind::Net, h.netCount + 1, model.data(), kAltViewNew);
    finish(std::string("Net ") + name + " created.");
    return 1;
}

// Flags each net as deleted together with its connections and its free vias and test points, so
// that none of them stays behind without its net. All of it goes into one level, which finish
// closes.
int deleteNets(const std::vector<int>& nets) {
    const std::string q = nets.size() == 1 ? "Delete net " + netName(nets[0]) + "?"
                                           : "Delete " + std::to_string(nets.size()) + " nets?";
    if (!UAskOkCancel(q)) {
        // Unlike the layer deletion, cancelling here closes the level too, so the nets are no
        // longer held.
        AltPop(0);
        UStatusShow("Command cancelled.");
        return 0;
    }
    for (const int net : nets) {
        for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            Conn c = readConn(id);
            putConn(c, kAltViewDelete);
        }
        for (const int fv : netFreeVias(net)) {
            Bytes c(UnionBufferSize);
            AltGet(DbKind::Comp, fv, c.data());
            putFlagged(DbKind::Comp, fv, c.data(), kAltViewDelete);
        }
        const Bytes n = currentNet(net);
        putFlagged(DbKind::Net, net, n.data(), kAltViewDelete);
    }
    finish(nets.size() == 1 ? "Net deleted." : counted(int(nets.size()), "nets deleted."));
    return 1;
}

} // namespace

// The nets of the level that are not flagged as deleted. Nets flagged as new are kept, which
// differs from heldLayers.
std::vector<int> heldNets() {
    std::vector<int> out;
    for (const int id : levelIds(DbKind::Net))
        if (!(entryFlags(DbKind::Net, id) & kAltViewDelete))
            out.push_back(id);
    return out;
}

// Gives the colour for an index from 0 to 15. Any other index gives 0, the same value as entry 0,
// so a caller cannot tell the two apart.
uint32_t netColourOf(int index) {
    static constexpr std::array<uint32_t, 16> table = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF,
                                                       0xFFFF00, 0xFFFFFF, 0x7F7F7F, 0x00007F, 0x007F00, 0x7F0000,
                                                       0x007F7F, 0x7F007F, 0x7F7F00, 0xC0C0C0};
    return index >= 0 && index < 16 ? table[size_t(index)] : 0;
}

// Handles the menu and the property commands first, then turns away unknown commands with 0. New
// net comes before the selection test and the rest after it. A command that was refused or
// cancelled still answers 1.
int netCommand(int command) {
    using namespace netcmd;
    // Must agree with the switch below. A command missing here is answered with 0 and does not
    // reach its case, while one listed here without a case would be taken for a colour by the
    // default branch.
    const bool known = (command >= MergeUnrouted && command <= UnrouteAll && command % 2 == 0) ||
                       command == Minimize || command == UnrouteUnlocked || command == ToggleFlag || command == LayerWidths ||
                       command == AssignVias ||
                       (command >= ColourFirst && command <= ColourLast) || command == ClampWidths ||
                       command == NewNet || command == DeleteNets || command == LockRoutes || command == UnlockRoutes;
    if (command == cmd::ContextMenu) {
        for (const int c : {cmd::Properties,
                            ToggleFlag,
                            NewNet,
                            DeleteNets,
                            cmd::AutoSelect,
                            cmd::RegenerateAll,
                            cmd::UnshownPaneItem,
                            cmd::UnshownNetItem,
                            0,
                            cmd::NetsPaneInert,
                            0,
                            MergeUnrouted,
                            UnroutePartial,
                            UnrouteMiddle,
                            UnrouteAll,
                            UnrouteUnlocked,
                            LayerWidths,
                            ClampWidths,
                            0,
                            Minimize,
                            LockRoutes,
                            UnlockRoutes,
                            AssignVias,
                            0,
                            cmd::ModifyNet,
                            cmd::Undo})
            host().contextMenuAdd(c);
        return 1;
    }
    // These two are not part of `known`, so they have to be passed on before that test.
    if (command == cmd::Properties || command == cmd::ModifyNet)
        return connEditCommand(command);
    if (!known)
        return 0;
    if (command == NewNet) {
        newNet();
        return 1;
    }
    // A copy of the numbers, which stays usable after finish has closed the level. From here on
    // the list has at least one net.
    const std::vector<int> nets = heldNets();
    if (nets.empty()) {
        edit::refuse("No net is selected.");
        return 1;
    }
    switch (command) {
    case DeleteNets:
        deleteNets(nets);
        return 1;
    case AssignVias:
        viaAssignDialog();
        return 1;
    // The message counts the corners removed, summed in `merged`, and not the connections that
    // eachConnection counts. With two corners or fewer there is nothing between the ends to merge.
    case MergeUnrouted: {
        int merged = 0;
        eachConnection(nets, [&](Conn& c) {
            const int k = c.count() > 2 ? c.mergeUnrouted() : 0;
            merged += k;
            return k > 0;
        });
        finish(counted(merged, "unrouted corners merged."));
        return 1;
    }
    case UnrouteMiddle: {
        const int n = eachConnection(nets, [](Conn& c) {
            // j becomes the first unrouted segment and k the last. A single gap, or none, leaves
            // the connection as it is.
            int j = -1, k = -1;
            for (int i = 0; i + 1 < c.count(); ++i)
                if (!c.segmentRouted(i)) {
                    if (j < 0)
                        j = i;
                    k = i;
                }
            if (j < 0 || j >= k)
                return false;
            // Removes the corners between the two gaps, along with any routed piece there. With 6
            // corners and segments 1 and 3 unrouted, j is 1 and k is 3, so corners 2 and 3 go.
            // Segment 1 then spans from corner 1 to the former corner 4.
            ConnCrnDelete(c.data(), j + 1, k - j);
            c.unroute(j);
            return true;
        });
        finish(counted(n, "connections unrouted in the middle."));
        return 1;
    }
    case UnroutePartial: {
        const int n = eachConnection(nets, [](Conn& c) {
            // Picks only connections that have both a routed part and a gap. Fully routed and
            // wholly unrouted ones stay as they are.
            if (!routedAtAll(c) || !anyUnrouted(c))
                return false;
            c.straighten(0, c.count() - 1);
            c.unroute(0);
            return true;
        });
        finish(counted(n, "partly routed connections unrouted."));
        return 1;
    }
    // Both commands share one path. Only the plain form offers to convert free vias; the other
    // leaves them alone and passes over connections with a locked first corner.
    case UnrouteAll:
    case UnrouteUnlocked: {
        const bool keepLocked = command == UnrouteUnlocked;
        // Free vias and test points of the nets go back into their connections when the
        // designer says so; the connections the conversion made are unrouted too.
        bool converted = false;
        if (!keepLocked) {
            bool anyFree = false;
            for (const int net : nets)
                anyFree = anyFree || !netFreeVias(net).empty();
            // Asked only if one of the nets has such a component. Answering no keeps them, but the
            // connections are unrouted all the same.
            if (anyFree && UAskYesNo("Remove attached free vias and test points?")) {
                for (const int net : nets)
                    FrViaConvertNetFreeToConn(net, FrViaMaskBoth, 0, 0);
                converted = true;
            }
        }
        const auto unroute = [&](Conn& c) {
            // The lock is read from corner 0 alone and decides for the whole connection, whereas
            // layerUnroute decides segment by segment.
            if (!routedAtAll(c) || (keepLocked && (c.cornerFlags(0) & ConnCornerLocked)))
                return false;
            c.straighten(0, c.count() - 1);
            c.unroute(0);
            return true;
        };
        int n = eachConnection(nets, unroute);
        if (converted) {
            DbRec h;
            DbGet(&h);
            // eachConnection follows the stored connections, so those the conversion added to the
            // level need a pass of their own.
            for (const int id : levelIds(DbKind::Conn)) {
                // Numbers up to connCount were handled above, and skipping them keeps them from
                // being counted twice. With 120 stored connections, only 121 and up are looked at.
                if (id <= h.connCount || (entryFlags(DbKind::Conn, id) & kAltViewDelete))
                    continue;
                Conn c = readConn(id);
                // The level may hold added connections of other nets. The net is tested first,
                // because unroute already changes the connection.
                if (std::find(nets.begin(), nets.end(), c.net()) != nets.end() && unroute(c)) {
                    putConn(c);
                    ++n;
                }
            }
        }
        finish(counted(n, "connections unrouted."));
        return 1;
    }
    case Minimize:
        // Receives no list of nets, so it is called while the level with the held nets is still
        // open; finish closes that level afterwards.
        MinimizeConnections();
        finish("Connections minimised.");
        return 1;
    case LockRoutes: {
        int locked = 0;
        eachConnection(nets, [&](Conn& c) {
            const int n = c.count();
            for (int i = 0; i < n; ++i) {
                // Inner corners are locked in every case, an end corner only if the segment next
                // to it is routed. With 4 corners and only segment 0 routed, corners 0, 1 and 2
                // are locked and corner 3 is not. A plain unrouted connection of two corners gets
                // no lock.
                const bool lock = i == 0 ? c.segmentRouted(0) : i == n - 1 ? n >= 2 && c.segmentRouted(n - 2) : true;
                if (lock && !(c.cornerFlags(i) & ConnCornerLocked)) {
                    c.setCornerFlags(i, uint16_t(c.cornerFlags(i) | ConnCornerLocked));
                    ++locked;
                }
            }
            // Together with putAll this puts every connection into the level, changed or not. The
            // returned count is ignored, as `locked` counts the corners newly locked.
            return true;
        }, true);
        // Free vias and test points are locked as well but are not part of the number shown.
        lockFreeVias(nets, true);
        finish(counted(locked, "corners locked."));
        return 1;
    }
    case UnlockRoutes: {
        int unlocked = 0;
        eachConnection(nets, [&](Conn& c) {
            bool did = false;
            for (int i = 0; i < c.count(); ++i)
                if (c.cornerFlags(i) & (ConnCornerLocked | ConnCornerLatched)) {
                    c.setCornerFlags(i, uint16_t(c.cornerFlags(i) & ~(ConnCornerLocked | ConnCornerLatched)));
                    ++unlocked;
                    did = true;
                }
            return did;
        });
        lockFreeVias(nets, false);
        finish(counted(unlocked, "corners unlocked."));
        return 1;
    }
    case ClampWidths: {
        int n = 0;
        // Each net has its own limits, so the connections are walked one net at a time and the
        // counts added up.
        for (const int net : nets) {
            const Bytes r = currentNet(net);
            const int32_t lo = getField(r.data(), NetRec::minWidth), hi = getField(r.data(), NetRec::maxWidth);
            n += eachConnection({net}, [&](Conn& c) {
                bool did = false;
                for (int i = 0; i + 1 < c.count() && c.count() > 1; ++i) {
                    if (!c.segmentRouted(i))
                        continue;
                    const int32_t w = getField(c.corner(i), ConnCorner::width);
                    // A limit of zero or less means no limit, and the upper one is tested first.
                    // With limits 8 and 20, a width of 25 becomes 20, 5 becomes 8 and 12 stays.
                    const int32_t want = hi > 0 && w > hi ? hi : lo > 0 && w < lo ? lo : w;
                    if (want != w) {
                        setField(c.corner(i), ConnCorner::width, want);
                        did = true;
                    }
                }
                return did;
            });
        }
        finish(counted(n, "connections changed to the net's widths."));
        return 1;
    }
    case LayerWidths: {
        // Each net's own widths per layer (key 18 attributes); a layer without one keeps its widths.
        int n = 0;
        for (const int net : nets) {
            // Indexed by layer number, so slot 0 is spare. A zero entry means that the net has no
            // width of its own for that layer.
            std::array<int32_t, boarddb::LevRec::maxLayers + 1> widths{};
            // The widths are gathered once per net, before its connections are walked. A negative
            // number is stored as 0 and so counts as no width.
            for (int layer = 1; layer <= boarddb::LevRec::maxLayers; ++layer) {
                uint8_t a[boarddb::AttrRec::size];
                // The level's attribute, else the stored one (AltGetAttr answers 1 for the first only).
                if (AltGetAttr(boarddb::AttrKeyNetLayerWidth, DbKind::Net, net, layer, a) == 1 ||
                    AttrGet(boarddb::AttrKeyNetLayerWidth, DbKind::Net, net, layer, a) == 1)
                    widths[size_t(layer)] = std::max(0, getField(a, boarddb::AttrRec::number));
            }
            n += eachConnection({net}, [&](Conn& c) {
                bool did = false;
                for (int i = 0; i + 1 < c.count(); ++i) {
                    const int layer = c.layer(i);
                    // The range is tested before the table is read, since a segment's layer can be
                    // 0 when it is unrouted.
                    if (layer < 1 || layer > boarddb::LevRec::maxLayers || widths[size_t(layer)] == 0)
                        continue;
                    if (getField(c.corner(i), ConnCorner::width) != widths[size_t(layer)]) {
                        setField(c.corner(i), ConnCorner::width, widths[size_t(layer)]);
                        did = true;
                    }
                }
                return did;
            });
        }
        finish(counted(n, "connections changed to the net's layer widths."));
        return 1;
    }
    case ToggleFlag:
        for (const int net : nets) {
            Bytes r = currentNet(net);
            // The bit is flipped for each net by itself, so a mixed selection trades places
            // instead of becoming uniform: flags of 0x5 become 0x4, and 0x4 becomes 0x5.
            setField(r.data(), NetRec::flags, uint16_t(getField(r.data(), NetRec::flags) ^ 0x1));
            putFlagged(DbKind::Net, net, r.data(), 0);
        }
        finish("Net flag switched.");
        SendProbe(11, nets[0], 0);
        return 1;
    default: {
        // Only the colour commands get this far, because `known` has turned away the others. Two
        // neighbouring command numbers share one colour: ColourFirst + 6 and ColourFirst + 7 both
        // give index 3.
        const uint32_t colour = netColourOf((command - ColourFirst) / 2);
        for (const int net : nets) {
            Bytes r = currentNet(net);
            setField(r.data(), NetRec::colour, int32_t(colour));
            putFlagged(DbKind::Net, net, r.data(), 0);
        }
        finish("Net colour set.");
        return 1;
    }
    }
}

} // namespace pcb
