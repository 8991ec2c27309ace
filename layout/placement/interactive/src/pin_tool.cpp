// The pin and gate tools: picking a pin, the swap of two equivalent pins of a component.
#include "pcb/placement/interactive/pin_tool.h"

#include "pcb/placement/interactive/comp_ops.h"
#include "pcb/placement/interactive/footprint_pads.h"
#include "pcb/placement/interactive/pad_edit.h"
#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/interactive/swap_choices.h"
#include "place_internal.h"

#include "pcb/board_edit/pin_net_dialog.h"
#include "pcb/commands.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/pin_swap.h"
#include "pcb/placement/placer_text.h"
#include "pcb/placement/swap_ends.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/attr_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace pcb::place {

using namespace boarddb;

namespace {

// The one pin held by the tools on a board, shared by picking, painting, swapping and the prompt.
// A comp of 0 means that nothing is held, and the functions here test for that first.
PickedPin picked;

// The working set's entry flag of a picked pin.
constexpr uint16_t kPickedPinEntry = 0x4;
// The pin attribute that marks a pad a copper pour's seed (the pour fills from it).
constexpr int kSeedKey = 25;

struct PinInfo {
    // Gates are told apart by this value; 0 means the pin belongs to no gate, and pinGroup then
    // takes the pin alone.
    int32_t gate = 0;
    // Pins of one gate with the same non-zero value can be swapped without a question; 0 means no
    // equivalent pin.
    int16_t group = 0;
    // False in a default PinInfo, which is how packageEntry reports that the package has no entry
    // for the pin.
    bool packaged = false;
    int32_t name = 0; // the pin's name within its gate
    // Gates with the same non-zero value may change places, also between parts; 0 rules a gate
    // swap out.
    uint8_t gateGroup = 0;
};

// Any package number outside 1..packageCount becomes 0, so callers have a single value to test for
// a part without a package.
int16_t packageOf(int32_t comp) {
    const int16_t package = getField(altComp(comp).data(), CompRec::package);
    return package > 0 && package <= designHeader().packageCount ? package : 0;
}

// Out-of-range packages and pins give a default PinInfo rather than an error. The returned list
// follows the member order of PinInfo, so reordering those fields means reordering it too.
PinInfo packageEntry(int16_t package, int32_t pin) {
    if (package <= 0 || package > designHeader().packageCount || pin < 1 || pin > PackPads(package))
        return {};
    uint8_t e[PackPin::size];
    PackGetPad(package, pin, e);
    return {getField(e, PackPin::gateName), getField(e, PackPin::pinGroup), true,
            getField(e, PackPin::pinName), getField(e, PackPin::gateGroup)};
}

PinInfo packagePin(int32_t comp, int32_t pin) {
    return packageEntry(packageOf(comp), pin);
}

// Read from the window on each call, so a change of tool takes effect at once, even with a pin
// already held.
bool gateTool() {
    const EngineWindow* w = win();
    return w && w->tool == tool::ComponentFootprint;
}

int32_t padCount(int32_t comp) {
    return int32_t(padCentres(altComp(comp).data()).size());
}

// A swap record standing for (comp, pin) itself.
std::array<uint8_t, AttrRec::size> ownRecord(int32_t comp, int32_t pin) {
    // The owner fields majorId and minorId stay 0 here; updateConnections fills them in with the
    // pin the record moves to.
    std::array<uint8_t, AttrRec::size> a{};
    setField(a.data(), AttrRec::key, AttrKeyFlagged3);
    setField(a.data(), AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(a.data(), AttrRec::minorKind, uint8_t(23));
    setField(a.data(), AttrRec::text, getField(altComp(comp).data(), CompRec::name));
    setField(a.data(), AttrRec::number, pin);
    return a;
}

// A record with neither text nor number counts as none, and the pin then stands for itself. This
// keeps the origin over repeated swaps: after pin 1 goes to pin 2, the record at pin 2 says 1, and
// a further swap carries that same 1 along.
std::array<uint8_t, AttrRec::size> swapRecordOf(int32_t comp, int32_t pin) {
    std::array<uint8_t, AttrRec::size> a{};
    AltGetAttr(AttrKeyFlagged3, DbKind::Comp, comp, pin, a.data());
    if (getField(a.data(), AttrRec::text) == 0 && getField(a.data(), AttrRec::number) == 0)
        return ownRecord(comp, pin);
    return a;
}

// The component whose extents hold the pointer with the pad nearest to it (ties: the higher
// pad number, as the pads are searched from the last).
PickedPin pinUnderPointer() {
    const edit::Point p = edit::pointerRaw();
    PickedPin best;
    // The distance is shared by all parts that hold the pointer, so where parts overlap the
    // nearest pad of any of them wins. Pads are numbered from 1, hence i + 1.
    double bestDistance = INFINITY;
    eachPartHolding(p.x, p.y, [&](int32_t id, const CompBuf& c) {
        const auto pads = padCentres(c.data());
        for (size_t i = pads.size(); i-- > 0;) {
            const double d = std::hypot(double(p.x) - pads[i][0], double(p.y) - pads[i][1]);
            if (d < bestDistance)
                bestDistance = d, best = {id, int32_t(i + 1)};
        }
    });
    return best;
}

// The swap's target: the swap partner under the pointer (swapPartnerAt), its pad nearest the
// pointer.
PickedPin pickSwap() {
    const edit::Point p = edit::pointerRaw();
    const int32_t best = swapPartnerAt(p.x, p.y);
    // An empty pick has comp 0; UpSwap answers it with a beep and goes on waiting for a target.
    if (best == 0)
        return {};
    const auto pads = padCentres(altComp(best).data());
    PickedPin target;
    double nearest = INFINITY;
    for (size_t i = pads.size(); i-- > 0;) {
        const double d = std::hypot(double(p.x) - pads[i][0], double(p.y) - pads[i][1]);
        if (d < nearest)
            nearest = d, target = {best, int32_t(i + 1)};
    }
    return target;
}

// The pins a pick stands for: the pin, and with the gate tool every other pin of its gate.
std::vector<int32_t> pinGroup(int32_t comp, int32_t pin) {
    std::vector<int32_t> pins{pin};
    const PinInfo mine = packagePin(comp, pin);
    // Without the gate tool, a package or a gate the pin stands alone. Otherwise the picked pin
    // comes first and the rest follow in rising order: a pick of 5 in a gate of pins 4, 5 and 6
    // gives 5, 4, 6.
    if (!gateTool() || !mine.packaged || mine.gate == 0)
        return pins;
    for (int32_t p = 1, n = PackPads(packageOf(comp)); p <= n; ++p)
        if (p != pin && packagePin(comp, p).gate == mine.gate)
            pins.push_back(p);
    return pins;
}

// Component and pin must agree at the same end. A connection may run between two pins of one part,
// so testing the component alone would not tell them apart.
bool endsAt(const uint8_t* conn, int32_t comp, int32_t pin) {
    return (getField(conn, ConnRec::fromComp) == comp && getField(conn, ConnRec::fromPin) == pin) ||
           (getField(conn, ConnRec::toComp) == comp && getField(conn, ConnRec::toPin) == pin);
}

// The connections that end at the picked pin (at its gate's pins with the gate tool) and are not
// held yet, into the open level: route and artwork modes show and tidy them with the pin.
void UpTakePinConns(int32_t comp, int32_t pin) {
    const std::vector<int32_t> pins = pinGroup(comp, pin);
    std::vector<uint8_t> c(static_cast<size_t>(ConnRec::bufferSize));
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        // A connection the levels already hold is passed over, since its held record may carry
        // edits that the one read by ConnGet would overwrite.
        if (AltFind(DbKind::Conn, id) != 0)
            continue;
        ConnGet(id, c.data());
        if (std::any_of(pins.begin(), pins.end(), [&](int32_t p) { return endsAt(c.data(), comp, p); }))
            AltPut(DbKind::Conn, id, 0, c.data());
    }
}

// Placement mode's pair lines of the pick as they were drawn (exclusive-or: drawing them again
// takes them off).
placement::PairList shownLines;
// True while shownLines is on the screen. The list must not change in that time, or the second
// exclusive-or drawing would not cancel the first.
bool linesShown = false;

// Lets the pick go and drops every open level with AltPop(0). Whatever is to be kept must
// therefore be installed before the call, as UpTogglePinAttr does. With no level open it still
// takes the lines off and resets the pick, the count, the callback and the prompt.
void endPinEdit() {
    // The design setting's pick drawn as the design has it again before its level goes.
    if (!edit::footprintEditor() && AltGetDepth() > 0 && picked.comp) {
        UpHighlightPins(4);
        PaintOriginal();
    }
    erasePickedPinLines();
    while (AltGetDepth() > 0)
        AltPop(0);
    placeState().count = 0;
    picked = {};
    engine().toolCallback = nullptr;
    USetPrompt("");
}

// Declared ahead because pickPin calls it before its definition further down.
int w0Tool();

// Returns 1 with the pin held and UpPinSelectTool installed, or 0 with nothing newly held. A miss
// beeps before a level is opened, so it has nothing to undo.
int pickPin() {
    if (UpInit() != 1)
        return 0;
    const PickedPin p = pinUnderPointer();
    if (!p.comp) {
        UBeep();
        return 0;
    }
    // The part goes into a level of its own and its entry gets the picked-pin flag. The pick is
    // recorded before UpPinPrompt, which reads it.
    AltPush();
    const int32_t at = AltPut(DbKind::Comp, p.comp, 0, altComp(p.comp).data());
    edit::setEntryFlags(at, kPickedPinEntry, 0);
    picked = p;
    placeState().count = 1;
    SendProbe(10, p.comp, int(p.pin));
    UpPinPrompt();
    // Pads of a placed part are edited with ALLOW_COMP_EDITS, and a free via or test point has
    // none to edit.
    if (w0Tool() == tool::Component2 && preferences().ALLOW_COMP_EDITS == 1 &&
        isFreeViaOrTestPoint(altComp(p.comp).data())) {
        endPinEdit();
        UBeep();
        return 0;
    }
    if (routeOrArtworkMode())
        UpTakePinConns(p.comp, p.pin);
    // From here on the commands are meant for UpPinSelectTool; endPinEdit clears the callback
    // again.
    engine().toolCallback = UpPinSelectTool;
    UpHighlightPins(5);
    return 1;
}

std::string askText(int id) {
    return placement::placerText(id);
}

// While a placed part's pad follows the pointer: a pick drops it (asking when it touches another
// pad), Escape puts it back.
int padMoveCallback(int command) {
    // Returns 1 for a command it has dealt with and 0 for the others.
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(3);
        movePadToPointer();
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
        // When the drop is refused nothing is released: this callback stays installed and the pad
        // goes on following the pointer.
        if (dropMovedPad() == 1) {
            endPinEdit();
            host().invalidateView();
        }
        return 1;
    case cmd::Cancel:
        // The pad goes back first, then the design is repainted, and only then does endPinEdit
        // drop the levels.
        cancelMovedPad();
        PaintOriginal();
        endPinEdit();
        host().invalidateView();
        return 1;
    case cmd::FollowPointer:
        return 1;
    default:
        return 0;
    }
}

