/*
 * Runs the dialog that adds or edits held free vias and test points. FrViaDialogRun checks that
 * something suitable is held, the constructor settles the kind and whether this is an add, and
 * OnInitDialog fills the controls and keeps the texts it showed. OnOK compares the controls with
 * those texts, validates them, and writes the changes to the held components inside one edit level
 * that is kept or dropped as a whole. A footprint browsed through OnCommand may leave a further
 * level open, tracked by picked_ and the shared footprintPick(), which OnOK keeps and OnCancel
 * drops. The default net and footprint functions supply the proposals for new vias.
 */
#include "pcb/dialogs/free_via_dialog.h"

#include "field_text.h"
#include "held_parts.h"

#include "pcb/board_edit/conn_repair.h"
#include "pcb/board_edit/footprint_change.h"
#include "pcb/board_edit/footprint_pick.h"
#include "pcb/board_edit/pin_net.h"
#include "pcb/board_edit/via_assign.h"
#include "pcb/commands.h"
#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/print_plot.h"

#include "pcb/engine_state.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cstdio>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

// Read afresh on each call, so the counts tested against it are the database's current ones.
DbRec header() {
    DbRec h{};
    DbGet(&h);
    return h;
}

bool isTestPointVia(int via) {
    uint8_t t[ThruRec::size] = {};
    ThruGet(via, t);
    return getField(t, ThruRec::flags) & 0x1;
}

// Taken from the held record, not the stored one, so a kind set earlier in the same edit is
// already seen here.
uint16_t kindFlags(int16_t comp) {
    return getField(heldRecord(comp).data(), CompRec::kindFlags);
}

bool isViaComp(int16_t comp) {
    return kindFlags(comp) & (CompKindFreeVia | CompKindTestPoint);
}

// The via padstack whose free-via footprint `footprint` is; 0 when none.
int viaOfFootprint(int footprint) {
    // The test for a positive footprint keeps 0 from matching a padstack that has no free-via
    // footprint. When several padstacks share a footprint, the lowest-numbered one is returned.
    for (int v = 1, n = header().viaPadstackCount; v <= n; ++v)
        if (footprint > 0 && FrViaGetFootprint(v) == footprint)
            return v;
    return 0;
}

std::string netName(int net) {
    // An id outside 1 to netCount reads as an empty name, the same result as an unnamed record;
    // netExists relies on this to reject both.
    if (net <= 0 || net > header().netCount)
        return {};
    uint8_t r[NetRec::size] = {};
    NetGet(net, r);
    return nameOf(getField(r, NetRec::name));
}

// The via padstack of the last free via the dialog added or edited, proposed next time.
int defaultFreeVia = 0;

// A component being added takes the via footprint: the kind's flag, and the kind's name ("~FV1",
// "~TP1", the first free one).
void becomeVia(uint8_t* r, int16_t comp, int footprint, bool testPoint) {
    // Both kind bits are cleared before one is set, so a component is never a free via and a test
    // point at once; the other flags stay as they were.
    setField(r, CompRec::kindFlags,
             uint16_t((getField(r, CompRec::kindFlags) & ~(CompKindFreeVia | CompKindTestPoint)) |
                      (testPoint ? CompKindTestPoint : CompKindFreeVia)));
    setField(r, CompRec::footprint, int16_t(footprint));
    char name[64];
    std::snprintf(name, sizeof name, "%s", testPoint ? "~TP1" : "~FV1");
    // Steps on while a different component owns the name: with ~FV1 and ~FV2 taken, the new via
    // becomes ~FV3. Finding the component itself under the name also ends the search, and the
    // guard bounds the loop.
    for (int k = CompFind(name), guard = 0; k > 0 && k != comp && guard < 32001; k = CompFind(name), ++guard)
        NameIncr(name, int32_t(sizeof name) - 1);
    setField(r, CompRec::name, int32_t(NameCreate(name)));
    CompIsOffBoard(r);
}

bool netExists(int net) {
    return net >= 1 && net <= header().netCount && !netName(net).empty();
}

// The net of a held free via or test point's pin, 0 when it is neither or has none.
int viaCompNet(int16_t comp) {
    return isViaComp(comp) ? std::max(0, pinHeldNet(comp, 1)) : 0;
}

} // namespace

