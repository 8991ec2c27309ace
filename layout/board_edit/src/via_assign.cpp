// A net's vias changed to one padstack; deleting every test point.
#include "pcb/board_edit/via_assign.h"

#include "conn_buffer.h"
#include "pcb/board_edit/component_edit.h"

#include "pcb/board_edit/net_commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <set>

namespace pcb {

using namespace boardedit;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::ThruRec;

namespace {

constexpr int16_t kTestPointPadstack = 0x1;

// Via padstacks are the numbers from 1 to viaPadstackCount; 0 and anything above fail.
bool viaPadstack(int id) {
    DbRec h;
    DbGet(&h);
    return id >= 1 && id <= h.viaPadstackCount;
}

bool testPointKind(int padstack) {
    uint8_t r[ThruRec::size];
    ThruGet(padstack, r);
    return getField(r, ThruRec::flags) & kTestPointPadstack;
}

std::string padstackName(int padstack) {
    uint8_t r[ThruRec::size];
    ThruGet(padstack, r);
    return NameStr(getField(r, ThruRec::name));
}

// True for a via that a change to this padstack would replace: another padstack of the same kind.
// For via padstack 3, a corner with via padstack 5 matches, while 0 (no via), 3 itself and a test
// point do not. The range test stands before testPointKind so that only a valid number is looked
// up.
bool sameKindOther(int via, int padstack, bool testPoint) {
    return via != 0 && via != padstack && viaPadstack(via) && testPointKind(via) == testPoint;
}

// The free vias (testPoint false) or test points of the net with another pin padstack.
std::vector<int> otherFreeVias(int net, int padstack, bool testPoint) {
    std::vector<int> out;
    DbRec h;
    DbGet(&h);
    const uint16_t kind = testPoint ? boarddb::CompKindTestPoint : boarddb::CompKindFreeVia;
    // Free vias and test points are components here, and their net is that of pin 1. The result
    // holds component ids.
    for (int id = 1; id <= h.compCount; ++id) {
        const Record c = componentRecord(id);
        if (!(getField(c.data(), CompRec::kindFlags) & kind) || compPinNet(id, 1) != net)
            continue;
        if (FrViaGetPinPadstack(id) != padstack)
            out.push_back(id);
    }
    return out;
}

std::string viaNetName(int net) {
    uint8_t n[boarddb::NetRec::size];
    AltGet(DbKind::Net, net, n);
    return NameStr(getField(n, boarddb::NetRec::name));
}

bool askReplace(const std::string& netName, int padstack, bool tp) {
    const std::string what = tp ? "test points" : "vias";
    const std::string where = netName.empty() ? "the selected nets" : "net " + netName;
    return UAskYesNo("Do you want to replace the existing " + what + " on " + where + " with " +
                     (tp ? "test point " : "via ") + padstackName(padstack) + "?");
}

// Replaces without asking; the places counted once each.
int replaceVias(int net, int padstack, bool tp) {
    // Connections that meet at a via each carry it at their own corner, so the corners are counted
    // by position: three connections ending in one via at the same x and y count as 1.
    std::set<std::pair<int32_t, int32_t>> places;
    for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        Conn c = readConn(id);
        bool changed = false;
        for (int i = 0; i < c.count(); ++i)
            if (sameKindOther(c.via(i), padstack, tp)) {
                c.setVia(i, padstack);
                places.insert({c.x(i), c.y(i)});
                changed = true;
            }
        // Only connections that had a corner changed are written, so the others don't enter the
        // level.
        if (changed)
            putConn(c);
    }
    int n = int(places.size());
    const std::vector<int> others = otherFreeVias(net, padstack, tp);
    // The free-via tables exist once a design has free vias; asked only then.
    const int fp = others.empty() ? 0 : FrViaGetFootprint(padstack);
    // One footprint serves all the free vias of the change. Without one they stay as they are and
    // aren't counted.
    if (fp > 0)
        for (const int id : others) {
            Record c = componentRecord(id);
            setField(c.data(), CompRec::footprint, int16_t(fp));
            putFlagged(DbKind::Comp, id, c.data(), 0);
            ++n;
        }
    return n;
}

// Records whether a net may use a padstack, as an attribute keyed by both. With create false, a
// missing attribute stays missing, which viaAllowed reads the same as a stored 0.
void putAllowed(int net, int padstack, int value, bool create) {
    uint8_t a[boarddb::AttrRec::size] = {};
    // The open levels are asked before the database, so a value changed but not yet kept wins over
    // the stored one.
    const bool exists = AltGetAttr(boarddb::AttrKeyNetVia, DbKind::Net, net, padstack, a) == 1 ||
                        AttrGet(boarddb::AttrKeyNetVia, DbKind::Net, net, padstack, a) == 1;
    if (!exists && !create)
        return;
    if (!exists) {
        // The buffer was the output of two lookups, so it is cleared before the new record is
        // filled in.
        std::fill(std::begin(a), std::end(a), uint8_t(0));
        setField(a, boarddb::AttrRec::key, boarddb::AttrKeyNetVia);
        setField(a, boarddb::AttrRec::majorKind, uint8_t(DbKind::Net));
        setField(a, boarddb::AttrRec::majorId, int16_t(net));
        setField(a, boarddb::AttrRec::minorId, int16_t(padstack));
    } else if (getField(a, boarddb::AttrRec::number) == value) {
        return;
    }
    setField(a, boarddb::AttrRec::number, int32_t(value));
    // The store finds an attribute by its keys; a new one takes the next running number.
    AltPut(DbKind::Attr, freeId(DbKind::Attr, 0), 0, a);
}

} // namespace