// The pin net dialog for the held pin (a double click or the properties command): OK keeps the
// pin's new net as one undo step; either way the pin is let go.
int pinNetCommand() {
    const EngineWindow* w = win();
    if (!w || (w->tool != tool::Component2 && w->tool != tool::ComponentFootprint)) {
        UStatusBeepTimed(2, askText(52604));
        return 1;
    }
    // With nothing held there is nothing to show, but the command still counts as handled.
    if (!picked.comp || AltGetDepth() == 0)
        return 1;
    if (preferences().ALLOW_COMP_EDITS == 1) {
        // The part's footprint taken for editing: the pad follows the pointer.
        if (takePadForEdit(picked.comp, picked.pin) == 1) {
            engine().toolCallback = padMoveCallback;
            USetCursor(3);
        }
        return 1;
    }
    pinNetDialog(int(picked.pin));
    endPinEdit(); // the dialog kept or dropped its levels already
    host().invalidateView();
    return 1;
}

// The swap's choices drawn normally again.
void hideChoices() {
    drawAllChoices(2);
    drawAllChoices(1);
}

int w0Tool() {
    const EngineWindow* w = win();
    return w ? w->tool : 0;
}

} // namespace

PickedPin pickedPin() {
    return picked;
}

// Returns 0 when no connection gives the pin a net and -1 when its connections disagree: nets 7
// and 7 give 7, nets 7 and 9 give -1. A connection with net 0 counts as none, so 0 followed by 9
// gives 9.
int32_t UpPinNet(int32_t comp, int32_t pin) {
    int32_t net = 0;
    std::vector<uint8_t> c(static_cast<size_t>(ConnRec::bufferSize));
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        ConnGet(id, c.data());
        if (!endsAt(c.data(), comp, pin))
            continue;
        const int32_t n = getField(c.data(), ConnRec::net);
        if (net != 0 && n != net)
            return -1;
        net = n;
    }
    return net;
}

