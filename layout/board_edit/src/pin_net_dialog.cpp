// The pin/net dialog.
#include "pcb/board_edit/pin_net_dialog.h"

#include "conn_buffer.h"
#include "pcb/board_edit/pin_net.h"
#include "pcb/commands.h"

#include "pcb/edit/edit_context.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/route/interactive/net_connectivity.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace pcb {

using namespace boardedit;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::NetRec;
using boarddb::SymPad;
using boarddb::SymRec;

namespace {

using Bytes = std::vector<uint8_t>;
// The limit counts words of the list in netFormChange, so a pin written twice counts twice. 84
// words pass; 85 are refused there before any of them is parsed.
constexpr size_t kMaxPins = 84;

std::string upper(std::string s) {
    // std::toupper takes values in the range of unsigned char; a negative char passed without the
    // cast would be undefined behaviour.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string nameOfNet(int net) {
    Bytes n(UnionBufferSize);
    AltGet(DbKind::Net, net, n.data());
    return NameStr(getField(n.data(), NetRec::name));
}

// The label is the component's name, a dot and the pad's name. Without a footprint, or with a pin
// outside 1 to the pad count, there is no pad to read and the plain pin number follows the dot
// instead.
std::string pinLabel(int comp, int pin) {
    Bytes c(UnionBufferSize);
    AltGet(DbKind::Comp, comp, c.data());
    std::string text = NameStr(getField(c.data(), CompRec::name));
    const int fp = getField(c.data(), CompRec::footprint);
    if (fp > 0 && pin >= 1 && pin <= SymPads(fp)) {
        uint8_t pad[SymPad::size];
        SymGetPad(c.data(), pin, pad);
        return text + "." + NameStr(getField(pad, SymPad::pinName));
    }
    return text + "." + std::to_string(pin);
}

std::vector<std::string> words(const std::string& list) {
    std::vector<std::string> out;
    std::istringstream in(list);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Skips the records the level holds as deleted. Record ids start at 1, so 0 can stand for "none
// held".
int firstHeld(int kind) {
    for (const int id : levelIds(kind))
        if (!(entryFlags(kind, id) & kAltViewDelete))
            return id;
    return 0;
}

constexpr uint8_t kFlaggedPin = 0x10;

// The result of one step of a change. A failure with an empty error means that the designer
// cancelled a question; the dialog then shows "Nothing was changed." in place of a reason.
struct Outcome {
    bool ok = true;
    std::string error;
};

Outcome refuse(std::string text) {
    return {false, std::move(text)};
}

// A flagged pin's change needs the designer's OK; Cancel abandons the whole change.
bool flaggedPinAccepted(int comp, int pin) {
    return !pinIsFlagged(comp, pin) ||
           UAskOkCancel("Pin " + pinLabel(comp, pin) + " is a flagged pin of its package. Change its net anyway?") != 0;
}

// The change of the net form, inside its own level.
Outcome netFormChange(int net, const std::string& list, bool add, bool keepRoutes) {
    const std::vector<std::string> ws = words(list);
    if (ws.size() > kMaxPins)
        return refuse("At most " + std::to_string(kMaxPins) + " pins can be changed at once.");
    std::vector<std::pair<int, int>> pins;
    // The whole list is parsed before the first connection is touched, so one bad word refuses the
    // change with nothing done yet.
    for (const std::string& w : ws) {
        int comp = 0, pin = 0;
        if (!pinParse(w, comp, pin))
            return refuse(w + " is not a pin of the design.");
        pins.emplace_back(comp, pin);
    }
    // Adding never moves a pin: one that is on another net, or on several (a negative pinHeldNet),
    // refuses the whole list. A pin already on this net passes. The flagged pins are asked about
    // in a loop of their own, so all the answers are in before the first NetConnectPin.
    if (add) {
        for (const auto& [comp, pin] : pins) {
            const int on = pinHeldNet(comp, pin);
            if (on != 0 && on != net)
                return refuse("Pin " + pinLabel(comp, pin) + " is on net " + (on > 0 ? nameOfNet(on) : "several nets") +
                              "; take it off that net first.");
        }
        for (const auto& [comp, pin] : pins)
            if (!flaggedPinAccepted(comp, pin))
                return refuse("");
        for (const auto& [comp, pin] : pins)
            NetConnectPin(comp, pin, net);
        return {};
    }
    // Asks only when a non-empty list names no pin of the net at all. If one of three pins is on
    // it, the other two are passed over in silence by the loops below.
    const bool anyOn = std::any_of(pins.begin(), pins.end(), [&](const auto& p) { return pinHeldNet(p.first, p.second) == net; });
    if (!pins.empty() && !anyOn && !UAskOkCancel("None of these pins is on net " + nameOfNet(net) + ". Go on?"))
        return refuse("");
    for (const auto& [comp, pin] : pins)
        if (pinHeldNet(comp, pin) == net && !flaggedPinAccepted(comp, pin))
            return refuse("");
    // The net is looked up again for each pin because the removals before it may have changed the
    // answer: a pin listed twice is already off the net the second time and is skipped.
    for (const auto& [comp, pin] : pins)
        if (pinHeldNet(comp, pin) == net && !NetRemovePin(comp, pin, net, keepRoutes ? 1 : 0, 0))
            return refuse("The connections of net " + nameOfNet(net) + " disagree with one another.");
    return {};
}

// Moves one pin to the net named in the form, where "-" means no net. The caller gets the nets
// involved through oldNet and newNet and needs them for the checks that follow; newNet stays 0
// when the pin is only taken off.
Outcome pinFormChange(int comp, int pin, const std::string& to, bool keepRoutes, int& oldNet, int& newNet) {
    oldNet = pinHeldNet(comp, pin);
    newNet = 0;
    if (to != "-") {
        // The name is tried as given first, so that a net whose name has small letters is found;
        // capitals are the second try.
        newNet = NetFind(to.c_str());
        if (newNet <= 0)
            newNet = NetFind(upper(to).c_str());
        if (newNet <= 0)
            return refuse(to + " is not a net of the design.");
    }
    // Covers the pin that stays on its net and also "-" chosen for a pin without a net, where both
    // are 0.
    if (oldNet == newNet)
        return {};
    if (oldNet < 0 && !UAskOkCancel("Pin " + pinLabel(comp, pin) + " is on several nets. Take it off all of them?"))
        return refuse("");
    if (!flaggedPinAccepted(comp, pin))
        return refuse("");
    // The nets are gathered before any removal, since NetRemovePin changes the connections this
    // walk runs over. The set keeps each net once, however many of its connections touch the pin.
    std::set<int> nets;
    for (int id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        const Conn c = readConn(id);
        if (c.touches(comp, pin))
            nets.insert(c.net());
    }
    // For a pin on several nets the chosen one is left out, so its connections there survive. The
    // new net is joined last, when the pin is off all the others.
    for (const int n : nets)
        if (n != newNet && !NetRemovePin(comp, pin, n, keepRoutes ? 1 : 0, 0))
            return refuse("The connections of net " + nameOfNet(n) + " disagree with one another.");
    if (newNet > 0)
        NetConnectPin(comp, pin, newNet);
    if (oldNet > 0)
        oldNet = *nets.begin();
    return {};
}

// The stubs the removals detached stay as connections with a free end instead of going.
void keepDetachedStubs() {
    // Both flags must be set: a connection that is deleted but not marked stays deleted.
    for (const int id : levelIds(DbKind::Conn))
        if ((entryFlags(DbKind::Conn, id) & (kAltViewDelete | kMarked)) == (kAltViewDelete | kMarked)) {
            Conn c = readConn(id);
            putConn(c, 0, kAltViewDelete | kMarked);
        }
}

// With keep stubs, a net left with one connection that is a stub is kept only on the designer's OK.
Outcome askLoneStubs(std::initializer_list<int> nets) {
    DbRec h;
    DbGet(&h);
    for (const int n : nets) {
        if (n <= 0)
            continue;
        std::vector<Conn> live;
        for (int id = ConnNetFirst(n); id > 0; id = ConnNetNext(id))
            if (!(entryFlags(DbKind::Conn, id) & kAltViewDelete))
                live.push_back(readConn(id));
        // The walk by net above is completed with the level's own new connections, whose ids lie
        // above the stored count. Each of them is read to see whether it belongs to the net.
        for (const int id : levelIds(DbKind::Conn))
            if (id > h.connCount && !(entryFlags(DbKind::Conn, id) & kAltViewDelete) && readConn(id).net() == n)
                live.push_back(readConn(id));
        if (live.size() == 1 && (live[0].freeStart() || live[0].freeEnd()) &&
            !UAskOkCancel("Net " + nameOfNet(n) + " is left with a single stub. Keep it?"))
            return refuse("");
    }
    return {};
}

// After the change, before it is kept: no net may fall apart.
Outcome checkNets(std::initializer_list<int> nets) {
    // Values of 0 or below stand for no single net and are passed over.
    for (const int n : nets)
        if (n > 0 && NetIslandCount(n) > 1)
            return refuse("The change would split net " + nameOfNet(n) + " into separate groups of pins.");
    return {};
}

} // namespace

bool pinIsFlagged(int comp, int pin) {
    DbRec h;
    DbGet(&h);
    // Everything that can't be looked up, such as a component without a package or footprint,
    // counts as not flagged, so it raises no question.
    if (comp < 1 || comp > h.compCount || pin < 1)
        return false;
    Bytes c(UnionBufferSize);
    AltGet(DbKind::Comp, comp, c.data());
    const int package = getField(c.data(), CompRec::package), fp = getField(c.data(), CompRec::footprint);
    if (package < 1 || package > h.packageCount || fp < 1 || pin > SymPads(fp))
        return false;
    // Pad i stands for the package's pin i: the package names its pins within their gates, so
    // the pad's own name need not be any of them.
    uint8_t k[boarddb::PackPin::size];
    PackGetPad(package, pin, k);
    return getField(k, boarddb::PackPin::pinKind) & kFlaggedPin;
}

bool pinParse(const std::string& word, int& comp, int& pin) {
    // The word splits at its first dot, and both halves must have text: "U1.2" gives "U1" and "2",
    // while ".2", "U1." and "U1" fail.
    const size_t dot = word.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= word.size())
        return false;
    const std::string compName = word.substr(0, dot), pinName = word.substr(dot + 1);
    comp = CompFind(compName.c_str());
    if (comp <= 0)
        comp = CompFind(upper(compName).c_str());
    if (comp <= 0)
        return false;
    Bytes c(UnionBufferSize);
    AltGet(DbKind::Comp, comp, c.data());
    const int fp = getField(c.data(), CompRec::footprint);
    // Pads hold their pin name as a name id, so the text is turned into an id once and compared as
    // a number. An id of 0 means that no such name is known, and then no pad can match.
    const int id = int(NameFind(pinName.c_str()));
    if (fp <= 0 || id == 0)
        return false;
    // Runs from the last pad down, so if two pads share a name the higher number wins.
    for (int p = SymPads(fp); p >= 1; --p) {
        uint8_t pad[SymPad::size];
        SymGetPad(c.data(), p, pad);
        if (getField(pad, SymPad::pinName) == id) {
            pin = p;
            return true;
        }
    }
    return false;
}