// Collects candidate nets in order of preference and returns the first that exists: the first held
// entry, the last held one, the item last probed in the current window, then GND. Candidates may
// be 0 or stale, since netExists filters them at the end. Returns 0 when none qualifies.
int FrViaDefaultNet(int kind) {
    if (header().netCount <= 0)
        return 0;
    std::vector<int> tries;
    if (AltGetDepth() > 0) {
        std::vector<int16_t> comps;
        std::vector<int> nets;
        for (int32_t at = 1; at <= AltGetMax(); ++at) {
            AltView v{};
            if (!GetAltView(at, &v) || (v.flags & kAltViewDelete))
                continue;
            if (v.kind == DbKind::Comp)
                comps.push_back(int16_t(v.id));
            else if (v.kind == DbKind::Net)
                nets.push_back(v.id);
        }
        // A held free via or test point at the front proposes its pin's net; otherwise the first
        // held net is used, or 0 when no net is held. The next candidate does the same from the
        // back of the lists.
        tries.push_back(!comps.empty() && isViaComp(comps.front()) ? viaCompNet(comps.front())
                        : nets.empty()                              ? 0
                                                                    : nets.front());
        tries.push_back(!comps.empty() && isViaComp(comps.back()) ? viaCompNet(comps.back())
                        : nets.empty()                             ? 0
                                                                   : nets.back());
    }
    if (const EngineWindow* w = engine().currentWindow) {
        if (w->probeKind == DbKind::Net) {
            tries.push_back(w->probeId);
        } else if (w->probeKind == DbKind::Comp && w->probeId >= 1 && w->probeId <= header().compCount) {
            uint8_t c[CompRec::size] = {};
            CompGet(w->probeId, c);
            const uint16_t k = getField(c, CompRec::kindFlags);
            // A probed component counts when it is of the kind being placed, so a probed test
            // point does not propose its net for a free via.
            if (k & (kind == TestPointKind ? CompKindTestPoint : CompKindFreeVia))
                tries.push_back(FrViaGetNetId(w->probeId));
        } else if (w->probeKind == DbKind::Conn && w->probeId >= 1 && w->probeId <= header().connCount) {
            std::vector<uint8_t> c(ConnRec::bufferSize);
            ConnGet(w->probeId, c.data());
            tries.push_back(getField(c.data(), ConnRec::net));
        }
    }
    tries.push_back(NetFind("GND"));
    for (const int net : tries)
        if (netExists(net))
            return net;
    return 0;
}

// Prefers the via last used in the dialog, for free vias alone, and otherwise takes the first
// footprint flagged for the kind; 0 means the design has none.
int FrViaDefaultFootprint(int kind) {
    const DbRec h = header();
    // The remembered number outlives the dialog and can refer to a padstack that is no longer
    // there, so its range, its footprint and that footprint's free-via flag are all checked again
    // before use.
    if (kind == FreeViaKind && defaultFreeVia >= 1 && defaultFreeVia <= h.viaPadstackCount) {
        const int fp = FrViaGetFootprint(defaultFreeVia);
        if (fp > 0 && fp <= h.footprintCount) {
            uint8_t head[SymRec::storedHeadSize] = {};
            SymGetHeader(fp, head);
            if (getField(head, SymRec::flags) & SymFlagFreeVia)
                return fp;
        }
    }
    const uint8_t want = kind == TestPointKind ? SymFlagTestPoint : SymFlagFreeVia;
    for (int fp = 1; fp <= h.footprintCount; ++fp) {
        uint8_t head[SymRec::storedHeadSize] = {};
        SymGetHeader(fp, head);
        if (getField(head, SymRec::flags) & want)
            return fp;
    }
    return 0;
}

// Tests a via padstack against the held components as they stand now, so the answer depends on
// their current nets. OnInitDialog uses it to filter the list, OnOK to check the outcome.
bool FrViaViaValidForNets(int via, int kind) {
    const DbRec h = header();
    if (via < 1 || via > h.viaPadstackCount)
        return false;
    for (const HeldComponent& c : heldComponents()) {
        const uint16_t k = kindFlags(c.id);
        if (!(k & (CompKindFreeVia | CompKindTestPoint)))
            continue;
        // A held component of the other kind rules the padstack out, whatever its net.
        if ((kind == TestPointKind) != bool(k & CompKindTestPoint))
            return false;
        const int net = pinHeldNet(c.id, 1);
        // Leaving the loop is not a refusal: the later components go unexamined and the pad test
        // below decides.
        if (net <= 0)
            break; // one without a net ends the test
        uint8_t r[NetRec::size] = {};
        NetGet(net, r);
        if ((getField(r, NetRec::flags) & NetFlagViaRule) && !viaAllowed(net, via))
            for (int b = 1; b <= h.viaPadstackCount; ++b)
                if (viaAllowed(net, b) && isTestPointVia(b) != (kind == TestPointKind))
                    return false;
    }
    return padOnSomeLayer(via);
}

