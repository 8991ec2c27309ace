#pragma once
// The rows of a technology's data sheet, as the new-board wizard's and the ordering wizard's
// "Standard Technology Specifications" dialogs list them: the label each row shows, the preset
// property it reads (spelled as the presets spell it, which is not always the label) and whether
// the value is a length in the preset's units, which each dialog shows in its own units.

namespace nimbconfig {

struct DataSheetRow {
    const char* label;
    const char* property;
    bool length;
};

inline constexpr DataSheetRow StandardDataSheet[] = {
    {"Material", "Material", false},
    {"Min Finished Thickness", "Min Finished Thickness", true},
    {"Copper Weight", "Copper Weight", false},
    {"Internal Slots and Cut Outs Allowed", "Internal Slots and Cut Outs Allowed", false},
    {"Soldermask Color", "Soldermask Color", false},
    {"Silkscreen Color", "Silkscreen Color", false},
    {"Surface Finish", "Surface Finish", false},
    {"Gold Fingers Allowed", "Gold Fingers Allowed", false},
    {"Electrical Testing", "Electrical Testing", false},
    {"Controlled Impeadance", "Controlled Impedance", false},
    {"Controlled Dielectric", "Controlled Dielectric", false},
    {"Itar Compliant", "Itar Compliant", false},
    {"UL Certification", "UL Certification", false},
};

} // namespace nimbconfig
