// The layer list's commands on the held layers.
#include "pcb/board_edit/layer_commands.h"

#include "conn_buffer.h"
#include "pcb/board_edit/jumpers.h"

#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/args.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace pcb {

using namespace boardedit;
using boarddb::DbKind;
using boarddb::LevRec;

namespace {

// The longest text nextFree may work on, without its terminator. Its buffer is one byte larger, so
// a `room` passed to it must not exceed this.
constexpr int kNameRoom = 255;
// Enough tries to step past every layer name of a full design.
constexpr int kNameTries = 1000;

std::string layerName(int layer) {
    uint8_t l[LevRec::size];
    AltGet(DbKind::Lev, layer, l);
    return NameStr(getField(l, LevRec::name));
}

int layerCount() {
    DbRec h;
    DbGet(&h);
    return h.layerCount;
}

// Layer nicknames are short (TOP, IN1, I10).
constexpr int kNicknameRoom = 4;

// The text (cut to `room`; advanced first unless `asIs`) advanced until `taken` no longer finds
// it; empty when no free one was found.
template <class Taken>
std::string nextFree(const std::string& from, int room, bool asIs, Taken taken) {
    // The zero fill and the extra byte keep the text terminated when strncpy cuts it. With a room
    // of 4, "INNER1" becomes "INNE".
    char text[kNameRoom + 1] = {};
    std::strncpy(text, from.c_str(), size_t(room));
    if (asIs && text[0] && !taken(text))
        return text;
    // The text is advanced before it is tested, so the starting text itself is not tried here. An
    // empty result tells the caller that all the tries were used up.
    for (int i = 0; i < kNameTries; ++i) {
        NameIncr(text, room);
        if (text[0] && !taken(text))
            return text;
    }
    return {};
}

// Reads the program switch for the letter u, slot 20 of Flags. A null Flags counts as off. The
// context menu and the Delete command both ask here, so they agree.
bool deleteSwitch() {
    return Flags && Flags['u' - 'a'];
}

} // namespace

// The existing layers in the level: entries flagged as new, as deleted or as created too are left
// out. The result can therefore be empty while a level is open, and callers test for that as well
// as for the depth.
std::vector<int> heldLayers() {
    std::vector<int> out;
    for (const int id : levelIds(DbKind::Lev))
        if (!(entryFlags(DbKind::Lev, id) & (kAltViewNew | kAltViewDelete | kAltViewCreatedToo)))
            out.push_back(id);
    return out;
}

// Adds a copy of the first held layer behind the last one. Whatever is needed from the selection
// is read before popAll ends it. Returns 1 only when the new layer can be found by its name
// afterwards, else 0.
int layerAdd() {
    const std::vector<int> held = AltGetDepth() > 0 ? heldLayers() : std::vector<int>{};
    if (held.empty()) {
        edit::refuse("No layer is selected.");
        return 0;
    }
    const int model = held.front();
    const int count = layerCount();
    // Layer numbers run from 1 to the layer count. This has to be settled before LevGet reads the
    // record by that number.
    if (model < 1 || model > count) {
        edit::popAll(0);
        edit::refuse("The selected layer is not a layer of the design.");
        return 0;
    }
    if (count >= LevRec::maxLayers) {
        edit::popAll(0);
        edit::refuse("The design has " + std::to_string(LevRec::maxLayers) + " layers, the most it can have.");
        return 0;
    }
    uint8_t l[LevRec::size];
    // This buffer becomes the record of the new layer, so each field that is not set below keeps
    // the model's value.
    LevGet(model, l);
    // The copy cannot keep the model's name, so the name is advanced at least once. The nickname
    // starts from the new name cut to four characters, and is advanced only if that is already in
    // use.
    const std::string name =
        nextFree(NameStr(getField(l, LevRec::name)), kNameRoom, false, [](const char* t) { return LevFind(t) > 0; });
    const std::string nick = nextFree(name, kNicknameRoom, true, [](const char* t) { return LevNickFind(t) > 0; });
    if (name.empty() || nick.empty()) {
        edit::popAll(0);
        edit::refuse("No free name was found for a copy of layer " + layerName(model) + ".");
        return 0;
    }
    edit::popAll(0);
    // The held levels are gone by now, so the new layer goes into a level of its own.
    AltPush();
    setField(l, LevRec::name, int32_t(NameCreate(name.c_str())));
    setField(l, LevRec::nickname, int32_t(NameCreate(nick.c_str())));
    // The copy must not carry the model's uid or its mirror value, so both are cleared.
    setField(l, LevRec::uid, int32_t(0));
    setField(l, LevRec::mirror, uint8_t(0));
    // One past the last number marks the record as an addition. With 4 layers it is put as number
    // 5.
    putFlagged(DbKind::Lev, count + 1, l, kAltViewNew);
    host().notifyPanes(cmd::Refresh);
    AltPop(1);
    // Looked up by name once the level is closed, instead of relying on count + 1. The steps that
    // need the layer's number are skipped when it is not found.
    const int added = LevFind(name.c_str());
    if (added > 0)
        LevUpdate(model, added);
    URestartMode();
    if (added > 0)
        SendProbe(DbKind::Lev, added, 0);
    UStatusShow("Layer " + name + " added.");
    return added > 0 ? 1 : 0;
}