bool holdsOnlyFreeViasOrTestPoints() {
    const std::vector<HeldComponent> held = heldComponents();
    // all_of is true for an empty range, so the emptiness test is what makes "nothing held" answer
    // false.
    return !held.empty() &&
           std::all_of(held.begin(), held.end(), [](const HeldComponent& c) { return isViaComp(c.id); });
}

// A selection filter set to exactly one of the two kinds decides. With neither bit set the result
// is 0, leaving the choice to the caller. Otherwise the first held component decides, and free via
// is the answer when nothing is held.
int FrViaDialogKind() {
    const EngineWindow* w = engine().currentWindow;
    const int bits = w ? (w->selectFilter & 3) : 0;
    if (bits == FreeViaKind || bits == TestPointKind)
        return bits;
    if (bits == 0)
        return 0;
    const std::vector<HeldComponent> held = heldComponents();
    return !held.empty() && (kindFlags(held.front().id) & CompKindTestPoint) ? TestPointKind : FreeViaKind;
}

CAddFreeViaOrTestPointDlg::CAddFreeViaOrTestPointDlg(LayoutDialogHost& host) : LayoutDialog(host) {
    for (const HeldComponent& c : heldComponents())
        held_.push_back({c.id, c.isNew});
    // The kind can be 0 here because FrViaDialogRun also lets the dialog open when just free vias
    // or test points are held; the first one then settles it.
    kind_ = FrViaDialogKind();
    if (kind_ == 0)
        kind_ = !held_.empty() && (kindFlags(held_.front().id) & CompKindTestPoint) ? TestPointKind : FreeViaKind;
    adding_ = std::any_of(held_.begin(), held_.end(), [](const Held& c) { return c.isNew; });
}

std::string CAddFreeViaOrTestPointDlg::caption() const {
    return std::string(adding_ ? "Add " : "Edit ") + (kind_ == TestPointKind ? "Test Point" : "Free Via");
}

// Needs at least one held component, because held_.front() is read without a test; FrViaDialogRun
// ensures this.
void CAddFreeViaOrTestPointDlg::OnInitDialog() {
    const DbRec h = header();
    picked_ = 0;
    footprintPick() = {};
    // New parts are moved before the first record is read below, so the X and Y shown are those
    // after the move.
    for (const Held& c : held_)
        if (c.isNew)
            CompCenterInView(c.id);
    const std::vector<uint8_t> first = heldRecord(held_.front().id);
    const char* what = kind_ == TestPointKind ? "Test Point" : "Free Via";
    controls.setText(FvTitle, single() ? std::string(what) + " " + nameOf(getField(first.data(), CompRec::name)) + "    "
                                       : std::to_string(held_.size()) +
                                             (kind_ == TestPointKind ? " test points" : " free vias"));

    // The footprint and the net shown are those all held ones share.
    bool footprintMixed = false, netMixed = false;
    const int16_t base = baseFootprintOf(getField(first.data(), CompRec::footprint));
    const int net = pinHeldNet(held_.front().id, 1);
    for (const Held& c : held_) {
        footprintMixed = footprintMixed || baseFootprintOf(getField(heldRecord(c.id).data(), CompRec::footprint)) != base;
        netMixed = netMixed || pinHeldNet(c.id, 1) != net;
    }
    // A new component without a footprint is shown with the default one for its kind. Nothing is
    // written yet; OnOK assigns the footprint through becomeVia.
    const int via = viaOfFootprint(adding_ && base <= 0 ? int16_t(FrViaDefaultFootprint(kind_)) : base);
    // Differing footprints give a blank, a via footprint shows its padstack's name, and any other
    // footprint shows its own name, except while adding, when the field stays blank.
    shownFootprint_ = footprintMixed ? "" : via > 0 ? padstackName(via) : adding_ ? "" : footprintNameOf(base);
    shownNet_ = netMixed || net <= 0 ? "" : netName(net);
    // The proposed net is just text at this point; no pin has joined it, which is why OnOK looks
    // it up even if the user leaves it unchanged.
    if (shownNet_.empty() && adding_)
        shownNet_ = netName(FrViaDefaultNet(kind_));

    DialogControl& vias = controls[FvPadstack];
    vias.items.clear();
    for (int v = 1; v <= h.viaPadstackCount; ++v)
        if (isTestPointVia(v) == (kind_ == TestPointKind) && FrViaViaValidForNets(v, kind_))
            vias.items.push_back(padstackName(v));
    vias.text = shownFootprint_;
    DialogControl& nets = controls[FvNet];
    nets.items.clear();
    for (int n = 1; n <= h.netCount; ++n)
        nets.items.push_back(netName(n));
    nets.text = shownNet_;

    const bool one = single();
    // Positions are shown relative to the datum: a stored x of 5000 with datumX 1000 reads as the
    // length 4000. The text is kept so that OnOK can tell an untouched field and leave the exact
    // coordinate alone.
    shownX_ = one ? lengthText(getField(first.data(), CompRec::x) - h.datumX) : "";
    shownY_ = one ? lengthText(getField(first.data(), CompRec::y) - h.datumY) : "";
    controls.setText(FvX, shownX_);
    controls.setText(FvY, shownY_);
    controls.setText(FvGroup, one ? std::to_string(getField(first.data(), CompRec::group)) : "");
    controls.check(FvLock, getField(first.data(), CompRec::state) & CompStateLocked);
    // Several: the lock box would copy the first one's lock onto the others.
    controls.enable(FvLock, one);
}

