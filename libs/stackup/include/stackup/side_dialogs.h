#pragma once
// The stackup editor's small dialogs: the copper and dielectric properties (CPropSetup), the
// mask and paste properties (SolderPop), the plating (CFoilProp), the advanced options
// (CAdvOption) and the question asked before the stackup drawing is deleted (CStkCompDltMsg).
// Each holds its fields and checks; a host shows it (stackup_host.h).

#include "controls/float_edit.h"
#include "controls/float_spin.h"
#include "stackup/stack_comp.h"

#include <functional>
#include <string>
#include <vector>

namespace stackup {

// The design's display unit as the number fields show it.
struct UnitFormat {
    std::string text = "mils";
    int32_t width = 7;
    int32_t precision = 0;
    double step = 50.0;
};

// Sets up a number field with its spin: range, step, unit and format.
void setUpNumberField(controls::CFloatEdit& field, controls::CFloatSpin& spin, double minimum, double maximum,
                      double step, const std::string& unit, int32_t width, int32_t precision, double value);
inline constexpr double UnboundedLength = 3.4028234663852886e38;

// "Advanced Options" (6086).
class CAdvOption {
public:
    explicit CAdvOption(UnitFormat units) : units_(std::move(units)) {}
    float desiredThickness = 0;
    float currentThickness = 0;
    float shownCurrentThickness = 0;
    float desiredImpedance = 0;
    int32_t tolerance = 0;
    // Adjusts the dielectrics for the desired thickness (the editor's AdjustDielectricWidth):
    // given the desired and current thickness, it writes the new current thickness.
    std::function<void(float& desired, float& current)> adjust;

    void OnInitDialog();
    // A change in the desired thickness field.
    void OnDesiredChange();
    bool adjustEnabled() const { return desiredThickness != 0; }
    // The current thickness shows red when it exceeds the desired one (in thousandths).
    bool currentShownRed() const;
    void OnAdjust();
    // Takes the tolerance and impedance; the dialog closes.
    bool OnOK();

    controls::CFloatEdit desiredField, toleranceField, currentField, impedanceField;
    controls::CFloatSpin desiredSpin, toleranceSpin, impedanceSpin;

private:
    UnitFormat units_;
};

// "Plating Properties" (6102).
class CFoilProp {
public:
    explicit CFoilProp(UnitFormat units) : units_(std::move(units)) {}
    float thickness = 0;
    float weight = 0;
    void OnInitDialog();
    bool OnOK();
    controls::CFloatEdit thicknessField, weightField;
    controls::CFloatSpin thicknessSpin, weightSpin;

private:
    UnitFormat units_;
};

// "Properties" of a copper layer or dielectric (6071).
class CPropSetup {
public:
    // duplicate: whether a design layer already has exactly that name.
    CPropSetup(UnitFormat units, std::function<bool(const std::string&)> duplicate)
        : units_(std::move(units)), duplicate_(std::move(duplicate)) {}
    std::string dielectricMaterial;
    float dielectricConstant = 0;
    float conductivity = 0;
    std::string name;
    float pullback = 0;
    float thickness = 0;
    int32_t kind = 1;
    int32_t filmTypeIndex = -1; // 0 Positive, 1 Negative
    std::string copperMaterial;

    void OnInitDialog();
    // False (a message shown, the dialog stays open) for a name another design layer has, or a
    // name or material that the stored stackup could not hold.
    bool OnOK();

    // What the dialog shows for the kind.
    bool showsDielectricMaterial() const { return isDielectric(kind); }
    bool showsCopperMaterial() const { return !isDielectric(kind); }
    bool showsDielectricConstant() const { return isDielectric(kind); }
    bool showsPullback() const { return kind == KindPlane; }
    bool showsFilmType() const { return kind >= KindTopCopper && kind <= KindBottomCopper; }
    bool nameEnabled() const { return !isDielectric(kind); }
    bool conductivityEnabled() const { return !isDielectric(kind); }

    std::vector<std::string> dielectricMaterials{"FR-4", "Dry Film"};
    std::vector<std::string> copperMaterials{"Copper", "Plated Copper"};
    controls::CFloatEdit thicknessField, conductivityField, constantField, pullbackField;
    controls::CFloatSpin thicknessSpin, conductivitySpin, constantSpin, pullbackSpin;
    const std::string& openingName() const { return openingName_; }

private:
    UnitFormat units_;
    std::function<bool(const std::string&)> duplicate_;
    std::string openingName_;
};

// "Properties" of a solder mask or paste (6082).
class SolderPop {
public:
    int32_t kind = KindTopMask;
    std::string material;
    float dielectricConstant = 0;
    float oversize = 0;
    int32_t changePadSize = 0;
    std::string unitText;
    int32_t maskFlag = 0;

    void OnInitDialog();
    // The check box was clicked: the oversize follows it.
    void OnChangePadSize(bool checked);
    bool oversizeEnabled() const { return !maskFlag && changePadSize != 0; }
    std::string sideCaption() const;
    // False (with the message) when a field holds text that is no number.
    bool OnOK();

    std::vector<std::string> materials{"Dry", "Wet"};
    // Numeric fields with their default format; their text must be a number at OK.
    controls::CFloatEdit dielectricField, oversizeField;
};

// The question before the stackup drawing is deleted (10600).
class CStkCompDltMsg {
public:
    static constexpr const char* caption = "NimbPCB";
    static const char* text();
    int32_t keep = 0;
    // The buttons: Yes closes with OK, No keeps the stored stackup and closes with OK.
    void OnNo() { keep = 1; }
};

// Anchors of a resizable dialog: a control moves or stretches with the right and bottom edges.
struct ResizeAnchor {
    int32_t id;
    uint16_t flags; // 1 move right, 2 move down, 4 stretch right, 8 stretch down
};
struct ControlRect {
    int32_t x, y, width, height;
    friend bool operator==(const ControlRect&, const ControlRect&) = default;
};

} // namespace stackup