// Deletes the held layers after a confirmation. When it is refused or cancelled, the level is not
// popped, so the layers stay selected. Returns 1 only after a deletion.
int layerDeleteSelected() {
    const std::vector<int> held = AltGetDepth() > 0 ? heldLayers() : std::vector<int>{};
    if (held.empty()) {
        edit::refuse("No layer is selected.");
        return 0;
    }
    const int count = layerCount();
    // Two layers must remain. Of 4 layers, 2 may be deleted, but holding 3 would leave 1 and is
    // turned down.
    if (count <= 2 || count - int(held.size()) < 2) {
        UMessageInfo("A design keeps at least two layers; no layer was deleted.");
        return 0;
    }
    const std::string question = held.size() == 1 ? "Delete layer " + layerName(held.front()) + " and everything only on it?"
                                                   : "Delete the " + std::to_string(held.size()) +
                                                         " selected layers and everything only on them?";
    if (!UAskOkCancel(question)) {
        UStatusShow("Command cancelled.");
        return 0;
    }
    // Taken before the layer is flagged as deleted, because the closing message still needs its
    // name.
    const std::string one = layerName(held.front());
    for (const int id : held) {
        uint8_t l[LevRec::size];
        AltGet(DbKind::Lev, id, l);
        putFlagged(DbKind::Lev, id, l, kAltViewDelete);
    }
    host().notifyPanes(cmd::Refresh);
    AltPop(1);
    URestartMode();
    UStatusShow(held.size() == 1 ? "Layer " + one + " deleted." : std::to_string(held.size()) + " layers deleted.");
    return 1;
}

// Unroutes the segments that lie on the held layers, in all connections of the design. Returns the
// number of segments, or -1 when no usable layer is held, so 0 means that nothing on those layers
// qualified.
int layerUnroute(int keepLocked) {
    const std::vector<int> held = AltGetDepth() > 0 ? heldLayers() : std::vector<int>{};
    const int count = layerCount();
    // Numbers outside the design are dropped, and the set gives a quick test for each segment
    // below.
    std::set<int> layers;
    for (const int id : held)
        if (id >= 1 && id <= count)
            layers.insert(id);
    if (layers.empty()) {
        edit::refuse("No layer is selected.");
        return -1;
    }
    DbRec h;
    DbGet(&h);
    int unrouted = 0;
    for (int id = 1; id <= h.connCount; ++id) {
        Conn c = readConn(id);
        bool changed = false;
        // Segment i runs from corner i to corner i + 1 and keeps its layer on corner i. The last
        // corner starts no segment, hence the bound.
        for (int i = 0; i + 1 < c.count(); ++i) {
            if (!layers.count(c.layer(i)))
                continue;
            // Only the corner that starts the segment is asked, and either flag is enough to keep
            // the segment.
            if (keepLocked && (c.cornerFlags(i) & (boarddb::ConnCornerLocked | boarddb::ConnCornerLatched)))
                continue;
            c.setLayer(i, 0);
            // An unrouted segment has layer 0, and the vias at both of its ends go with it.
            c.setVia(i, 0);
            c.setVia(i + 1, 0);
            ++unrouted;
            changed = true;
        }
        if (changed) {
            // Merging waits until the loop is over, since removing corners inside it would shift
            // the indexes still to be visited. The segments were counted before this.
            c.mergeUnrouted();
            putConn(c);
        }
    }
    host().notifyPanes(cmd::Refresh);
    AltPop(1);
    UStatusShow(std::to_string(unrouted) + (unrouted == 1 ? " segment unrouted." : " segments unrouted."));
    return unrouted;
}

// Answers 1 for a command that was taken, even if it was then refused or cancelled. It answers 0
// for an unknown command and for Delete while its switch is off.
int layerCommand(int command) {
    switch (command) {
    case layercmd::ContextMenu: {
        // An open level is not enough: if it holds no existing layer, the short menu is shown.
        const bool selection = AltGetDepth() > 0 && !heldLayers().empty();
        if (selection) {
            for (const int c : {cmd::Properties, layercmd::Add})
                host().contextMenuAdd(c);
            if (deleteSwitch())
                host().contextMenuAdd(layercmd::Delete);
            for (const int c : {cmd::AutoSelect, cmd::RegenerateAll, cmd::UnshownPaneItem, 0,
                                layercmd::Unroute, layercmd::UnrouteUnlocked})
                host().contextMenuAdd(c);
        } else {
            for (const int c : {cmd::AutoSelect, cmd::RegenerateAll, cmd::UnshownPaneItem})
                host().contextMenuAdd(c);
        }
        host().contextMenuAdd(layercmd::InsertJumpers);
        host().contextMenuAdd(cmd::Undo);
        return 1;
    }
    case layercmd::InsertJumpers:
        return jumperInsertCommand();
    case layercmd::Unroute:
    case layercmd::UnrouteUnlocked:
        layerUnroute(command == layercmd::UnrouteUnlocked ? 1 : 0);
        return 1;
    case layercmd::Add:
        UStatusShow("Adding a layer...");
        // The view is redrawn only when a layer was really added; Delete below follows the same
        // rule.
        if (layerAdd())
            host().invalidateView();
        return 1;
    case layercmd::Delete:
        // The menu already leaves Delete out while the switch is off. Testing again covers a
        // command that arrives by another way.
        if (!deleteSwitch())
            return 0;
        UStatusShow("Deleting layers...");
        if (layerDeleteSelected())
            host().invalidateView();
        return 1;
    case layercmd::MenuInit:
        return 1;
    case layercmd::DeleteJumpers:
        jumperDeleteAll();
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