void CAddFreeViaOrTestPointDlg::OnCommand(int id) {
    if (id != FvAsPart)
        return;
    // An earlier pick of mode 1 still has its edit level open. It is dropped before browsing
    // again, or levels would pile up and OnOK and OnCancel, which pop one for the pick, would
    // leave some behind.
    if (picked_ && footprintPick().mode == 1)
        AltPop(0);
    picked_ = 0;
    std::string preset = adding_ ? "" : footprintNameOf(baseFootprintOf(getField(heldRecord(held_.front().id).data(), CompRec::footprint)));
    const int fp = FootprintSelect(preset);
    if (fp > 0) {
        picked_ = fp;
        controls.setText(FvPadstack, footprintNameOf(int16_t(fp)));
    }
}

bool CAddFreeViaOrTestPointDlg::OnCancel() {
    if (picked_ && footprintPick().mode == 1)
        AltPop(0);
    picked_ = 0;
    return true;
}

// Everything typed is checked before AltPush, so a refusal can simply return with the dialog open
// and nothing to undo. After AltPush, failures must leave through fail, which drops the level.
bool CAddFreeViaOrTestPointDlg::OnOK() {
    const DbRec h = header();
    const bool testPoints = kind_ == TestPointKind;
    const auto refuse = [&](const std::string& text) {
        host().information(text);
        return false;
    };

    // The footprint: a part's from the browser, a via padstack's free-via footprint, or a
    // footprint of the design by name.
    int footprint = picked_;
    bool footprintChanged = picked_ > 0;
    if (!picked_) {
        const std::string text = trimmed(controls.text(FvPadstack));
        // An empty field while editing leaves footprint at 0, and the loop below then lets the
        // components keep theirs. Adding needs a name.
        if (!(text.empty() && !adding_)) {
            if (text.empty() || text[0] == '-')
                return refuse("A via or component footprint name must be specified.");
            // The text is tried as a via padstack, then as a footprint name as typed, then as that
            // name in upper case. A padstack without a free-via footprint falls through to the
            // footprint names.
            const int via = ThruFind(text.c_str());
            footprint = via > 0 && via <= h.viaPadstackCount ? FrViaGetFootprint(via) : 0;
            if (footprint <= 0)
                footprint = SymFind(text.c_str());
            if (footprint <= 0)
                footprint = SymFind(upperCased(text).c_str());
            if (footprint <= 0)
                return refuse("Cannot find '" + text + "'. Please use the browser.");
            // An unchanged name leaves existing footprints unwritten. New components without a
            // footprint still receive it, since the becomeVia step does not test this flag.
            footprintChanged = !sameIgnoringCase(text, shownFootprint_);
        }
    }
    // -1 stands for a disabled box, as with several components, and leaves their lock states
    // alone.
    const int lock = controls.enabled(FvLock) ? int(controls.checked(FvLock)) : -1;
    std::optional<int32_t> x, y;
    // X and Y share one pass: an empty or unchanged text leaves its optional unset, so when
    // several are edited they keep their own positions unless a coordinate is typed.
    for (const auto& [id, shown, datum, message, out] :
         {std::tuple{FvX, &shownX_, h.datumX, 57483, &x}, std::tuple{FvY, &shownY_, h.datumY, 57484, &y}}) {
        const std::string text = trimmed(controls.text(id));
        if (text.empty() || text == *shown)
            continue;
        *out = coordinateOf(text, datum);
        if (!*out)
            return refuse(dialogText(message));
    }
    std::optional<int16_t> group;
    if (std::string why; !groupOf(controls.text(FvGroup), group, why))
        return refuse(why);

    // The net: kept when left empty for several, or as shown; otherwise one the design has.
    const std::string netText = trimmed(controls.text(FvNet));
    int net = -1; // -1: each keeps its own
    // A blank net is accepted just when editing several, where it means that they keep their nets.
    if (netText == "-" || (netText.empty() && (single() || adding_)))
        return refuse(testPoints ? "Test points must be attached to a net" : "Free vias must be attached to a net");
    if (!netText.empty() && netText != shownNet_) {
        // A name not found as typed is tried in upper case, so "gnd" can reach a net called GND.
        net = NetFind(netText.c_str());
        if (net <= 0)
            net = NetFind(upperCased(netText).c_str());
        if (net <= 0 || net > h.netCount)
            return refuse("Cannot find net \"" + netText + "\"");
    } else if (adding_ && !netText.empty()) {
        net = NetFind(netText.c_str()); // a proposed net is still to be joined
    }

    AltPush();
    const auto fail = [&](const std::string& text) {
        AltPop(0);
        if (!text.empty())
            host().information(text);
        return false;
    };
    for (const Held& c : held_) {
        std::vector<uint8_t> rec = heldRecord(c.id);
        uint8_t* r = rec.data();
        if (c.isNew && footprint > 0 && getField(r, CompRec::footprint) <= 0 && viaOfFootprint(footprint) > 0) {
            // A free via being added becomes one of the kind, named as the kind's are, before
            // its pin joins the net.
            becomeVia(r, c.id, footprint, testPoints);
            AltPut(DbKind::Comp, c.id, 0, r);
        }
        // Read after becomeVia has been put into the working set, so the pin is looked up on the
        // component with its new footprint.
        const int old = pinHeldNet(c.id, 1);
        if (net > 0 && net != old) {
            // The pin leaves its old net before joining the new one. If it can't be removed, the
            // whole level is dropped, including components already handled in this loop.
            if (old > 0 && !NetRemovePin(c.id, 1, old, 1, 1))
                return fail("");
            NetConnectPin(c.id, 1, net);
            // The net calls work on the held component, not on this local copy. Without reading it
            // again, the AltPut below would put back the record as it was before them.
            rec = heldRecord(c.id);
            r = rec.data();
        }
        if (x)
            setField(r, CompRec::x, *x);
        if (y)
            setField(r, CompRec::y, *y);
        if (group)
            setField(r, CompRec::group, *group);
        if (lock >= 0) {
            const uint16_t s = getField(r, CompRec::state);
            setField(r, CompRec::state, lock ? uint16_t(s | CompStateLocked) : uint16_t(s & ~CompStateLocked));
        }
        // A via footprint is simply set in the record. Any other goes through
        // CompReplaceFootprint, after AltPut, so that the replacement starts from the new
        // position, group and lock.
        const bool viaFootprint = viaOfFootprint(footprint) > 0;
        if (footprint > 0 && footprintChanged && viaFootprint)
            setField(r, CompRec::footprint, int16_t(footprint)); // another via padstack of the same kind
        AltPut(DbKind::Comp, c.id, 0, r);
        if (footprint > 0 && footprintChanged && !viaFootprint && !CompReplaceFootprint(c.id, footprint))
            return fail("");
    }
    // Asked after the loop because the test reads the held nets, which now include the changes.
    // Answering no drops them all and returns to the dialog.
    if (const int via = viaOfFootprint(footprint); via > 0 && !FrViaViaValidForNets(via, kind_) &&
                                                   !host().askYesNo(testPoints
                                                                        ? "One or more test points are invalid or undefined.  Continue?"
                                                                        : "One or more free vias are invalid or undefined.  Continue?"))
        return fail("");
    RepairAltCompConns();
    AltPop(1);
    // The browser's level was opened before this edit's, so it lies beneath and is closed second.
    if (picked_ && footprintPick().mode == 1)
        AltPop(1);
    picked_ = 0;
    if (!testPoints)
        if (const int via = viaOfFootprint(footprint); via > 0)
            defaultFreeVia = via;
    return true;
}

int FrViaDialogRun(LayoutDialogHost& host) {
    if (!designOpen() || heldComponents().empty() || (FrViaDialogKind() == 0 && !holdsOnlyFreeViasOrTestPoints()))
        return ResultCancel;
    CAddFreeViaOrTestPointDlg dialog(host);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs
