#pragma once
// The wizard's pages: their fields, the rules that tie them to the design data, and what each
// control does. A page reaches the design data through its wizard; while it fills its own
// fields (busy) its controls change nothing.

#include "boardwizard/previews.h"
#include "controls/float_edit.h"
#include "controls/float_spin.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace boardwizard {

class CBoardWizardDlg;

class CBaseWizardPage {
public:
    virtual ~CBaseWizardPage() = default;
    virtual int InitPage() { return 1; }
    virtual void OnClosePage() {}
    virtual void OnEnterPage() {}
    virtual void OnLeavePage() {}
    virtual bool CanGoBack() { return true; }
    virtual bool CanGoNext() { return true; }
    CBoardWizardDlg* wizard = nullptr;
    bool busy = false;
};

// Marks a page busy while it fills its own controls.
class PageBusy {
public:
    explicit PageBusy(CBaseWizardPage& page) : page_(page), was_(page.busy) { page.busy = true; }
    ~PageBusy() { page_.busy = was_; }
    PageBusy(const PageBusy&) = delete;
    PageBusy& operator=(const PageBusy&) = delete;

private:
    CBaseWizardPage& page_;
    bool was_;
};

class CWelcomeWzdPage : public CBaseWizardPage {
public:
    static const char* disclaimer();
    static constexpr const char* acceptText = "I have read and accepted the messages above";
    bool accepted = false;
    void OnEnterPage() override;
    void OnAccept(bool on);
};

// A choice of a combo: its text and item data.
struct ComboItem {
    std::string text;
    int32_t data = 0;
};

// One row of the tooling-hole grid.
struct HoleRow {
    int hole = 0;
    bool enabled = true;
    std::string location, x, y, diameter;
    std::vector<std::string> diameters; // the drop-down's options
};

class CFormFactorWzdPage : public CBaseWizardPage {
public:
    int InitPage() override;
    void OnEnterPage() override;
    // The controls.
    void OnFormFactor(int type); // 0 wizard, 1 DXF, 2 drawn later
    void OnDxfPathChange(const std::string& path);
    void OnBrowse();
    void OnUnits(int32_t itemData);
    void OnPrecision(int32_t itemData);
    void OnOrigin(int32_t itemData);
    // The X (or Y) field lost the focus.
    void OnSizeLeave(bool x);
    void OnLimitsLink();
    // A cell of the hole grid changed (column 0 enabled "1"/"0", 2 X, 3 Y, 4 diameter).
    void OnGridChanged(int row, int column, const std::string& text);

    // What the page shows.
    int formFactorType = 0;
    std::string dxfPath;
    bool dxfEnabled = false, wizardEnabled = true;
    std::string technologyText, areaText, limitNote;
    static const std::vector<ComboItem>& unitItems();
    static const std::vector<ComboItem>& precisionItems();
    static const std::vector<ComboItem>& originItems();
    int32_t unitsSelection = 0, precisionSelection = 2, originSelection = 0;
    controls::CFloatEdit xField, yField;
    controls::CFloatSpin xSpin, ySpin;
    std::array<HoleRow, 4> holeRows;
    static const std::array<const char*, 5>& gridColumns();

private:
    void enableControls();
    void refreshNumbers();
    void refreshGrid();
    void refreshTechnology();
    void refreshArea();
    double lastX_ = 0, lastY_ = 0;
    bool leaving_ = false;
};

class CPCBTechnologyWzdPage : public CBaseWizardPage {
public:
    int InitPage() override;
    void OnEnterPage() override;
    void OnStandard();
    void OnFullFeature();
    void OnStandardCombo(int32_t itemData);
    void OnLayers();
    void OnSpacing(int32_t itemData);
    void OnWidth(int32_t itemData);
    void OnDetails();
    void OnViewStandardSpecs();
    void OnViewFullFeatureSpecs();

    bool standardChecked = true;
    static const std::vector<ComboItem>& standardItems();
    int32_t standardSelection = 1;
    bool standardEnabled = true, fullFeatureEnabled = false;
    static const std::array<const char*, 4>& comparisonColumns();
    std::vector<std::array<std::string, 4>> comparison;
    std::string manufacturer, layerCount;
    std::vector<ComboItem> spacingItems, widthItems;
    int32_t spacingSelection = 0, widthSelection = 0;
    BoardPresetPreview preview;

private:
    void enableControls();
    void refreshComparison();
    void refreshRuleCombos();
    void refreshLayerCount();
};

} // namespace boardwizard