void UpPinPrompt() {
    if (!picked.comp) {
        USetPrompt("");
        return;
    }
    const CompBuf c = altComp(picked.comp);
    const std::string part = compName(c.data());
    // Without a valid pad there is no pin, net or padstack to read, so the prompt is made from the
    // part's name alone.
    if (picked.pin < 1 || picked.pin > padCount(picked.comp)) {
        USetPrompt(placement::placerFormat(52679, part.c_str()));
        UStatusLineUpdate();
        return;
    }
    uint8_t pad[SymPad::size] = {};
    SymGetPad(c.data(), picked.pin, pad);
    const std::string pin = NameStr(getField(pad, SymPad::pinName));
    std::string padstack;
    // A padstack number outside 1..padstackCount leaves the text empty, and the prompt is still
    // shown.
    if (const int16_t t = getField(pad, SymPad::padstack); t >= 1 && t <= designHeader().padstackCount) {
        std::vector<uint8_t> thru(static_cast<size_t>(ThruRec::size));
        ThruGet(t, thru.data());
        padstack = NameStr(getField(thru.data(), ThruRec::name));
    }
    const int32_t net = UpPinNet(picked.comp, picked.pin);
    std::string netText;
    // The -1 for several nets must be caught first; the branches after it expect a number that is
    // 0 or more.
    if (net < 0) {
        netText = "Multiple net pin";
    } else if (net == 0 || net > designHeader().netCount) {
        netText = "No net";
    } else {
        std::vector<uint8_t> n(static_cast<size_t>(NetRec::size));
        NetGet(net, n.data());
        netText = std::string("Net  ") + NameStr(getField(n.data(), NetRec::name));
    }
    // The finished text is cut to 255 characters, since the names in it can make it longer.
    USetPrompt(placement::placerFormat(52673, part.c_str(), pin.c_str(), netText.c_str(), padstack.c_str())
                   .substr(0, 255));
    UStatusLineUpdate();
}

