#pragma once
// The "Design Rules" sheet: the per-layer clearances ("Global Spacing"), the default parameters
// of new nets ("Net and Layer Rules") and the switches of the batch rule check ("Design Rule
// Checking"). Layer and net edits go into a private edit level of the database that OK installs
// and Cancel discards; the default net parameters go to the design header and the switches to
// the engine's preferences and NimbPCB.ini when OK passes.

#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb::dialogs {

// The clearance table: one row per layer (but those with flag 0x0004), six clearances each.
class SpacingTable : public TableModel {
public:
    explicit SpacingTable(LayoutDialogHost& host) : host_(host) {}
    void fill();
    std::vector<std::string> columns() const override;
    int rowCount() const override { return int(layers_.size()); }
    std::string cell(int row, int column) const override;
    bool editable(int, int column) const override { return column >= 1 && column <= 6; }
    bool edit(const std::vector<int>& rows, int column, const std::string& text) override;
    bool numericColumn(int column) const override { return column >= 1; }
    int layerOf(int row) const { return layers_.at(size_t(row)); }

private:
    LayoutDialogHost& host_;
    std::vector<int> layers_;
};

// The net table: one row per net; name, colour, the three widths, the permissions, weight,
// reconnection rule, allowed via and net group (0 to 100). The name is shown, not edited here (a rename must
// reach back annotation).
class NetTable : public TableModel {
public:
    explicit NetTable(LayoutDialogHost& host) : host_(host) {}
    void fill();
    std::vector<std::string> columns() const override;
    int rowCount() const override { return int(nets_.size()); }
    std::string cell(int row, int column) const override;
    bool editable(int, int column) const override { return column >= 1 && column <= 13; }
    // Widths are checked per row against that row's other widths (message 57545): a refused
    // minimum keeps the old one, a use width is clamped, a maximum below the use width becomes it.
    bool edit(const std::vector<int>& rows, int column, const std::string& text) override;
    // The colour as a swatch, the permissions as boxes, the rule and the via as lists.
    CellLook look(int row, int column) const override;
    bool numericColumn(int column) const override;
    int netOf(int row) const { return nets_.at(size_t(row)); }

private:
    LayoutDialogHost& host_;
    std::vector<int> nets_;
};

// A grid of the nets (rows) by layers (columns after the net's name); edits go into the
// sheet's level.
class NetLayerTable : public TableModel {
public:
    explicit NetLayerTable(LayoutDialogHost& host) : host_(host) {}
    int rowCount() const override { return int(nets_.size()); }
    bool editable(int, int column) const override { return column >= 1; }

protected:
    // Every net; the layers given.
    void fillWith(std::vector<int> layers);
    LayoutDialogHost& host_;
    std::vector<int> nets_, layers_;
};

// The layers each net may be routed on ("Yes"/"No" per net and layer): the routing layers (the
// net's layer mask), then the plane layers (a key-12 attribute of the net on the layer).
class RoutingLayerTable : public NetLayerTable {
public:
    using NetLayerTable::NetLayerTable;
    void fill();
    std::vector<std::string> columns() const override;
    std::string cell(int row, int column) const override;
    bool edit(const std::vector<int>& rows, int column, const std::string& text) override;
    CellLook look(int row, int column) const override;
};

// Width and spacing overrides of each net per routing layer (a width and a spacing column per
// layer; empty for none). A width equal to the net's use width, or empty, takes the override
// away; one outside the net's bounds asks whether to widen them (57523, 57524) and is clamped
// when not. A spacing equal to the layer's trace clearance, or empty, takes its override away.
class LayerWidthTable : public NetLayerTable {
public:
    using NetLayerTable::NetLayerTable;
    void fill();
    std::vector<std::string> columns() const override;
    std::string cell(int row, int column) const override;
    bool edit(const std::vector<int>& rows, int column, const std::string& text) override;
};

// Control ids of the sheet.
enum DesignRulesControl {
    DrSpacingTable = 2312, DrNetTable = 2325, DrRoutingLayers = 2323, DrLayerWidths = 2324,
    DrDefColour = 2609, DrWeight = 2733, DrReconnect = 2737,
    DrMinWidth = 2732, DrUseWidth = 2731, DrMaxWidth = 2730,
    DrAllowRouting = 2734, DrShare = 2735, DrAllowRetry = 2736, DrAllowShove = 2738, DrTestpoint = 2739,
    DrPlaceCheck = 2093, DrSpacingCheck = 2094, DrNetRules = 2095, DrContinuity = 2096, DrViaSpacing = 2097,
    DrOffGridVias = 2098, DrPadEntry = 2099, DrSmdPlanes = 2100, DrTestPoints = 2101, DrPourSpacing = 2102,
    DrDetailShapes = 2105, DrWindowOnly = 2106, DrPreserveKnownGood = 2107, DrConcealKnownGood = 2108,
    DrSelectAll = 1043, DrClearAll = 1044, DrRunCheck = 2353,
};
inline constexpr int DesignRulesTemplate = 321;

// The seven reconnection rules in the order of the list, with their rule bytes.
struct ReconnectRule {
    const char* text;
    uint8_t rule;
};
const std::vector<ReconnectRule>& reconnectRules();

// Opens the sheet's edit level: every net, its connections and every layer copied into a new
// level (earlier open levels discarded first). False when nothing was copied (no level left).
bool BeginRulesEdit();

class CSetUpDesignRulesDlg : public LayoutDialog {
public:
    explicit CSetUpDesignRulesDlg(LayoutDialogHost& host)
        : LayoutDialog(host), spacing(host), nets(host), routingLayers(host), layerWidths(host) {}
    ~CSetUpDesignRulesDlg() override;
    int templateId() const override { return DesignRulesTemplate; }
    std::string caption() const override { return "Design Rules"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;
    bool OnCancel() override;

    int startPage = 0;          // 0 Global Spacing, 1 Net and Layer Rules, 2 Design Rule Checking
    bool orderingWizard = false; // disables "Run Design Rule Check Now"
    // Runs the board's rule check on the active view (the run button); RunDesignCheck by default.
    std::function<void()> runCheck;
    SpacingTable spacing;
    NetTable nets;
    RoutingLayerTable routingLayers;
    LayerWidthTable layerWidths;
    int firstPage() const override { return startPage; }
    TableModel* table(int id) override {
        switch (id) {
        case DrSpacingTable:
            return &spacing;
        case DrNetTable:
            return &nets;
        case DrRoutingLayers:
            return &routingLayers;
        case DrLayerWidths:
            return &layerWidths;
        default:
            return nullptr;
        }
    }

    // Whether a page changed since the sheet opened, or since the analyzer last ran.
    bool modified() const;

private:
    bool applyDefaultNet();
    void applyCheckSwitches();
    void clearModified();
    bool levelOpen_ = false;
    ControlStore unchanged_;
};

// Asked by the sheet's OK when a page changed: 1 when it ran the design analyzer, and the sheet
// then stays open with its changes (the next OK stores them without asking); 0 goes on to store.
// The program sets it; without one nothing is asked.
void setAnalyzerPrompt(std::function<int()> prompt);

// The board's rule check as the switches set it (Verify Board Design): the old markers cleared,
// the enabled checks run, and the count of errors left said in one message.
void RunDesignCheck();

// Runs the sheet; the views are to be redrawn when it answers ResultOk.
int RunDesignRules(LayoutDialogHost& host, int startPage = 0);

} // namespace pcb::dialogs
