/*
 * Sets up the matrix of free vias: its via, net, group, pitches, spacing and tolerance. The dialog
 * starts from the stored preferences, and falls back to defaults when the stored via or net is not
 * found in the open design. On OK the fields are checked in a fixed order on a copy of the matrix,
 * and the copy replaces the shared matrix after the last check. The same values then go to the
 * preferences and the ini file, with lengths in inches and the via and net by name.
 */
#include "pcb/dialogs/via_matrix.h"
#include "pcb/dialogs/free_via_dialog.h"

#include "field_text.h"
#include "held_parts.h"

#include "pcb/autoroute/via_array.h"
#include "pcb/colour_rules.h"
#include "pcb/commands.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

DbRec header() {
    DbRec h{};
    DbGet(&h);
    return h;
}

// Rounds a length that is not negative to the nearest base unit, with an exact half going down. At
// 0.0001 inch per unit, 0.1 inch gives 1000.4999 and so 1000.
int32_t toBase(double inches) {
    return int32_t(std::trunc(inches / header().inchesPerBase + 0.4999));
}

// The via padstack a free-via footprint places; 0 when it places none.
int viaOfFootprint(int footprint) {
    // The buffer has room for the full record because the pads are read too. The first pad
    // decides, and further pads are not looked at.
    std::vector<uint8_t> s(size_t{SymRec::bufferSize});
    SymGet(footprint, s.data());
    if (getField(s.data(), SymRec::padCount) < 1)
        return 0;
    return getField(element(s.data(), SymRec::pads, 0), SymPad::padstack);
}

constexpr int lengthFields[] = {VmXPitch, VmYPitch, VmSpacing, VmTolerance};

// The name is in the record's head, so the pads are not loaded.
std::string footprintName(int footprint) {
    uint8_t head[SymRec::storedHeadSize] = {};
    SymGetHeader(footprint, head);
    return NameStr(NameId(getField(head, SymRec::name)));
}

std::string netName(int net) {
    uint8_t r[NetRec::size] = {};
    NetGet(net, r);
    return NameStr(NameId(getField(r, NetRec::name)));
}

} // namespace

// Layers count from 1, and one layer with a definition is enough.
bool padOnSomeLayer(int padstack) {
    const DbRec h = header();
    for (int l = 1; l <= h.layerCount; ++l)
        if (ThruIsDefined(padstack, l))
            return true;
    return false;
}

std::string padstackName(int padstack) {
    uint8_t t[ThruRec::size] = {};
    ThruGet(padstack, t);
    return NameStr(NameId(getField(t, ThruRec::name)));
}

void CSetupFreeViaMatrixDlg::OnInitDialog() {
    Preferences& p = preferences();
    // A zero X pitch is taken to mean that the preferences were never set. All four lengths then
    // get their starting values, in inches, whatever the other three held.
    if (p.FRVIA_X_PITCH == 0) {
        p.FRVIA_X_PITCH = p.FRVIA_Y_PITCH = 0.1;
        p.FRVIA_SPACING = 0.05;
        p.FRVIA_TOLERANCE = 0.005;
    }
    const DbRec h = header();
    DialogControl& vias = controls[VmPadstack];
    // The list is limited to padstacks up to the via padstack count, the same limit that OnOK
    // applies.
    vias.items.clear();
    pcb::padstackKindFilter = 1; // the vias that are not test points
    for (const auto& [name, padstack] : pcb::DlgFillPadstackCombo())
        if (padstack <= h.viaPadstackCount)
            vias.items.push_back(name);
    // The stored via and net when this design has them, else what a new free via is offered.
    const int stored = p.FRVIA_FOOTPRINT.empty() ? 0 : SymFind(p.FRVIA_FOOTPRINT.c_str());
    const int shownFootprint = stored > 0 ? stored : FrViaDefaultFootprint(FreeViaKind);
    vias.text = shownFootprint > 0 ? footprintName(shownFootprint) : "";
    DialogControl& nets = controls[VmNet];
    nets.items.clear();
    for (int n = 1; n <= h.netCount; ++n)
        nets.items.push_back(netName(n));
    const int storedNet = p.FRVIA_NET.empty() ? 0 : NetFind(p.FRVIA_NET.c_str());
    // A net whose name is empty counts as missing, and the default net is offered.
    const int shownNet = storedNet > 0 && !netName(storedNet).empty() ? storedNet : FrViaDefaultNet(FreeViaKind);
    nets.text = shownNet > 0 ? netName(shownNet) : "";
    controls.setText(VmGroup, std::to_string(p.FRVIA_GROUP));
    // Keeps the exact lengths in base units beside the shown texts, so that a field left alone is
    // not rounded through its text.
    lengths_ = {{VmXPitch, toBase(p.FRVIA_X_PITCH)},
                {VmYPitch, toBase(p.FRVIA_Y_PITCH)},
                {VmSpacing, toBase(p.FRVIA_SPACING)},
                {VmTolerance, toBase(p.FRVIA_TOLERANCE)}};
    for (const int id : lengthFields) {
        controls.setText(id, lengthText(lengths_[id]));
        shownLengths_[id] = controls.text(id);
    }
    controls.check(VmLock, p.FRVIA_LOCK != 0);
    controls.check(VmPeriphery, p.FRVIA_PERIPHERY_ONLY != 0);
}