void paintPickedPin(int mode) {
    // The pick may outlast what it refers to, so the component number is checked against the
    // current count and an open level is required before anything is read.
    if (!picked.comp || picked.comp > compCount() || AltGetDepth() == 0)
        return;
    const CompBuf c = altComp(picked.comp);
    for (const int32_t pin : pinGroup(picked.comp, picked.pin))
        PaintPad(int(pin), mode, c.data(), int(picked.comp));
    // One buffer serves both record kinds loaded below, so it takes the larger of the two sizes.
    std::vector<uint8_t> r(size_t(std::max(ObsRec::bufferSize, ConnRec::bufferSize)));
    // Goes through the working set from the last entry to the first. Entries marked deleted are
    // skipped, and connections are painted in route and artwork modes only.
    for (int32_t at = AltGetMax(); at >= 1; --at) {
        AltView v{};
        if (!GetAltView(at, &v) || (v.flags & kAltViewDelete))
            continue;
        if (v.kind == DbKind::Obs) {
            AltLoad(at, &v, r.data());
            PaintObs(r.data(), mode, 0);
        } else if (v.kind == DbKind::Conn && routeOrArtworkMode()) {
            AltLoad(at, &v, r.data());
            // Corners bound the segments: 4 corners give last = 3 and segments 0 to 2. With a
            // single corner there is no segment, and only mode 0, which paints the whole
            // connection, draws anything.
            const int last = getField(r.data(), ConnRec::cornerCount) - 1;
            if (mode == 0)
                PaintConn(r.data());
            else if (last >= 1)
                PaintConnSegs(r.data(), mode == 2 ? 1 : 0, 0, last - 1, mode == 5 ? 1 : 0);
        }
    }
}

void drawPickedPinLines() {
    const EngineWindow* w = win();
    // Drawing twice would take the lines off again, so a call while they are shown does nothing.
    // They belong to the reconnect mode of placement only.
    if (linesShown || !picked.comp || !w || w->mode != ModePlaceReconnect)
        return;
    shownLines.pairs.clear();
    // The gate's pins with the gate tool (a part without a package: the pin's own).
    if (gateTool())
        placement::PairGateCollect(picked.comp, picked.pin, shownLines);
    // Serves the pin tool as well as the gate tool whose collection came back empty.
    if (shownLines.pairs.empty())
        placement::PairPinCollect(picked.comp, picked.pin, shownLines);
    drawPairs(shownLines);
    // Set even when no pair was found, so the pairs are not collected again until the lines are
    // erased.
    linesShown = true;
}

void erasePickedPinLines() {
    if (!linesShown)
        return;
    // Draws the very list that was shown rather than a newly collected one, because exclusive-or
    // cancels only identical lines.
    drawPairs(shownLines);
    shownLines.pairs.clear();
    linesShown = false;
}

namespace {

// The seed mark's record of a pin as the edit levels hold it (else as stored): set when the mark
// is on.
std::array<uint8_t, AttrRec::size> seedRecord(int32_t comp, int32_t pin, bool& set) {
    std::array<uint8_t, AttrRec::size> a{};
    AltGetAttr(kSeedKey, DbKind::Comp, comp, pin, a.data());
    // Either value being non-zero counts as on. UpTogglePinAttr turns the mark off by writing a
    // record with both at 0.
    set = getField(a.data(), AttrRec::number) != 0 || getField(a.data(), AttrRec::text) != 0;
    return a;
}

} // namespace

// With nothing picked the answer is 0, the same as for a pad without the mark.
int UpPinHasAttr() {
    bool set = false;
    if (picked.comp > 0 && picked.pin > 0)
        seedRecord(picked.comp, picked.pin, set);
    return set ? 1 : 0;
}

// Flips the seed mark of the held pin and then lets the pin go. It needs a pick with a valid pad
// number and an open level; otherwise it beeps and returns 0.
int UpTogglePinAttr() {
    if (!picked.comp || picked.pin < 1 || AltGetDepth() == 0) {
        UBeep();
        return 0;
    }
    UpHighlightPins(2);
    bool set = false;
    std::array<uint8_t, AttrRec::size> a = seedRecord(picked.comp, picked.pin, set);
    // The record was read only to learn whether the mark is on. It is rebuilt from zeros, so
    // fields not set below hold nothing from the old one.
    a.fill(0);
    setField(a.data(), AttrRec::key, uint8_t(kSeedKey));
    setField(a.data(), AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(a.data(), AttrRec::majorId, int16_t(picked.comp));
    setField(a.data(), AttrRec::minorKind, uint8_t(23));
    setField(a.data(), AttrRec::minorId, int16_t(picked.pin));
    // The part's unique id beside the value, as the mark is written; an empty value takes the
    // mark off.
    const int32_t uid = getField(altComp(picked.comp).data(), CompRec::uid);
    // Copied as bytes because the id is 32 bits wide and goes to a raw offset in the record, where
    // its alignment is not assured.
    std::memcpy(a.data() + AttrRec::reserved12.offset, &uid, sizeof uid);
    setField(a.data(), AttrRec::number, set ? 0 : 1);
    AltPut(DbKind::Attr, picked.pin, 0, a.data());
    // One undo step: the pick's level and the mark kept together.
    while (AltGetDepth() > 0)
        AltPop(1);
    UNotifyPanes(cmd::Refresh);
    // No level is left at this point, so this only resets the pick, callback, count and prompt;
    // the mark stays installed.
    endPinEdit();
    host().invalidateView();
    UStatusShow(set ? "The pad is no copper pour seed any more." : "The pad is a copper pour seed.");
    return 1;
}

// Lists the pins the held one can change places with. An empty list means nothing is picked, the
// pin has no package entry, or it has no equivalent.
std::vector<PickedPin> swapCandidates() {
    std::vector<PickedPin> out;
    if (!picked.comp)
        return out;
    const PinInfo mine = packagePin(picked.comp, picked.pin);
    const int16_t package = packageOf(picked.comp);
    if (!gateTool()) {
        // A pin swap stays inside one gate of one part. If pins 1 and 2 of a gate share group 1
        // and pin 3 has group 0, picking 1 offers 2, and picking 3 offers nothing.
        if (!mine.packaged || mine.group == 0)
            return out;
        for (int32_t p = PackPads(package); p >= 1; --p) {
            const PinInfo other = packagePin(picked.comp, p);
            if (p != picked.pin && other.gate == mine.gate && other.group == mine.group)
                out.push_back({picked.comp, p});
        }
        return out;
    }
    // The same pin of every equivalent gate of the parts of this package that may move.
    if (!mine.packaged || mine.gateGroup == 0)
        return out;
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        const CompBuf c = altComp(id);
        // The picked part goes through this test too: if it is fixed or locked, its own other
        // gates are not offered.
        if (getField(c.data(), CompRec::package) != package ||
            (getField(c.data(), CompRec::state) & (CompStateFixed | CompStateLocked)))
            continue;
        for (int32_t p = PackPads(package); p >= 1; --p) {
            const PinInfo other = packageEntry(package, p);
            // Within the picked part the gate must differ; in other parts any gate of the group
            // will do. With four equivalent gates, picking the pin named 1 of the first offers the
            // pin named 1 of the other three here, and of all four in each further part.
            if ((id != picked.comp || p != picked.pin) && other.gateGroup == mine.gateGroup &&
                other.name == mine.name && (id != picked.comp || other.gate != mine.gate))
                out.push_back({id, p});
        }
    }
    return out;
}

