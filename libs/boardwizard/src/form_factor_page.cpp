// The form-factor page: the outline's source, units, precision, origin, the board size and the
// tooling holes.
#include "boardwizard/design_data.h"
#include "boardwizard/technology.h"
#include "boardwizard/wizard.h"
#include "boardwizard/wizard_host.h"
#include "boardwizard/wizard_pages.h"

#include "platform/message_box.h"

#include <nimbconfig/nimb_config.h>

#include <algorithm>
#include <limits>

namespace boardwizard {
namespace {

// Whether the text begins with a number (blanks, a sign, digits or a point and a digit).
bool startsWithNumber(const std::string& text) {
    // A text of blanks alone gives npos, which also fails the size test at the end, so the answer
    // is false. " -.5" passes the blank, the sign and the point and stops on the 5, so it counts;
    // "-" and "." run off the end and do not.
    size_t i = text.find_first_not_of(' ');
    if (i != std::string::npos && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The step of the size spins is in the units shown, not in base units, so it has to be chosen
// again whenever the units change. Values without a case of their own step by 50.
double unitStep(int32_t units) {
    switch (units) {
    case UnitInches:
    case UnitCentimetres:
        return 0.01;
    case UnitMillimetres:
        return 0.1;
    case UnitMicrons:
        return 100;
    default:
        return 50;
    }
}

// The smaller of the preset's largest sides, in display units; nothing without the preset.
std::optional<double> maximumSide(const CPCBDesignData& data, nimbconfig::INimbConfig* preset) {
    double x = 0, y = 0;
    // Both sides must be readable, or there is no limit at all. The lesser is picked while both
    // are still in the preset's own units, so 12 by 16 converts only the 12.
    if (!preset || !preset->GetDouble("Maximum X Dimension", &x) ||
        !preset->GetDouble("Maximum Y Dimension", &y))
        return std::nullopt;
    return data.toDisplay(presetToBase(*preset, *data.unitSet, std::min(x, y)));
}

} // namespace

// The number beside each name is the item data that OnUnits stores as the design's units, so it
// has to stay within the 0 to 4 accepted there.
const std::vector<ComboItem>& CFormFactorWzdPage::unitItems() {
    static const std::vector<ComboItem> items{
        {"Mills", 0}, {"Inches", 1}, {"Centimeters", 2}, {"Millimeters", 3}, {"Microns", 4}};
    return items;
}

const std::vector<ComboItem>& CFormFactorWzdPage::precisionItems() {
    static const std::vector<ComboItem> items{{".0", 0}, {".00", 1}, {".000", 2}, {".0000", 3}};
    return items;
}

const std::vector<ComboItem>& CFormFactorWzdPage::originItems() {
    static const std::vector<ComboItem> items{
        {"Lower Left", 0}, {"Lower Right", 1}, {"Upper Left", 2}, {"Upper Right", 3}};
    return items;
}

// A title's position is the column number OnGridChanged switches on, so the two must be reordered
// together.
const std::array<const char*, 5>& CFormFactorWzdPage::gridColumns() {
    static const std::array<const char*, 5> columns{"Enabled", "Location", "X Pos", "Y Pos", "Hole Diameter"};
    return columns;
}

int CFormFactorWzdPage::InitPage() {
    // Held to the end of the method. Handlers such as OnUnits return at once while the page is
    // busy, so filling the controls is not taken for an edit.
    const PageBusy busyNow(*this);
    CPCBDesignData& d = wizard->data();
    // The copies come before enableControls, which reads the page's own formFactorType and not the
    // design's.
    formFactorType = d.formFactorType;
    dxfPath = d.dxfPath;
    unitsSelection = d.units;
    precisionSelection = d.precision;
    originSelection = d.origin;
    enableControls();
    refreshNumbers();
    refreshTechnology();
    return 1;
}

void CFormFactorWzdPage::OnEnterPage() {
    const PageBusy busyNow(*this);
    refreshTechnology();
    refreshNumbers();
}

// Type 0 enables the wizard's controls and type 1 the DXF ones; type 2 leaves both groups
// disabled.
void CFormFactorWzdPage::enableControls() {
    dxfEnabled = formFactorType == 1;
    wizardEnabled = formFactorType == 0;
}

void CFormFactorWzdPage::OnFormFactor(int type) {
    if (busy)
        return;
    formFactorType = type == 1 || type == 2 ? type : 0;
    wizard->data().formFactorType = formFactorType;
    enableControls();
    wizard->host().redraw();
}

void CFormFactorWzdPage::OnDxfPathChange(const std::string& path) {
    dxfPath = path;
    wizard->data().dxfPath = path;
}

void CFormFactorWzdPage::OnBrowse() {
    const std::string chosen =
        wizard->host().chooseOpenFile("DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*||", dxfPath);
    // An empty answer means no file was chosen, and the path already entered stays.
    if (!chosen.empty())
        OnDxfPathChange(chosen);
}

void CFormFactorWzdPage::OnUnits(int32_t itemData) {
    if (busy)
        return;
    // Stored before the refreshes, which read the units from the design. The board size itself
    // stays in base units and is only converted again for display.
    wizard->data().units = itemData >= 0 && itemData <= 4 ? itemData : UnitInches;
    unitsSelection = wizard->data().units;
    const PageBusy busyNow(*this);
    refreshNumbers();
    refreshTechnology();
    wizard->host().redraw();
}

void CFormFactorWzdPage::OnPrecision(int32_t itemData) {
    if (busy)
        return;
    wizard->data().precision = itemData >= 0 && itemData <= 3 ? itemData : 2;
    precisionSelection = wizard->data().precision;
    const PageBusy busyNow(*this);
    refreshNumbers();
    refreshTechnology();
    wizard->host().redraw();
}

void CFormFactorWzdPage::OnOrigin(int32_t itemData) {
    if (busy)
        return;
    wizard->data().origin = itemData >= 0 && itemData <= 3 ? itemData : 0;
    originSelection = wizard->data().origin;
    refreshGrid();
    wizard->host().redraw();
}

void CFormFactorWzdPage::refreshNumbers() {
    const CPCBDesignData& d = wizard->data();
    const double step = unitStep(d.units);
    // Each tuple pairs a field with its spin, its size in base units and the value to fall back
    // on. That last value is in display units, so it is renewed here too; otherwise a refused edit
    // after a change of units would put back a number in the old ones.
    for (auto [field, spin, base, last] :
         {std::tuple{&xField, &xSpin, d.sizeX, &lastX_}, std::tuple{&yField, &ySpin, d.sizeY, &lastY_}}) {
        field->setFormat(d.DisplayWidth(), d.DisplayDecimals());
        field->setUnits(" " + d.UnitsAbbreviation());
        spin->setBuddyEdit(field);
        // The range is deliberately wide: the real limits are checked in OnSizeLeave, once the
        // whole number has been entered.
        spin->setRange(0, double(std::numeric_limits<float>::max()), step);
        field->setValue(d.toDisplay(base));
        field->refreshText();
        *last = d.toDisplay(base);
    }
    refreshGrid();
    refreshArea();
}

// Takes over a typed side. The leaving_ flag stops a second call while a message box is open, so
// every return after it is set has to clear it.
void CFormFactorWzdPage::OnSizeLeave(bool x) {
    if (leaving_)
        return;
    leaving_ = true;
    controls::CFloatEdit& field = x ? xField : yField;
    double& last = x ? lastX_ : lastY_;
    double v = 0;
    if (!field.getValue(v, true)) {
        leaving_ = false;
        return;
    }
    if (!busy) {
        CPCBDesignData& d = wizard->data();
        // Both checks need the whole board in display units, so the side just typed is joined with
        // the stored value of the other one.
        const double nx = x ? v : d.toDisplay(d.sizeX), ny = x ? d.toDisplay(d.sizeY) : v;
        bool refused = false;
        if (!d.FitsWorkspace(nx, ny)) {
            platform::messageBox({.text = "The board must be larger than one base unit and smaller than the "
                                          "design's workspace on each side.",
                                  .caption = CBoardWizardDlg::caption,
                                  .buttons = platform::MbButtons::Ok,
                                  .icon = platform::MbIcon::Warning});
            refused = true;
        } else if (!d.CheckBoardLimits(nx, ny) && d.technology != FullFeature) {
            // Outside the standard limits the user may keep the size by moving to Full Feature;
            // any answer but Yes refuses the edit. With Full Feature already chosen this question
            // is not asked.
            const platform::MbResult answer = platform::messageBox(
                {.text =
                     "Dimensions are incorrect for the standard technology.\nDo you Want to switch to the "
                     "Full Feature technology?",
                 .caption = CBoardWizardDlg::caption,
                 .buttons = platform::MbButtons::YesNo,
                 .icon = platform::MbIcon::Question,
                 .batchAnswer = platform::MbResult::No});
            if (answer == platform::MbResult::Yes) {
                d.technology = FullFeature;
                refreshTechnology();
            } else {
                refused = true;
            }
        }
        if (refused) {
            // The design has not been touched yet on this path, so only the field has to go back
            // to the last accepted value.
            field.setValue(last);
            field.refreshText();
            leaving_ = false;
            return;
        }
        (x ? d.sizeX : d.sizeY) = d.toBase(v);
        const PageBusy busyNow(*this);
        refreshGrid();
        refreshArea();
        wizard->host().redraw();
    }
    last = v;
    leaving_ = false;
}

void CFormFactorWzdPage::OnLimitsLink() {
    const CPCBDesignData& d = wizard->data();
    nimbconfig::INimbConfig* preset = TechnologyPreset(d.standardTechnology);
    double area = 0;
    // maximumSide gives nothing for a null preset, so testing it first also guards the GetDouble
    // call that follows.
    const std::optional<double> side = maximumSide(d, preset);
    if (!side || !preset->GetDouble("Maximum Board Sq Area", &area))
        return;
    const double base = BaseUnitSize(*d.unitSet, preset->GetUnits()), shown = d.BaseUnitSize();
    // Areas need the unit factor twice. The preset's area becomes a whole number of square base
    // units, then square display units: with area 10.1, base 0.5 and shown 2, 40.4 is cut to 40
    // and gives 160.
    const double displayArea = std::trunc(area / (base * base)) * shown * shown;
    const std::string units = d.UnitsName(true);
    wizard->host().themedMessage("About PCB Maximum Sizes",
                                 "With Standard Technology the board area is limited to " +
                                     d.FormatValue(displayArea, false) + " square " + units +
                                     ",\nand each side to " + d.FormatValue(*side, false) + " " + units +
                                     ".\nLarger boards need the Full Feature technology.");
}

void CFormFactorWzdPage::OnGridChanged(int row, int column, const std::string& text) {
    if (busy || row < 0 || row > 3)
        return;
    CPCBDesignData& d = wizard->data();
    const int hole =
        holeRows[size_t(row)].hole >= 0 && holeRows[size_t(row)].hole <= 3 ? holeRows[size_t(row)].hole : 0;
    // The offsets and the diameter take numbers (the window offers the diameters as a list);
    // anything else leaves the hole as it was (the grid shows it again).
    const bool refused = column >= 2 && column <= 4 && !startsWithNumber(text);
    if (refused) {
        const PageBusy busyNow(*this);
        refreshGrid();
        wizard->host().redraw();
        return;
    }
    switch (column) {
    case 0:
        // Only the exact text "1" enables the hole; any other text disables it.
        d.holes[size_t(hole)].enabled = text == "1" ? 1 : 0;
        break;
    case 2:
        d.SetHoleX(hole, controls::leadingNumber(text));
        break;
    case 3:
        d.SetHoleY(hole, controls::leadingNumber(text));
        break;
    case 4:
        d.SetHoleDiameter(hole, controls::leadingNumber(text));
        break;
    // The location column is fixed by the hole's number, so a change there stores nothing.
    default:
        return;
    }
    const PageBusy busyNow(*this);
    refreshGrid();
    wizard->host().redraw();
}

void CFormFactorWzdPage::refreshGrid() {
    static const char* const locations[] = {"Lower Left", "Lower Right", "Upper Left", "Upper Right"};
    const CPCBDesignData& d = wizard->data();
    // Row, hole number and location name share one index, so the order of the names must match the
    // corners the holes stand for.
    for (int i = 0; i < 4; ++i) {
        HoleRow& r = holeRows[size_t(i)];
        r.hole = i;
        r.enabled = d.holes[size_t(i)].enabled != 0;
        r.location = locations[i];
        r.x = d.FormatValue(d.shownHoleX(i), true);
        r.y = d.FormatValue(d.shownHoleY(i), true);
        r.diameter = d.FormatValue(d.toDisplay(d.holes[size_t(i)].diameter), true);
        // The list is rebuilt on each refresh, since its texts depend on the units; without
        // clearing, it would grow every time.
        r.diameters.clear();
        for (int32_t tool : d.unitSet->tools)
            r.diameters.push_back(d.FormatValue(d.toDisplay(tool), true));
    }
}

void CFormFactorWzdPage::refreshTechnology() {
    const CPCBDesignData& d = wizard->data();
    technologyText = d.TechnologyName();
    // Cleared first, so that without a readable limit the note is empty instead of showing an
    // earlier one.
    limitNote.clear();
    if (const std::optional<double> side = maximumSide(d, TechnologyPreset(d.standardTechnology)))
        limitNote = "X/Y maximum dimension is limited to " + d.FormatValue(*side, false) + " " +
                    d.UnitsName(true) + " when using Standard Technology";
}

void CFormFactorWzdPage::refreshArea() {
    const CPCBDesignData& d = wizard->data();
    // Each side is converted before multiplying, because toDisplay converts a length and not an
    // area.
    areaText = "Total area used: " + d.FormatValue(d.toDisplay(d.sizeX) * d.toDisplay(d.sizeY), false) +
               " square " + d.UnitsName(true);
}

} // namespace boardwizard