void CSetupFreeViaMatrixDlg::OnCommand(int id) {
    if (id != VmPeriphery)
        return;
    // Switching the periphery box replaces both pitches, even typed ones, by 0.01 inch when ticked
    // and 0.1 inch when not. The exact and shown lengths are updated with them, so OnOK takes the
    // new pitch as untouched.
    const int32_t pitch = toBase(controls.checked(VmPeriphery) ? 0.01 : 0.1);
    for (const int field : {VmXPitch, VmYPitch}) {
        lengths_[field] = pitch;
        controls.setText(field, lengthText(pitch));
        shownLengths_[field] = controls.text(field);
    }
}

bool CSetupFreeViaMatrixDlg::OnOK() {
    const DbRec h = header();
    auto refuse = [this](const std::string& text) {
        host().information(text);
        return false;
    };
    // Everything is checked on a copy; the matrix changes only when every field passed.
    FreeViaMatrix m = freeViaMatrix();

    // 1. The via.
    const std::string via = trimmed(controls.text(VmPadstack));
    if (via.empty())
        return refuse("A padstack name must be specified.");
    // The name is tried as typed and then in upper case, so "via1" also finds "VIA1".
    int32_t footprint = SymFind(via.c_str());
    if (footprint <= 0)
        footprint = SymFind(upperCased(via).c_str());
    // A text that starts with "-" gets the request to select a via, without being quoted as a
    // name.
    if (footprint <= 0)
        return refuse(via[0] == '-' ? std::string("Please select a valid free via padstack.")
                                    : "Cannot find padstack '" + via + "'.");
    std::vector<uint8_t> s(size_t{SymRec::bufferSize});
    SymGet(footprint, s.data());
    if (!(getField(s.data(), SymRec::flags) & SymFlagFreeVia))
        return refuse("Please select a free via padstack.");
    // Gives 0 for a footprint without pads, which the range test below refuses.
    const int padstack = viaOfFootprint(footprint);
    if (padstack < 1 || padstack > h.viaPadstackCount)
        return refuse("Please select a via padstack.");
    if (!padOnSomeLayer(padstack))
        return refuse("Please select a via padstack that is defined on at least one layer.");
    m.footprint = int16_t(footprint);

    // 2. The net.
    const std::string netText = trimmed(controls.text(VmNet));
    // A lone "-" counts as no net.
    if (netText.empty() || netText == "-")
        return refuse("A net name must be specified.");
    int32_t net = NetFind(netText.c_str());
    if (net <= 0)
        net = NetFind(upperCased(netText).c_str());
    if (net <= 0)
        return refuse("Cannot find net \"" + netText + "\"");
    m.net = int16_t(net);

    // 3. and 4. The group and the switches.
    const std::string groupText = trimmed(controls.text(VmGroup));
    // An empty box keeps the group the matrix already has and does not set it to 0.
    if (!groupText.empty()) {
        int group = 0;
        if (!wholeNumber(groupText, group) || group < 0 || group > 100)
            return refuse("The group number must be a whole number from 0 to 100.");
        m.group = int16_t(group);
    }
    m.lock = controls.checked(VmLock) ? 1 : 0;
    m.peripheryOnly = controls.checked(VmPeriphery) ? 1 : 0;

    // 5. to 7. The lengths; a field left as shown keeps its exact length.
    auto length = [&](int id, int32_t& out, const char* what) {
        const std::string text = trimmed(controls.text(id));
        // An empty box leaves the matrix's present length in place and counts as success.
        if (text.empty())
            return true;
        if (text == shownLengths_[id]) {
            out = lengths_[id];
            return true;
        }
        // INT32_MAX is the sign that the text could not be converted, so it must not be used as a
        // length.
        const int32_t v = UiUnitsToBase(text.c_str(), 1);
        if (v == INT32_MAX)
            return refuse(std::string("Cannot convert ") + what);
        out = v;
        return true;
    };
    const double ipb = h.inchesPerBase;
    for (const auto& [id, field, axis] : {std::tuple{VmXPitch, &m.xPitch, "X"}, {VmYPitch, &m.yPitch, "Y"}}) {
        // Works on a local value, starting from the matrix's present pitch, which is also
        // range-checked when the box is empty.
        int32_t v = *field;
        if (!length(id, v, axis[0] == 'X' ? "X pitch" : "Y pitch"))
            return false;
        // The limits are a little wider than the message says, so that 0.001 or 10 inches is not
        // refused because of rounding to base units.
        if (v * ipb < 0.0009 || v * ipb > 10.001)
            return refuse(std::string(axis) + " pitch must be between 0.001 and 10.0 inches");
        *field = v;
    }
    if (!length(VmSpacing, m.spacing, "spacing"))
        return false;
    if (m.spacing < 0)
        return refuse("Spacing to copper edge cannot be negative");
    if (!length(VmTolerance, m.tolerance, "tolerance"))
        return false;
    // The spacing must be settled before this test. With a spacing of 500 a tolerance of 500
    // passes and 501 is refused.
    if (m.tolerance < 0 || m.tolerance > m.spacing)
        return refuse("Tolerance cannot be greater than spacing");

    // 8. The matrix, the preferences and NimbPCB.ini.
    freeViaMatrix() = m;
    Preferences& p = preferences();
    // Inches do not depend on the design's base unit, so OnInitDialog can convert them back with
    // toBase in a design that uses another one.
    p.FRVIA_X_PITCH = m.xPitch * ipb;
    p.FRVIA_Y_PITCH = m.yPitch * ipb;
    p.FRVIA_TOLERANCE = m.tolerance * ipb;
    p.FRVIA_SPACING = m.spacing * ipb;
    // The name comes from the footprint's record and not from the box, so it is kept as the design
    // writes it. A name can be looked up again in another design, where the number may differ.
    p.FRVIA_FOOTPRINT = NameStr(NameId(getField(s.data(), SymRec::name)));
    p.FRVIA_GROUP = m.group;
    uint8_t n[NetRec::size] = {};
    NetGet(m.net, n);
    p.FRVIA_NET = NameStr(NameId(getField(n, NetRec::name)));
    p.FRVIA_LOCK = m.lock;
    p.FRVIA_PERIPHERY_ONLY = m.peripheryOnly;
    // Written from the preferences just set, so the file and the running program hold the same
    // values.
    UWriteProfileKeys("PREFERENCES", {{"FRVIA_X_PITCH", profileDoubleText(p.FRVIA_X_PITCH)},
                                      {"FRVIA_Y_PITCH", profileDoubleText(p.FRVIA_Y_PITCH)},
                                      {"FRVIA_TOLERANCE", profileDoubleText(p.FRVIA_TOLERANCE)},
                                      {"FRVIA_SPACING", profileDoubleText(p.FRVIA_SPACING)},
                                      {"FRVIA_FOOTPRINT", p.FRVIA_FOOTPRINT},
                                      {"FRVIA_GROUP", std::to_string(p.FRVIA_GROUP)},
                                      {"FRVIA_NET", p.FRVIA_NET},
                                      {"FRVIA_LOCK", std::to_string(p.FRVIA_LOCK)},
                                      {"FRVIA_PERIPHERY_ONLY", std::to_string(p.FRVIA_PERIPHERY_ONLY)}});
    return true;
}

// The dialog reads vias and nets from the design, so without an open one the result is a cancel.
int RunFreeViaMatrix(LayoutDialogHost& host) {
    if (!designOpen())
        return ResultCancel;
    CSetupFreeViaMatrixDlg dialog(host);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs
