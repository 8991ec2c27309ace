/*
 * Moves the values of the stackup's small dialogs between their members and their edit fields.
 * OnInitDialog fills the fields from the members, and OnOK reads them back, returning false after
 * a message when it refuses the input. Most number fields fall back to the member's present value
 * when they hold no number, while the solder dialog insists on a complete number. The advanced
 * options also act while open, through a callback that adjusts the thickness.
 */
#include "stackup/side_dialogs.h"

#include "platform/message_box.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace stackup {
namespace {

void information(const std::string& text, const std::string& caption = "Layout") {
    platform::messageBox({.text = text,
                          .caption = caption,
                          .buttons = platform::MbButtons::Ok,
                          .icon = platform::MbIcon::Information});
}

// The field's value when it holds one, else the value passed in.
float valueOr(controls::CFloatEdit& field, float fallback) {
    double v = 0;
    return field.getValue(v, true) ? float(v) : fallback;
}

// A decimal number filling the whole text (blanks around it allowed).
bool wholeNumber(const std::string& text, float& out) {
    // A text of blanks only finds no first character and is refused before b is used.
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    if (a == std::string::npos)
        return false;
    const std::string_view s(text.data() + a, b - a + 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Parsing must reach the end of the text, so "12 mm" and "1,5" are refused. The finite test is
    // needed because from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return false;
    out = float(v);
    return true;
}

// Cuts off towards zero instead of rounding: 1.2345 gives 1234. Lengths are compared this way so
// that differences in later decimals do not count.
int64_t thousandths(float v) {
    return int64_t(double(v) * 1000.0);
}

} // namespace

// Range and step go to the spin, while unit, format and value go to the field. The text is
// refreshed last, once all of these are set.
void setUpNumberField(controls::CFloatEdit& field, controls::CFloatSpin& spin, double minimum, double maximum,
                      double step, const std::string& unit, int32_t width, int32_t precision, double value) {
    spin.setBuddyEdit(&field);
    spin.setRange(minimum, maximum, step);
    field.setUnits(unit);
    field.setFormat(width, precision);
    field.setRejectFlag(true);
    field.setValue(value);
    field.refreshText();
}

void CAdvOption::OnInitDialog() {
    setUpNumberField(desiredField, desiredSpin, 0, UnboundedLength, units_.step, units_.text, units_.width,
                     units_.precision, desiredThickness);
    setUpNumberField(toleranceField, toleranceSpin, 0, 100, 1, "%", 3, 0, tolerance);
    // The current thickness has no spin and is never read back; OnAdjust is what renews it.
    currentField.setUnits(units_.text);
    currentField.setFormat(units_.width, units_.precision);
    currentField.setValue(shownCurrentThickness);
    currentField.refreshText();
    setUpNumberField(impedanceField, impedanceSpin, 0, UnboundedLength, 0.01, "ohms", 4, 3, desiredImpedance);
}

// Keeps desiredThickness up to date while the dialog is open, because OnAdjust and currentShownRed
// use the member and OnOK does not read this field. Text without a number leaves the last good
// value.
void CAdvOption::OnDesiredChange() {
    double v = 0;
    if (desiredField.getValue(v, true))
        desiredThickness = float(v);
}

// Red needs an excess in whole thousandths: 1.0004 against 1.0001 compares 1000 with 1000 and is
// not red.
bool CAdvOption::currentShownRed() const {
    return thousandths(shownCurrentThickness) > thousandths(desiredThickness);
}

void CAdvOption::OnAdjust() {
    // Thicknesses less than a thousandth apart count as equal, and the callback is not called.
    if (std::llabs(thousandths(currentThickness - desiredThickness)) < 1)
        return;
    if (adjust)
        adjust(desiredThickness, currentThickness);
    // Copied after the callback, so the field shows currentThickness as it stands once the
    // adjustment is over.
    shownCurrentThickness = currentThickness;
    currentField.setValue(shownCurrentThickness);
    currentField.refreshText();
}

// A field without a number leaves its member alone. The tolerance is cut to a whole percent, so
// 12.7 is kept as 12.
bool CAdvOption::OnOK() {
    double v = 0;
    if (toleranceField.getValue(v, true))
        tolerance = int32_t(v);
    if (impedanceField.getValue(v, true))
        desiredImpedance = float(v);
    return true;
}

void CFoilProp::OnInitDialog() {
    setUpNumberField(thicknessField, thicknessSpin, 0, UnboundedLength, units_.step, units_.text,
                     units_.width, units_.precision, thickness);
    setUpNumberField(weightField, weightSpin, 0, UnboundedLength, 0.01, "oz", 4, 3, weight);
}

bool CFoilProp::OnOK() {
    thickness = valueOr(thicknessField, thickness);
    weight = valueOr(weightField, weight);
    return true;
}

// The kind decides which material list and which material member are used; both are references, so
// the changes below land in the dialog's own members. An empty material takes the first list
// entry, which requires a list that is not empty, and an unlisted one is appended so that the list
// contains it.
void CPropSetup::OnInitDialog() {
    // Kept so that OnOK can tell a rename from a name left as it was.
    openingName_ = name;
    std::vector<std::string>& list = isDielectric(kind) ? dielectricMaterials : copperMaterials;
    std::string& material = isDielectric(kind) ? dielectricMaterial : copperMaterial;
    if (material.empty())
        material = list.front();
    else if (std::find(list.begin(), list.end(), material) == list.end())
        list.push_back(material);
    setUpNumberField(thicknessField, thicknessSpin, 0, UnboundedLength, units_.step, units_.text,
                     units_.width, units_.precision, thickness);
    setUpNumberField(conductivityField, conductivitySpin, 0, UnboundedLength, 0.01, "mho/cm", 4, 3,
                     conductivity);
    setUpNumberField(constantField, constantSpin, 0, 10000, 0.01, "", 4, 3, dielectricConstant);
    setUpNumberField(pullbackField, pullbackSpin, 0, UnboundedLength, units_.step, units_.text, units_.width,
                     units_.precision, pullback);
}

// All refusals come before the first assignment, so a refused OK leaves thickness, conductivity,
// constant and pullback as they were.
bool CPropSetup::OnOK() {
    // A name left unchanged is not looked up, and without a duplicate_ callback no name is.
    if (name != openingName_ && duplicate_ && duplicate_(name)) {
        information("Layer name already exists.\n Use different layer name.");
        return false;
    }
    // The stored stackup separates its values with commas; a dielectric's name is its stored
    // nick name.
    const std::string& material = isDielectric(kind) ? dielectricMaterial : copperMaterial;
    if (material.find(',') != std::string::npos ||
        (isDielectric(kind) && name.find(',') != std::string::npos)) {
        information(
            "A name or material cannot hold a comma: the stackup keeps its values separated by commas.");
        return false;
    }
    const float newThickness = valueOr(thicknessField, thickness);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // An unreadable field has already fallen back to the old thickness, which is then tested
    // itself.
    if (!(newThickness > 0)) {
        information("The thickness must be greater than 0.");
        return false;
    }
    thickness = newThickness;
    conductivity = valueOr(conductivityField, conductivity);
    dielectricConstant = valueOr(constantField, dielectricConstant);
    pullback = valueOr(pullbackField, pullback);
    return true;
}

void SolderPop::OnInitDialog() {
    // Only a mask has its material corrected to a listed one, and its list must then hold at least
    // one entry.
    if (maskFlag && std::find(materials.begin(), materials.end(), material) == materials.end())
        material = materials.front();
    dielectricField.setValue(dielectricConstant);
    dielectricField.refreshText();
    oversizeField.setValue(oversize);
    oversizeField.refreshText();
}

void SolderPop::OnChangePadSize(bool checked) {
    changePadSize = checked ? 1 : 0;
}

// Empty for every kind other than the two pastes.
std::string SolderPop::sideCaption() const {
    return kind == KindTopPaste      ? "Top Layer pad size +"
           : kind == KindBottomPaste ? "Bottom Layer pad size +"
                                     : "";
}

bool SolderPop::OnOK() {
    // Parsed into locals first, so a refusal changes neither member. Only the field that matters
    // is checked: the constant for a mask, the oversize otherwise; the other value is written back
    // unchanged.
    float constant = dielectricConstant, size = oversize;
    if ((maskFlag && !wholeNumber(dielectricField.field().text, constant)) ||
        (!maskFlag && !wholeNumber(oversizeField.field().text, size))) {
        platform::messageBox({.text = "Please enter a number.",
                              .caption = "Properties",
                              .buttons = platform::MbButtons::Ok,
                              .icon = platform::MbIcon::Warning});
        return false;
    }
    dielectricConstant = constant;
    oversize = size;
    return true;
}

const char* CStkCompDltMsg::text() {
    return "Do you want to delete the stackup information also from the board?\nClick Yes to delete the "
           "stackup "
           "information.\nClick No to delete only the stackup component. You can later place the stackup "
           "information on the board. The stackup information will be passed to translators even if you do "
           "not "
           "place it on the board.";
}

} // namespace stackup
