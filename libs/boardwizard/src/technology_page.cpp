// The welcome page and the technology page: standard or full-feature technology, the
// comparison of the standard presets, the full-feature trace rules and the stackup.
#include "boardwizard/design_data.h"
#include "boardwizard/technology.h"
#include "boardwizard/wizard.h"
#include "boardwizard/wizard_host.h"
#include "boardwizard/wizard_pages.h"

#include "boarddb/database.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"

#include <nimbconfig/nimb_config.h>

#include <algorithm>

namespace boardwizard {

const char* CWelcomeWzdPage::disclaimer() {
    return "The user assumes all liabilities for setting parameters that may be incompatible\r\nwith your "
           "manufacturer. NimbPCB and NimbCapture libraries are provided for your\r\nconvenience. Vantrelle "
           "doesn't guarantee the accuracty of library parts for\r\nmanufacturing.";
}

void CWelcomeWzdPage::OnEnterPage() {
    wizard->buttons().nextEnabled = accepted;
}

void CWelcomeWzdPage::OnAccept(bool on) {
    accepted = on;
    wizard->buttons().nextEnabled = accepted;
    wizard->host().redraw();
}

const std::vector<ComboItem>& CPCBTechnologyWzdPage::standardItems() {
    static const std::vector<ComboItem> items{
        {"2 Layer Standard PCB", 1}, {"4 Layer Standard PCB", 2}, {"6 Layer Standard PCB", 3}};
    return items;
}

const std::array<const char*, 4>& CPCBTechnologyWzdPage::comparisonColumns() {
    static const std::array<const char*, 4> columns{"Property", "2 Layer PCB", "4 Layer PCB", "6 Layer PCB"};
    return columns;
}

int CPCBTechnologyWzdPage::InitPage() {
    manufacturer.clear();
    if (nimbconfig::INimbConfig* ff = TechnologyPreset(FullFeature))
        ff->GetString("Manufacturing Service", manufacturer);
    refreshLayerCount();
    return 1;
}

void CPCBTechnologyWzdPage::OnEnterPage() {
    const PageBusy busyNow(*this);
    CPCBDesignData& d = wizard->data();
    standardChecked = d.technology != FullFeature;
    standardSelection = d.standardTechnology;
    enableControls();
    refreshComparison();
    refreshRuleCombos();
}

void CPCBTechnologyWzdPage::enableControls() {
    standardEnabled = standardChecked;
    fullFeatureEnabled = !standardChecked;
    preview.RebuildBoardPreview(wizard->data());
    wizard->host().redraw();
}

void CPCBTechnologyWzdPage::OnStandard() {
    if (busy)
        return;
    CPCBDesignData& d = wizard->data();
    d.technology = d.standardTechnology;
    standardChecked = true;
    enableControls();
}

void CPCBTechnologyWzdPage::OnFullFeature() {
    if (busy)
        return;
    wizard->data().technology = FullFeature;
    standardChecked = false;
    enableControls();
}

void CPCBTechnologyWzdPage::OnStandardCombo(int32_t itemData) {
    if (busy || itemData < Standard2Layer || itemData > FullFeature)
        return;
    CPCBDesignData& d = wizard->data();
    d.technology = itemData;
    if (itemData != FullFeature)
        d.standardTechnology = itemData;
    standardSelection = d.standardTechnology;
    standardChecked = d.technology != FullFeature;
    enableControls();
}

void CPCBTechnologyWzdPage::OnLayers() {
    CPCBDesignData& d = wizard->data();
    if (d.SelectDatabase())
        wizard->host().runStackupEditor();
    d.RestoreDatabase();
    refreshLayerCount();
    preview.RebuildBoardPreview(d);
    wizard->host().redraw();
}

void CPCBTechnologyWzdPage::OnSpacing(int32_t itemData) {
    if (!busy)
        wizard->data().ffMinTraceSpacing = spacingSelection = itemData;
}

void CPCBTechnologyWzdPage::OnWidth(int32_t itemData) {
    if (!busy)
        wizard->data().ffMinTraceWidth = widthSelection = itemData;
}

void CPCBTechnologyWzdPage::OnDetails() {
    wizard->host().themedMessage(
        "Minimum Width and Spacings",
        "The minimum trace width and spacing become the new board's default trace width and the\nclearances "
        "of "
        "every layer. The manufacturer cannot make traces or gaps narrower than its minimum.");
}

void CPCBTechnologyWzdPage::OnViewStandardSpecs() {
    CTechSpecsDlg dialog = standardSpecs(wizard->data());
    wizard->host().runTechnologySheet(dialog);
}

void CPCBTechnologyWzdPage::OnViewFullFeatureSpecs() {
    CTechSpecsDlg dialog = fullFeatureSpecs(wizard->data());
    wizard->host().runTechnologySheet(dialog);
}

void CPCBTechnologyWzdPage::refreshComparison() {
    comparison.clear();
    const CPCBDesignData& d = wizard->data();
    nimbconfig::INimbConfig* presets[] = {TechnologyPreset(Standard2Layer), TechnologyPreset(Standard4Layer),
                                          TechnologyPreset(Standard6Layer)};
    if (!presets[0] || !presets[1] || !presets[2])
        return;
    const std::pair<const char*, bool> rows[] = {
        {"Copper Layer Count", false}, {"Min Trace Width", true},
        {"Min Trace Spacing", true},   {"Min Hole Size", true},
        {"Solder Mask Top", false},    {"Solder Mask Bottom", false},
        {"Silkscreen Top", false},     {"Silkscreen Bottom", false},
        {"Via Technology", false},     {"Internal Slots and Cut Outs Allowed", false}};
    for (const auto& [property, number] : rows)
        comparison.push_back({property, presetValue(d, presets[0], property, number),
                              presetValue(d, presets[1], property, number),
                              presetValue(d, presets[2], property, number)});
}

void CPCBTechnologyWzdPage::refreshRuleCombos() {
    CPCBDesignData& d = wizard->data();
    nimbconfig::INimbConfig* ff = TechnologyPreset(FullFeature);
    if (!ff)
        return;
    double spacing = 0, width = 0;
    ff->GetDouble("Min Trace Spacing", &spacing);
    ff->GetDouble("Min Trace Width", &width);
    const int32_t minSpacing = presetToBase(*ff, *d.unitSet, spacing),
                  minWidth = presetToBase(*ff, *d.unitSet, width);
    const auto item = [&d](int32_t v) { return ComboItem{d.FormatValue(d.toDisplay(v), true), v}; };
    const auto fill = [&](std::vector<ComboItem>& items, int32_t minimum, int32_t& current,
                          int32_t& selection) {
        items.clear();
        for (int32_t w : d.unitSet->widths)
            if (w >= minimum)
                items.push_back(item(w));
        if (std::find(d.unitSet->widths.begin(), d.unitSet->widths.end(), minimum) == d.unitSet->widths.end())
            items.insert(items.begin(), item(minimum));
        if (std::none_of(items.begin(), items.end(), [&](const ComboItem& i) { return i.data == current; }))
            items.insert(items.begin(), item(current));
        selection = current;
    };
    fill(spacingItems, minSpacing, d.ffMinTraceSpacing, spacingSelection);
    fill(widthItems, minWidth, d.ffMinTraceWidth, widthSelection);
}

void CPCBTechnologyWzdPage::refreshLayerCount() {
    CPCBDesignData& d = wizard->data();
    int count = 0;
    if (d.SelectDatabase(FullFeature)) {
        DbRec h;
        DbGet(&h);
        for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
            uint8_t r[boarddb::LevRec::size];
            LevGet(lev, r);
            if (boarddb::getField(r, boarddb::LevRec::flags) &
                (boarddb::LevFlagRouting | boarddb::LevFlagPlane))
                ++count;
        }
    }
    d.RestoreDatabase();
    layerCount = std::to_string(count);
}

} // namespace boardwizard