// Pairs the pins of gate X with those of gate Y by their names. If X has pins 1 and 2 named 10 and
// 11, and Y has pins 5 and 4 with those names, then map[1] is 5 and map[2] is 4. It checks only
// that each X pin has a partner, so a full match takes a second call with the gates exchanged, as
// gateSwap makes. On false the map may be partly filled.
bool UpMapGatePins(int16_t packageX, int32_t gateX, int32_t countX, int16_t packageY, int32_t gateY,
                   int32_t countY, std::vector<int32_t>& map) {
    // Indexed by pin number from 1, so slot 0 is unused. A value of 0 marks a pin outside the
    // gate, which updateConnections leaves alone.
    map.assign(size_t(std::max(countX, 0)) + 1, 0);
    if (countY <= 0)
        return false;
    for (int32_t f = 1; f <= countX; ++f) {
        const PinInfo x = packageEntry(packageX, f);
        if (x.gate != gateX)
            continue;
        int32_t found = 0;
        for (int32_t i = 1; i <= countY; ++i) {
            const PinInfo y = packageEntry(packageY, i);
            if (y.gate != gateY || y.name != x.name)
                continue;
            // Two pins of the same name in gate Y leave no single partner, so the whole mapping is
            // refused.
            if (found)
                return false;
            found = i;
        }
        if (!found)
            return false;
        map[size_t(f)] = found;
    }
    return true;
}

// Moves swap records and connection ends between the picked part and part b, all within the open
// levels. False is returned before the first write, so a refused call leaves the levels unchanged.
bool updateConnections(const std::vector<int32_t>& mapA, int32_t b, const std::vector<int32_t>& mapB) {
    const int32_t a = picked.comp;
    // The maps must be each other's inverse; the records are read before any is written.
    struct Move {
        int32_t i, j;
        std::array<uint8_t, AttrRec::size> fromA, fromB;
    };
    std::vector<Move> moves;
    for (int32_t i = int32_t(mapA.size()) - 1; i >= 1; --i) {
        const int32_t j = mapA[size_t(i)];
        if (j == 0)
            continue;
        // For instance mapA[1] = 5 requires mapB[5] = 1; a partner outside mapB fails as well.
        if (j < 1 || j >= int32_t(mapB.size()) || mapB[size_t(j)] != i)
            return false;
        // With one part the map holds 1 to 5 as well as 5 to 1. The entry at i = 5 is skipped and
        // the one at i = 1 stays; handling both would write each record twice.
        if (b == a && j < i)
            continue; // two gates of one part: each pair once
        moves.push_back({i, j, swapRecordOf(a, i), swapRecordOf(b, j)});
    }
    for (Move& m : moves) {
        // The records cross over: what stood for the pin of part a now belongs to the pin of part
        // b, and the other way round.
        setField(m.fromA.data(), AttrRec::majorId, int16_t(b));
        setField(m.fromA.data(), AttrRec::minorId, int16_t(m.j));
        // The two records of a pair get the numbers 2i and 2i + 1, so no two moves share one: pin
        // 3 uses 6 and 7.
        AltPut(DbKind::Attr, 2 * m.i, 0, m.fromA.data());
        setField(m.fromB.data(), AttrRec::majorId, int16_t(a));
        setField(m.fromB.data(), AttrRec::minorId, int16_t(m.i));
        AltPut(DbKind::Attr, 2 * m.i + 1, 0, m.fromB.data());
    }
    // A connection between the two parts is found from both, and with a single part the same list
    // is walked twice. Without this set the second visit would move its ends back.
    std::set<int32_t> seen;
    std::vector<uint8_t> conn(size_t{ConnRec::bufferSize});
    // Gives the new component and pin of an end, or false with the outputs untouched when the end
    // is not part of the swap. If a and b are the same part the first test decides, which is why
    // gateSwap merges its two maps.
    const auto moved = [&](int16_t comp, int16_t pin, int16_t& toComp, int16_t& toPin) {
        if (comp == a && pin >= 1 && pin < int32_t(mapA.size()) && mapA[size_t(pin)])
            return toComp = int16_t(b), toPin = int16_t(mapA[size_t(pin)]), true;
        if (comp == b && pin >= 1 && pin < int32_t(mapB.size()) && mapB[size_t(pin)])
            return toComp = int16_t(a), toPin = int16_t(mapB[size_t(pin)]), true;
        return false;
    };
    for (const int32_t comp : {a, b})
        for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
            if (!seen.insert(id).second)
                continue;
            // Read through the levels, not from the stored record, so edits already made to a
            // connection in this step are kept.
            AltGet(DbKind::Conn, id, conn.data());
            bool changed = false;
            int16_t c = 0, p = 0;
            // A moved end leaves its pad without the connection's copper: the route from there
            // becomes an unrouted stretch that the commit brings to the new pad.
            for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
                // Each end is tested on its own, so a connection joining two swapped pins has both
                // of its ends moved.
                if (!moved(getField(conn.data(), ConnRec::comp(end)),
                           getField(conn.data(), ConnRec::pin(end)), c, p))
                    continue;
                // Called while the record still names the old pad; the new component and pin are
                // written after it.
                placement::releaseSwappedEnd(conn.data(), end);
                setField(conn.data(), ConnRec::comp(end), c);
                setField(conn.data(), ConnRec::pin(end), p);
                changed = true;
            }
            if (changed)
                AltPut(DbKind::Conn, id, 0, conn.data());
        }
    // The picked part has been in the levels since pickPin; its partner is added so that both are
    // held, unless it is there already.
    if (b != a && AltFind(DbKind::Comp, b) == 0)
        AltPut(DbKind::Comp, b, 0, altComp(b).data());
    return true;
}

