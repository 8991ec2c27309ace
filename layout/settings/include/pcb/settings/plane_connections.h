#pragma once
// The "Plane Connections" dialog: page "Plane Nets" assigns nets to the plane layers (an
// attribute per net and layer, kept in an edit level that OK installs and Cancel discards), page
// "Thermal Relief" sets the small and large thermal-relief sizes of the design header.

#include "pcb/dialogs/layout_dialog.h"
#include "pcb/settings/edit_level.h"

#include <cstdint>
#include <vector>

namespace pcb::settings {

enum PlaneControl {
    PcNets = 2634, PcPlanes = 2635, PcFilter = 2638, PcMinimum = 2640, PcAssign = 2641, PcUnassign = 2642,
    PcUnassignAll = 2643,
    // The plane layer whose row is selected (the list view's selection, as a drop list).
    PcPlaneChoice = 2644,
    PcSmallAnnular = 2036, PcSmallIsolation = 2037, PcSmallSpoke = 2038, PcLargeAnnular = 2039,
    PcLargeIsolation = 2040, PcLargeSpoke = 2041,
};
inline constexpr int PlaneConnectionsTemplate = 941;
// Commands the shell runs after OK when assignments changed: repour everything, then minimise
// the connections.
inline constexpr int CmdRegenerateAll = 32868, CmdMinimizeConnections = 32886;

// The plane layers' rows: layer name and the names of its assigned nets.
class PlaneTable : public dialogs::TableModel {
public:
    std::vector<std::string> columns() const override { return {"Plane Layer", "Plane Net"}; }
    int rowCount() const override { return int(rows.size()); }
    std::string cell(int row, int column) const override;
    bool editable(int, int) const override { return false; }
    bool edit(const std::vector<int>&, int, const std::string&) override { return false; }
    std::vector<std::pair<std::string, std::string>> rows;
};

class CPlaneConnectionsDlg : public dialogs::LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return PlaneConnectionsTemplate; }
    std::string caption() const override { return "Plane Connections"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    // The filter's count typed into: while the filter is on, the nets with fewer connections
    // leave the list at once.
    void OnEditChange(int id) override;
    bool OnOK() override;
    bool OnCancel() override;
    dialogs::TableModel* table(int id) override { return id == PcPlanes ? &table_ : nullptr; }

    // Whether an OK installed changed assignments (the shell then repours).
    bool assignmentsChanged() const { return changed_; }
    const std::vector<int32_t>& availableNets() const { return nets_; }
    const std::vector<int32_t>& planeLayers() const { return planes_; }
    // The nets of a plane layer among the listed ones.
    std::vector<int32_t> netsOf(int32_t layer) const;

private:
    void buildNets();
    void fillNets();
    // The filter's switch and count read again and the net list rebuilt, keeping the chosen net
    // when it is still listed.
    void refilter();
    void refreshRow(size_t row);
    void updateButtons();
    void setAssignment(int32_t net, int32_t layer, bool on);
    int selectedNet() const;
    int selectedRow() const;
    bool applyThermal();

    std::vector<int32_t> nets_, planes_;
    PlaneTable table_;
    bool filter_ = false;
    int minimum_ = 0;
    bool changed_ = false;
    EditLevel level_;
};

// Runs the dialog; ResultOk when it closed with OK. `changed` tells whether plane assignments
// changed (the caller then regenerates the pours).
int RunPlaneConnections(dialogs::LayoutDialogHost& host, bool* changed = nullptr);

} // namespace pcb::settings