// Tells whether viaReplace would find anything to change, with the same tests as replaceVias:
// corners of the connections first, then free vias. It stops at the first match.
bool netUsesOtherVias(int net, int padstack) {
    if (!viaPadstack(padstack))
        return false;
    const bool tp = testPointKind(padstack);
    for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        const Conn c = readConn(id);
        for (int i = 0; i < c.count(); ++i)
            if (sameKindOther(c.via(i), padstack, tp))
                return true;
    }
    return !otherFreeVias(net, padstack, tp).empty();
}

// Returns the number replaced, or -1 when the padstack is invalid or the designer says No. 0 is
// therefore a Yes that changed nothing, and callers must test for >= 0. askMode 0 asks nothing, 1
// names the net, and any higher value speaks of the selected nets.
int viaReplace(int net, int padstack, int askMode) {
    if (!viaPadstack(padstack)) {
        edit::refuse("Padstack " + std::to_string(padstack) + " is not a via padstack of the design.");
        return -1;
    }
    const bool tp = testPointKind(padstack);
    if (askMode > 0 && !askReplace(askMode == 1 ? viaNetName(net) : std::string(), padstack, tp))
        return -1;
    return replaceVias(net, padstack, tp);
}

// No attribute means not allowed.
bool viaAllowed(int net, int padstack) {
    uint8_t a[boarddb::AttrRec::size] = {};
    const bool exists = AltGetAttr(boarddb::AttrKeyNetVia, DbKind::Net, net, padstack, a) == 1 ||
                        AttrGet(boarddb::AttrKeyNetVia, DbKind::Net, net, padstack, a) == 1;
    return exists && getField(a, boarddb::AttrRec::number) != 0;
}

void viaAssignItemChanged(int net, int padstack, bool checked) {
    DbRec h;
    DbGet(&h);
    if (net < 1 || net > h.netCount)
        return;
    // Checking a padstack makes it the only one allowed for the net: with 3 padstacks and 2
    // checked, 2 gets 1, while 1 and 3 get 0 if they have an attribute at all.
    for (int b = 1; b <= h.viaPadstackCount; ++b)
        putAllowed(net, b, checked && b == padstack ? 1 : 0, checked && b == padstack);
}