std::string pinListFirstInvalid(const std::string& list) {
    for (const std::string& w : words(list)) {
        int comp = 0, pin = 0;
        if (!pinParse(w, comp, pin))
            return w;
    }
    return {};
}

int pinNetDialog(int pin) {
    using namespace pinnetctl;
    // A held net takes precedence: comp is then 0 and the pin argument plays no part. From here
    // on, net being non-zero selects the list form, otherwise the single-pin form.
    const int net = firstHeld(DbKind::Net);
    const int comp = net ? 0 : firstHeld(DbKind::Comp);
    DbRec h;
    DbGet(&h);
    if (!net && (comp <= 0 || pin < 1)) {
        edit::refuse("Pick a net, or a pin of a component, first.");
        return 0;
    }
    if (comp > 0) {
        Bytes c(UnionBufferSize);
        AltGet(DbKind::Comp, comp, c.data());
        const int fp = getField(c.data(), CompRec::footprint);
        if (fp <= 0 || pin > SymPads(fp)) {
            edit::refuse("The component has no such pin.");
            return 0;
        }
    }
    EditForm form;
    form.dialogId = 64632;
    form.title = "Pin Net Connection";
    if (net) {
        form.note = "Net " + nameOfNet(net) + ": pins to add to it or take off it (such as U1.2 U3.1)";
        form.fields.push_back({EditField::Text, Pins, "Pins", "", 0, {}, -1});
        form.fields.push_back({EditField::Choice, Action, "Action", "", 0, {"Add the pins", "Remove the pins"}, 0});
    } else {
        form.note = "Pin " + pinLabel(comp, pin);
        // "-" takes index 0, so net n sits at index n and pin on net 3 preselects entry 3. A pin
        // on no net, or on several, starts at "-".
        std::vector<std::string> names = {"-"};
        int chosen = 0;
        const int on = pinHeldNet(comp, pin);
        for (int n = 1; n <= h.netCount; ++n) {
            names.push_back(nameOfNet(n));
            if (n == on)
                chosen = int(names.size()) - 1;
        }
        form.fields.push_back({EditField::Choice, Net, "Net", "", 0, names, chosen});
    }
    form.fields.push_back({EditField::Check, KeepRoutes, "Keep routes", "", 1, {}, -1});
    form.fields.push_back({EditField::Check, KeepStubs, "Keep stubs", "", 0, {}, -1});
    form.accept = [&](EditForm& f) {
        const bool keepRoutes = f.at(KeepRoutes).checked != 0;
        // The attempt runs in a level of its own: AltPop(0) drops it whole after any refusal, and
        // AltPop(1) keeps it. A failed attempt thus leaves nothing behind for the next one.
        AltPush();
        Outcome r;
        int oldNet = net, newNet = 0;
        if (net) {
            if (const std::string bad = pinListFirstInvalid(f.at(Pins).text); !bad.empty())
                r = refuse(bad + " is not a pin of the design.");
            else
                r = netFormChange(net, f.at(Pins).text, f.at(Action).chosen == 0, keepRoutes);
        } else {
            const EditField& choice = f.at(Net);
            const std::string to = choice.chosen >= 0 && size_t(choice.chosen) < choice.choices.size()
                                       ? choice.choices[size_t(choice.chosen)]
                                       : choice.text;
            r = pinFormChange(comp, pin, to, keepRoutes, oldNet, newNet);
        }
        // The stubs must be brought back before the question, which counts the connections left on
        // each net. checkNets comes last so that it judges the nets with those stubs in place.
        if (r.ok && f.at(KeepStubs).checked) {
            keepDetachedStubs();
            r = askLoneStubs({net ? net : oldNet, newNet});
        }
        if (r.ok)
            r = checkNets({oldNet, newNet});
        if (!r.ok) {
            AltPop(0);
            f.error = r.error.empty() ? "Nothing was changed." : r.error;
            f.focus = net ? Pins : Net;
            return false;
        }
        AltPop(1);
        return true;
    };
    if (!editDialogHost().run(form)) {
        if (!form.error.empty())
            edit::refuse(form.error);
        edit::popAll(0);
        UStatusShow("Command cancelled.");
        return 0;
    }
    host().notifyPanes(30050);
    edit::popAll(1);
    return 1;
}

// Returns 1 for a command handled here, even when the dialog was cancelled or refused, and 0 for
// one that is left to others.
int connEditCommand(int command) {
    switch (command) {
    case cmd::Finish:
    case cmd::Properties:
    case cmd::ModifyNet:
        pinNetDialog();
        return 1;
    case cmd::MenuInit:
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
