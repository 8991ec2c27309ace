/*
 * Assigns nets to the board's plane layers and edits the default thermal relief sizes. An
 * assignment is an attribute keyed by net and layer whose number is not zero; commands write it
 * straight into an edit level that OK installs and Cancel discards. The net list and the plane
 * list are index-parallel to the controls that show them, so a selection is turned into a net or
 * layer through nets_ and planes_. After each command the selected plane's row and the buttons are
 * worked out again from the stored attributes.
 */
#include "pcb/settings/plane_connections.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/settings_pages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

namespace pcb::settings {

using namespace boarddb;
using dialogs::LayoutDialogHost;

namespace {

constexpr uint8_t kMarkedByPlanePage = 6;

std::string nameOf(NameId id) {
    const char* n = NameStr(id);
    // An id without a string gives an empty name, since a std::string must not be built from a
    // null pointer.
    return n ? n : "";
}
std::string netName(int32_t net) { return nameOf(NameId(getField(NetGetPtr(net), NetRec::name))); }
std::string layerName(int32_t layer) {
    std::array<uint8_t, LevRec::size> lev{};
    LevGet(layer, lev.data());
    return nameOf(NameId(getField(lev.data(), LevRec::name)));
}

std::array<uint8_t, AttrRec::size> planeAttr(int32_t net, int32_t layer) {
    std::array<uint8_t, AttrRec::size> a{};
    AltGetAttr(AttrKeyNetLayer12, DbKind::Net, net, layer, a.data());
    // A missing attribute comes back empty; its keys are the ones asked for.
    setField(a.data(), AttrRec::key, AttrKeyNetLayer12);
    // setAssignment stores this same buffer, so without the keys a first assignment would not be
    // tied to its net and layer.
    setField(a.data(), AttrRec::majorKind, uint8_t(DbKind::Net));
    setField(a.data(), AttrRec::majorId, int16_t(net));
    setField(a.data(), AttrRec::minorId, int16_t(layer));
    return a;
}

bool assigned(int32_t net, int32_t layer) { return getField(planeAttr(net, layer).data(), AttrRec::number) != 0; }

// The order is that of the header's defaultDims, from which OnInitDialog fills these fields by
// index.
const int thermalEdits[] = {PcSmallAnnular, PcSmallIsolation, PcSmallSpoke, PcLargeAnnular, PcLargeIsolation, PcLargeSpoke};

} // namespace

// Column 0 is the layer name and any other column the list of nets. A row outside the table throws
// instead of reading past it.
std::string PlaneTable::cell(int row, int column) const {
    const auto& r = rows.at(size_t(row));
    return column == 0 ? r.first : r.second;
}

void CPlaneConnectionsDlg::OnInitDialog() {
    // The plane edit level: the current tool ends and every open level is discarded first.
    if (engine().currentWindow && engine().toolCallback)
        uigraph_initMenu(CmdCancel);
    level_.open(true);

    // The net list has to exist before the rows are refreshed below, because netsOf searches only
    // nets_.
    buildNets();
    DbRec h;
    DbGet(&h);
    planes_.clear();
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        std::array<uint8_t, LevRec::size> lev{};
        LevGet(l, lev.data());
        if (getField(lev.data(), LevRec::flags) & LevFlagPlane)
            planes_.push_back(l);
    }
    fillNets();
    table_.rows.clear();
    auto& choice = controls[PcPlaneChoice];
    choice.items.clear();
    // Rows and choice items are added in the order of planes_, so one index serves all three.
    for (int32_t l : planes_) {
        table_.rows.emplace_back(layerName(l), "");
        choice.items.push_back(layerName(l));
    }
    choice.selected = -1;
    for (size_t r = 0; r < planes_.size(); ++r)
        refreshRow(r);
    controls.setText(PcMinimum, std::to_string(minimum_));
    controls.check(PcFilter, filter_);
    updateButtons();

    for (size_t i = 0; i < 6; ++i)
        controls.setText(thermalEdits[i], BaseToStr(h.defaultDims[i]));
}

// Connections are counted only while the filter is on. A net without connections counts as 0, so a
// minimum of 3 drops it along with nets that have 1 or 2, while a minimum of 0 keeps every net.
void CPlaneConnectionsDlg::buildNets() {
    DbRec h;
    DbGet(&h);
    std::map<int32_t, int> connections;
    if (filter_)
        for (int32_t c = 1; c <= h.connCount; ++c)
            ++connections[getField(ConnGetPtr(c), ConnRec::net)];
    nets_.clear();
    for (int32_t n = 1; n <= h.netCount; ++n)
        if (!filter_ || connections[n] >= minimum_)
            nets_.push_back(n);
}

void CPlaneConnectionsDlg::fillNets() {
    auto& list = controls[PcNets];
    list.items.clear();
    for (int32_t n : nets_)
        list.items.push_back(netName(n));
    // An index kept from the old list could point to a different net, so the selection is cleared;
    // refilter puts it back by net.
    list.selected = -1;
}

// Only nets in the current list are examined. A net hidden by the filter is therefore missing from
// the row text and is not touched by Unassign All.
std::vector<int32_t> CPlaneConnectionsDlg::netsOf(int32_t layer) const {
    std::vector<int32_t> out;
    for (int32_t n : nets_)
        if (assigned(n, layer))
            out.push_back(n);
    return out;
}

void CPlaneConnectionsDlg::refreshRow(size_t row) {
    std::string text;
    for (int32_t n : netsOf(planes_[row]))
        text += (text.empty() ? "" : ", ") + netName(n);
    table_.rows[row].second = text;
}

// Returns 0 for no selection, which cannot be mistaken for a net because net numbers start at 1.
int CPlaneConnectionsDlg::selectedNet() const {
    const int i = controls.has(PcNets) ? controls.at(PcNets).selected : -1;
    return i >= 0 && size_t(i) < nets_.size() ? nets_[size_t(i)] : 0;
}

int CPlaneConnectionsDlg::selectedRow() const {
    const int i = controls.has(PcPlaneChoice) ? controls.at(PcPlaneChoice).selected : -1;
    return i >= 0 && size_t(i) < planes_.size() ? i : -1;
}

void CPlaneConnectionsDlg::updateButtons() {
    const int row = selectedRow();
    if (row < 0) {
        for (int id : {PcAssign, PcUnassign, PcUnassignAll})
            controls.enable(id, false);
        return;
    }
    const std::vector<int32_t> on = netsOf(planes_[size_t(row)]);
    const int net = selectedNet();
    const bool netOn = std::find(on.begin(), on.end(), net) != on.end();
    controls.enable(PcAssign, net != 0 && !netOn);
    // Without a selected net, Unassign is still offered when the plane has exactly one, as there
    // is no doubt which is meant. With a selected net it must be one of the plane's own.
    controls.enable(PcUnassign, net != 0 ? netOn : on.size() == 1);
    controls.enable(PcUnassignAll, !on.empty());
}

void CPlaneConnectionsDlg::setAssignment(int32_t net, int32_t layer, bool on) {
    std::array<uint8_t, AttrRec::size> a = planeAttr(net, layer);
    // Writing the state that is already stored would only add a needless record to the level, so
    // it is skipped.
    if ((getField(a.data(), AttrRec::number) != 0) == on)
        return;
    // Unassigning stores a 0 in the attribute and does not delete it; assigned() reads that the
    // same as a missing attribute.
    setField(a.data(), AttrRec::number, on ? 1 : 0);
    setField(a.data(), AttrRec::minorKind, kMarkedByPlanePage);
    AltPut(DbKind::Attr, AltGetMax() + 2, 0, a.data());
}

void CPlaneConnectionsDlg::refilter() {
    filter_ = controls.checked(PcFilter);
    // Text that does not start with a number reads as 0, and negative values are raised to 0.
    minimum_ = std::max(0, std::atoi(controls.text(PcMinimum).c_str()));
    // The net itself is remembered, not its index, and it must be read before buildNets replaces
    // nets_. If the filter has removed it, nothing is selected afterwards.
    const int keep = selectedNet();
    buildNets();
    fillNets();
    const auto it = std::find(nets_.begin(), nets_.end(), keep);
    controls[PcNets].selected = it == nets_.end() ? -1 : int(it - nets_.begin());
}

void CPlaneConnectionsDlg::OnEditChange(int id) {
    if (id != PcMinimum)
        return;
    // The count is kept whatever the filter; the list changes only while the filter is on.
    if (controls.checked(PcFilter))
        refilter();
    else
        minimum_ = std::max(0, std::atoi(controls.text(PcMinimum).c_str()));
    updateButtons();
    const int row = selectedRow();
    if (row >= 0)
        refreshRow(size_t(row));
}

void CPlaneConnectionsDlg::OnCommand(int id) {
    // The selections may have changed since the buttons were last set.
    updateButtons();
    const int row = selectedRow();
    switch (id) {
    case PcFilter:
    case PcMinimum:
        refilter();
        break;
    case PcAssign:
        if (row >= 0 && selectedNet() != 0 && controls.enabled(PcAssign)) {
            setAssignment(selectedNet(), planes_[size_t(row)], true);
            changed_ = true;
        }
        break;
    case PcUnassign:
        if (row >= 0 && controls.enabled(PcUnassign)) {
            const std::vector<int32_t> on = netsOf(planes_[size_t(row)]);
            // Mirrors the rule that enabled the button: with only net 7 on the plane, 7 is removed
            // even if no net is selected; with several, the selected one is.
            setAssignment(on.size() == 1 ? on.front() : selectedNet(), planes_[size_t(row)], false);
            changed_ = true;
        }
        break;
    case PcUnassignAll:
        if (row >= 0) {
            // netsOf returns its own list, so clearing assignments inside the loop does not
            // disturb the iteration.
            for (int32_t n : netsOf(planes_[size_t(row)]))
                setAssignment(n, planes_[size_t(row)], false);
            changed_ = true;
        }
        break;
    default:
        break;
    }
    if (row >= 0)
        refreshRow(size_t(row));
    updateButtons();
}

// Hands the six texts to the thermal relief page's own apply routine; any result other than 1
// counts as a refusal and keeps the dialog open.
bool CPlaneConnectionsDlg::applyThermal() {
    SettingsPage page;
    for (int id : thermalEdits)
        page.text[id] = controls.text(id);
    return ThermalReliefPageApply(page, PageApply) == 1;
}

bool CPlaneConnectionsDlg::OnOK() {
    // The thermal values are checked first, so that a refusal keeps the assignments' level open
    // and a second OK or a Cancel still finds it.
    if (!applyThermal())
        return false;
    pcb::host().notifyPanes(30050);
    level_.install();
    // Comes after the install, so that the redraw it asks for finds the new assignments in place.
    pcb::host().invalidateView();
    return true;
}

bool CPlaneConnectionsDlg::OnCancel() {
    level_.discard();
    // The assignments went with the level, so the dialog must no longer count them as a change.
    changed_ = false;
    return true;
}

int RunPlaneConnections(LayoutDialogHost& host, bool* changed) {
    // Cleared before the first return, so a caller who passes a pointer finds it set on every
    // path. It becomes true only after OK; thermal values alone do not set the dialog's changed_
    // flag.
    if (changed)
        *changed = false;
    // The dialog edits the open design; without one there is nothing to set up.
    if (!designOpen())
        return dialogs::ResultCancel;
    CPlaneConnectionsDlg dialog(host);
    const int answer = host.runModal(dialog);
    if (changed)
        *changed = answer == dialogs::ResultOk && dialog.assignmentsChanged();
    return answer;
}

} // namespace pcb::settings