// The list is indexed by padstack number, so entry 0 is unused and a list shorter than the
// padstack count ends the loop early. The changes go into the level the caller has open.
int viaAssignApply(const std::vector<int>& allowed) {
    const std::vector<int> nets = heldNets();
    DbRec h;
    DbGet(&h);
    int total = 0;
    for (int b = 1; b <= h.viaPadstackCount && b < int(allowed.size()); ++b) {
        const bool on = allowed[size_t(b)] != 0;
        const bool tp = testPointKind(b);
        bool asked = false, accepted = false;
        int count = 0;
        for (const int net : nets) {
            // The permission is stored before any question, so a No to replacing the vias still
            // leaves the padstack allowed.
            putAllowed(net, b, on ? 1 : 0, on);
            if (!on || !netUsesOtherVias(net, b))
                continue;
            // The first net asks (for itself or for all the selected nets); a Yes replaces the
            // others without a question.
            int replaced = -1;
            // Nets without other vias are passed over above, so the question waits for the first
            // net that has some. After a No, accepted stays false and the remaining nets keep
            // their vias.
            if (!asked) {
                asked = true;
                replaced = viaReplace(net, b, nets.size() == 1 ? 1 : 2);
                accepted = replaced >= 0;
            } else if (accepted) {
                replaced = viaReplace(net, b, 0);
            }
            if (replaced > 0)
                count += replaced;
        }
        if (accepted && !batchRun()) {
            const std::string what = tp ? "test point" : "via";
            UMessageInfo(count == 0   ? "No " + what + " replacements made using " + padstackName(b)
                         : count == 1 ? "Total of 1 " + what + " replaced using " + padstackName(b)
                                      : "Total of " + std::to_string(count) + " " + what +
                                            "s replaced using " + padstackName(b));
        }
        total += count;
    }
    return total;
}

int viaAssignDialog() {
    // Nets can be held only while a level is open; with none open the list is empty and the dialog
    // is refused.
    const std::vector<int> nets = AltGetDepth() > 0 ? heldNets() : std::vector<int>{};
    if (nets.empty()) {
        edit::refuse("No net is selected.");
        return 0;
    }
    DbRec h;
    DbGet(&h);
    EditForm form;
    form.dialogId = 30376;
    form.title = "Assign Vias";
    form.note = nets.size() == 1 ? "Vias net " + viaNetName(nets.front()) + " may use"
                                 : "Vias the " + std::to_string(nets.size()) + " selected nets may use";
    // The field id is the padstack number, which is how accept finds each box again. With several
    // nets selected the boxes start from the first net's settings, yet the result is applied to
    // all of them.
    for (int b = 1; b <= h.viaPadstackCount; ++b) {
        const std::string label = padstackName(b).empty() ? "Padstack " + std::to_string(b) : padstackName(b);
        form.fields.push_back({EditField::Check,
                               b,
                               label + (testPointKind(b) ? " (test point)" : ""),
                               "",
                               viaAllowed(nets.front(), b) ? 1 : 0,
                               {},
                               -1});
    }
    form.accept = [&](EditForm& f) {
        // One entry more than there are padstacks, so that padstack b can sit at index b.
        std::vector<int> allowed(size_t(h.viaPadstackCount) + 1, 0);
        for (int b = 1; b <= h.viaPadstackCount; ++b)
            allowed[size_t(b)] = f.at(b).checked;
        AltPush();
        viaAssignApply(allowed);
        AltPop(1);
        return true;
    };
    if (!editDialogHost().run(form)) {
        edit::popAll(0);
        UStatusShow("Command cancelled.");
        return 0;
    }
    host().notifyPanes(30050);
    edit::popAll(1);
    host().invalidateView();
    UStatusShow("Vias assigned.");
    return 1;
}

int testPointDeleteAll() {
    DbRec h;
    DbGet(&h);
    // Open levels are dropped first, so that the new one holds nothing but test points when
    // compDeleteSelected runs on it.
    edit::popAll(0);
    AltPush();
    int n = 0;
    for (int id = 1; id <= h.compCount; ++id) {
        Record c = componentRecord(id);
        if (getField(c.data(), CompRec::kindFlags) & boarddb::CompKindTestPoint) {
            putFlagged(DbKind::Comp, id, c.data(), 0);
            ++n;
        }
    }
    // Nothing was put into the level, so it is closed again and no delete is started.
    if (n == 0) {
        AltPop(0);
        UStatusShow("The design has no test points.");
        return 0;
    }
    // A delete that fails returns 0, the same as a design without test points.
    return compDeleteSelected(0) ? n : 0;
}

} // namespace pcb