namespace {

// Returns 1 when the swap stands in the levels, to be committed by the caller. The checks run from
// cheap to costly, and updateConnections comes last, so a refusal leaves the connections as they
// were.
int gateSwap(int32_t targetPin, int32_t b) {
    const int32_t a = picked.comp;
    const int16_t pa = packageOf(a), pb = packageOf(b);
    if (pa == 0 || pb == 0) {
        UStatusBeepTimed(2, askText(57371));
        return 0;
    }
    const PinInfo x = packagePin(a, picked.pin), y = packagePin(b, targetPin);
    // The gates need the same non-zero gateGroup, and a gate cannot be swapped with itself.
    if (x.gateGroup == 0 || x.gateGroup != y.gateGroup || (a == b && x.gate == y.gate)) {
        UStatusBeepTimed(2, askText(57372));
        return 0;
    }
    std::vector<int32_t> mapA, mapB;
    // Pins count only as far as both the footprint and the package have them: 14 pads with 16
    // package pins give 14.
    const int32_t countA = std::min(padCount(a), int32_t(PackPads(pa)));
    const int32_t countB = std::min(padCount(b), int32_t(PackPads(pb)));
    // Both directions are needed: the first call misses a pin that only gate Y has, and the second
    // finds it.
    if (!UpMapGatePins(pa, x.gate, countA, pb, y.gate, countB, mapA) ||
        !UpMapGatePins(pb, y.gate, countB, pa, x.gate, countA, mapB)) {
        UStatusBeepTimed(2, askText(57373));
        return 0;
    }
    if (a == b) {
        // Two gates of one part: one map holds both directions.
        for (size_t i = 1; i < mapB.size(); ++i)
            if (mapB[i])
                mapA[i] = mapB[i];
        mapB = mapA;
    }
    // Asked only once the pins are known to map, so the user is not questioned about a swap that
    // would be refused anyway.
    if (pa != pb && UAskOkCancel(askText(57381)) != 1)
        return 0;
    if (!updateConnections(mapA, b, mapB)) {
        UStatusBeepTimed(2, askText(57373));
        return 0;
    }
    return 1;
}

} // namespace

// Makes the swap in the open levels without committing it. On 1 the caller commits; on 0 it has to
// drop the levels.
int doSwap(int32_t targetPin, int32_t targetComp) {
    if (!picked.comp || targetComp < 1 || targetPin < 1)
        return 0;
    if (gateTool())
        return gateSwap(targetPin, targetComp);
    if (targetComp != picked.comp || targetPin == picked.pin) {
        // A pin swap moves connections between pins of one part; another part's pins are the
        // gate swap's.
        UStatusBeepTimed(2, placement::placerText(52901));
        return 0;
    }
    const PinInfo a = packagePin(picked.comp, picked.pin), b = packagePin(targetComp, targetPin);
    // Equivalent pins go through without a question. Packaged pins that are not equivalent need a
    // yes, and where either pin has no package entry an OK is needed.
    if (a.packaged && b.packaged) {
        const bool equivalent = a.gate == b.gate && a.group == b.group && a.group != 0;
        if (!equivalent && UAskYesNo(askText(57379)) != 1) {
            UStatusBeepTimed(2, placement::placerText(52901));
            return 0;
        }
    } else if (UAskOkCancel(askText(57378)) != 1) {
        return 0;
    }
    const CompBuf c = altComp(picked.comp);
    // The nets get their shortest ratsnest at the commit, inside the same undo step.
    placement::swapPinsInEdit(picked.comp, c.data(), picked.pin, targetPin);
    return 1;
}

// Handles the commands while a swap target is being chosen. The tools enter it by calling it with
// RedrawTemp, which draws the choices and installs it as the callback.
int UpSwap(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(0);
        return 1;
    case cmd::RedrawTemp:
        drawAllChoices(5);
        engine().toolCallback = UpSwap;
        UStatusBeepTimed(2, askText(57307));
        return 1;
    case cmd::Pick:
    case cmd::PickAdd: {
        const PickedPin target = pickSwap();
        // A miss keeps the swap running, with the pin still held and the choices still drawn.
        if (!target.comp) {
            UBeep();
            return 1;
        }
        // The choices are taken off before the swap, while the pick and the connections are still
        // those they were drawn from.
        hideChoices();
        if (doSwap(target.pin, target.comp) == 1) {
            placeCommit(true);
        } else {
            PaintOriginal();
            endPinEdit();
        }
        // endPinEdit has cleared the pick after a failed swap; on the committed path it is cleared
        // here.
        picked = {};
        host().invalidateView();
        return 1;
    }
    case cmd::Cancel:
        hideChoices();
        endPinEdit();
        // Comes after the levels are dropped, so the selection and the pairs are built again
        // without the abandoned edit.
        if (placeState().open) {
            selectionRebuild();
            placement::PairInit();
        }
        return 1;
    case cmd::EraseTemp:
        hideChoices();
        return 1;
    case cmd::Swap:
    case cmd::FirstLayerKey:
        UStatusBeepTimed(2, askText(57307));
        return 1;
    default:
        return 0;
    }
}

namespace {

// The pin tool's call-back in the footprint editor: picked pads follow the pointer, a plain pick
// drops them (asking when they touch others), an additive pick adds a pad.
int footprintPadCallback(int command) {
    // A result of 0 passes the command on to the switch in UpPinSelectTool.
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(3);
        // Pads move only while the follow flag is set, which a plain pick turns on and additive
        // and box picks turn off.
        if (padsFollow() && win() && win()->tool == tool::Component2)
            UpMovePads();
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
        // Any result but 1 leaves the pads held, so the user can go on moving them.
        if (UpPinEditCommit(1) == 1) {
            endPinEdit();
            host().invalidateView();
        }
        return 1;
    case cmd::PickAdd:
        // Following stops before the pick, so the pads stay in place while more are gathered.
        setPadsFollow(false);
        // Nothing picked and none left in the list ends the edit; otherwise the highlight is drawn
        // for the pads now held.
        if (pickFootprintPad(true) == 0 && padPicks().count() == 0) {
            UpPinEditCommit(0);
            endPinEdit();
        } else {
            UpHighlightPins(5);
        }
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick: {
        const edit::Box b = edit::dragBox();
        if (UpPickPinsInBox(b.x1, b.y1, b.x2, b.y2) == 1)
            UpHighlightPins(5);
        return 1;
    }
    case cmd::RedrawTemp:
        UpHighlightPins(3);
        return 1;
    case cmd::Cancel:
        UpPinEditCancel();
        endPinEdit();
        return 1;
    case cmd::Rotate:
    case cmd::DropToggle:
    case cmd::Add:
    case cmd::Delete:
        footprintPadCommand(command);
        // The command may have closed the last level itself, and the pick state then has to
        // follow.
        if (AltGetDepth() == 0)
            endPinEdit();
        return 1;
    case cmd::ContextMenu:
        for (const int c : {cmd::Properties, cmd::Delete, cmd::Add, cmd::DropToggle, 0, cmd::Rotate})
            host().contextMenuAdd(c);
        return 1;
    default:
        return 0;
    }
}

} // namespace

int UpPinSelectTool(int command) {
    // FollowPointer skips the footprint editor's callback and is handled below for both settings.
    // Commands that callback returns 0 for also fall through to the switch.
    if (edit::footprintEditor() && command != cmd::FollowPointer) {
        if (const int r = footprintPadCallback(command))
            return r;
    }
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(3);
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
    case cmd::PickAdd:
        // The pin is let go, and returning 0 reports the pick as not handled, so it is not used up
        // by the release.
        endPinEdit();
        return 0;
    case cmd::Cancel:
        endPinEdit();
        return 1;
    case cmd::FollowPointer:
        engine().toolCallback = UpPinSelectTool;
        return 1;
    case cmd::RedrawTemp:
        UpHighlightPins(3);
        return 1;
    case cmd::EraseTemp:
        // The view is drawn whole next (the highlight comes back with 30036); the lines drawn
        // exclusive-or go first, so that none is left drawn twice.
        erasePickedPinLines();
        return 1;
    case cmd::Swap:
        // The highlight is changed before UpSwap draws its choices; from then on UpSwap is the
        // callback.
        UpHighlightPins(4);
        return UpSwap(cmd::RedrawTemp);
    case cmd::Rotate:
    case cmd::Add:
    case cmd::Delete: {
        const int r = padEditCommand(command);
        // A non-zero result means the command was taken, so the pick is forgotten; on 0 the pin
        // stays held.
        if (r)
            picked = {};
        return r;
    }
    case cmd::ContextMenu: {
        const bool pinTool = w0Tool() == tool::Component2;
        if (pinTool)
            host().contextMenuAdd(cmd::Properties);
        // Where pads of placed parts may be edited, the menu ends with the pad commands and offers
        // neither the swap nor the seed mark.
        if (pinTool && preferences().ALLOW_COMP_EDITS == 1) {
            for (const int c : {cmd::Delete, cmd::Add, cmd::DropToggle, 0, cmd::Rotate})
                host().contextMenuAdd(c);
            return 1;
        }
        // A free via or test point gets no swap entry. The pick is tested first so that component
        // 0 is not looked up.
        if (!picked.comp || !isFreeViaOrTestPoint(altComp(picked.comp).data()))
            host().contextMenuAdd(cmd::Swap);
        if (pinTool) {
            if (UpPinHasAttr())
                host().contextMenuAddChecked(cmd::ToggleCopperPourSeed);
            else
                host().contextMenuAdd(cmd::ToggleCopperPourSeed);
        }
        return 1;
    }
    case cmd::Finish:
    case cmd::Properties:
        return pinNetCommand();
    case cmd::FirstLayerKey:
        UStatusBeepTimed(2, askText(52606));
        return 1;
    default:
        return 0;
    }
}

// The tool's handler while no pin is held. A successful pick, box pick or added pad installs
// UpPinSelectTool as the callback.
int PinSelectTool(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(2);
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
    case cmd::PickAdd:
        // Cancel is sent first so that an edit still open is closed before the new pick opens its
        // own levels.
        uigraph_sendCommand(cmd::Cancel);
        if (edit::footprintEditor()) {
            if (w0Tool() != tool::Component2 || UpInit() != 1)
                return 0;
            if (pickFootprintPad(false) != 1)
                return 0;
            // After the pick: its letting go of the last pick list resets the follow flag.
            setPadsFollow(command == cmd::Pick);
            engine().toolCallback = UpPinSelectTool;
            UpHighlightPins(5);
            return 1;
        }
        return pickPin();
    case cmd::BoxPick:
        // On a board a box pick is passed back as not handled; gathering several pads belongs to
        // the footprint editor.
        if (!edit::footprintEditor())
            return 0;
        uigraph_sendCommand(cmd::Cancel);
        if (UpInit() != 1)
            return 0;
        setPadsFollow(false);
        // An empty box leaves the callback uninstalled, so this handler stays in charge.
        if (const edit::Box b = edit::dragBox(); UpPickPinsInBox(b.x1, b.y1, b.x2, b.y2) == 1) {
            engine().toolCallback = UpPinSelectTool;
            UpHighlightPins(5);
            UStatusLineUpdate();
            return 1;
        }
        UStatusLineUpdate();
        return 0;
    case cmd::Add:
    case cmd::Delete:
        if (w0Tool() != tool::Component2 ||
            (!edit::footprintEditor() && preferences().ALLOW_COMP_EDITS != 1)) {
            UStatusBeepTimed(2, askText(52605));
            return 1;
        }
        // On a board this path only shows a message; the pad commands are carried out by
        // UpPinSelectTool, once a pin is held.
        if (!edit::footprintEditor()) {
            UStatusBeepTimed(2, askText(52600));
            return 1;
        }
        // Only Add does anything here, and the callback is installed only if both calls succeed.
        // Delete has no held pad to act on but still counts as handled.
        if (command == cmd::Add && UpInit() == 1 && UpAddPad() == 1)
            engine().toolCallback = UpPinSelectTool;
        return 1;
    case cmd::MenuInit:
    case cmd::GridChanged:
        // UpInit runs for MenuInit only; both commands then copy the design's placement grid to
        // the window.
        if (command == cmd::MenuInit && UpInit() != 1)
            return 0;
        if (EngineWindow* w = win()) {
            const DbRec h = designHeader();
            w->gridX = h.placeGrid[0];
            w->gridY = h.placeGrid[1];
        }
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::MinimiseConnections);
        host().contextMenuAdd(cmd::Undo);
        return 1;
    case cmd::Swap:
        // The count and the pick must both be there: other selections can set the count without a
        // pin being held.
        if (placeState().count >= 1 && picked.comp) {
            UpHighlightPins(4);
            return UpSwap(cmd::RedrawTemp);
        }
        UBeep();
        return 1;
    case cmd::ToggleCopperPourSeed:
        if (placeState().count >= 1 && picked.comp && !edit::footprintEditor())
            return UpTogglePinAttr();
        UBeep();
        return 1;
    case cmd::Finish:
    case cmd::Properties:
        // Nothing held yet: the pin under the pointer, then its properties.
        if (w0Tool() != tool::Component2 && w0Tool() != tool::ComponentFootprint) {
            UStatusBeepTimed(2, askText(52604));
            return 1;
        }
        // pinNetCommand works on the held pin, so the pick has to succeed first. In the footprint
        // editor the command is taken without effect.
        if (!edit::footprintEditor() && pickPin() == 1)
            return pinNetCommand();
        return 1;
    case cmd::FirstLayerKey:
        // Refused with a message while a level is open; otherwise 0 passes the key on.
        if (AltGetDepth() > 0) {
            UStatusBeepTimed(2, askText(52606));
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace pcb::place
