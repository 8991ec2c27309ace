/*
 * Turns the integer codes of the data model into the fixed words that stand for them. Nearly all
 * functions hand a word table, the code of its first word and a fallback to tableText; a few with
 * one or two special codes compare directly. The position of a word in its table is its code, so
 * inserting, removing or sorting words changes the meaning of the codes after that place. No
 * function reports an unknown code: it yields the fallback, which is empty for some enumerations.
 */
#include "ipc2581/enum_texts.h"

#include <initializer_list>

namespace IPC2581Structures {

namespace {

// The text of `code` in a table that starts at `first`, or `other`.
std::string tableText(std::initializer_list<const char*> table, int first, int code, const char* other) {
    // Shifts the code to a zero-based position. With a table starting at 2, code 3 gives index 1,
    // the second word, while code 1 gives -1 and falls through to the fallback.
    const int index = code - first;
    if (index >= 0 && index < static_cast<int>(table.size()))
        return table.begin()[index];
    // The fallback must not be null, because a std::string is built from it; the callers pass
    // literals.
    return other;
}

} // namespace

// UNITS_NONE is 0, one below the table start, so it yields an empty text just like an unknown
// unit.
std::string UnitsName(int units) { return tableText({"INCH", "MILLIMETER", "MICRON"}, 1, units, ""); }
// This table starts at 0, so the absence of a cap is spelled out as "NONE"; only codes outside 0
// to 2 give an empty text.
std::string LineEndName(int lineEnd) { return tableText({"NONE", "ROUND", "SQUARE"}, 0, lineEnd, ""); }

// The table starts at 2: code 2 is DESIGN and 5 is TEST. Code 1 has no entry and becomes FULL
// together with 0 and unknown values.
std::string FunctionModeText(int mode) {
    return tableText({"DESIGN", "FABRICATION", "ASSEMBLY", "TEST"}, 2, mode, "FULL");
}

std::string RoleFunctionText(int roleFunction) {
    return tableText({"SENDER", "OWNER", "RECEIVER", "DESIGNER", "ENGINEER", "BUYER", "CUSTOMERSERVICE",
                      "DELIVERTO", "BILLTO"},
                     1, roleFunction, "OTHER");
}

// Only 2 selects CAGE; a default of 0 is written as DUNS.
std::string EnterpriseCodeTypeText(int codeType) { return codeType == 2 ? "CAGE" : "DUNS"; }

std::string CertificationStatusText(int status) {
    return tableText({"ALPHA", "BETA", "CERTIFIED"}, 1, status, "SELFTEST");
}

// Covers codes 1 to 22. There is no catch-all word here, so a caller has to expect an empty text
// for other codes.
std::string CertificationCategoryText(int category) {
    return tableText({"ASSEMBLYDRAWING", "ASSEMBLYFIXTUREGENERATION", "ASSEMBLYPANEL", "ASSEMBLYPREPTOOLS",
                      "ASSEMBLYTESTFIXTUREGENERATION", "ASSEMBLYTESTGENERATION", "BOARDFABRICATION",
                      "BOARDFIXTUREGENERATION", "BOARDPANEL", "BOARDTESTGENERATION", "COMPONENTPLACEMENT",
                      "DETAILEDDRAWING", "FABRICATIONDRAWING", "GENERALASSEMBLY", "GLUEDOT",
                      "MECHANICALHARDWARE", "MULTIBOARDPARTSLIST", "PHOTOTOOLS", "SCHEMATICDRAWINGS",
                      "SINGLEBOARDPARTSLIST", "SOLDERSTENCILPASTE", "SPECSOURCECONTROLDRAWING"},
                     1, category, "");
}

// Code 1 is the word "NONE", whereas 0 and codes above 7 give an empty text; the two results are
// not the same.
std::string MarkingUsageText(int usage) {
    return tableText({"NONE", "REFDES", "PARTNAME", "TARGET", "POLARITY_MARKING", "ATTRIBUTE_GRAPHICS", "PIN_ONE"}, 1,
                     usage, "");
}

// Codes 1 and 3 are singled out, and 2 shares NONPLATED with 0 and unknown values.
std::string PlatingStatusText(int status) {
    return status == 1 ? "PLATED" : status == 3 ? "VIA" : "NONPLATED";
}

// Three words stand in each row, which helps to find a code: row 4 begins at 3 * 3 + 1 = 10,
// DRILL, and the last word, COMPONENT_BOTTOM, is 39.
std::string LayerFunctionText(int layerFunction) {
    return tableText({"SIGNAL",      "POWER_GROUND",   "MIXED",
                      "SOLDERMASK",  "SILKSCREEN",     "SOLDERPASTE",
                      "PASTEMASK",   "BOARDOUTLINE",   "DOCUMENT",
                      "DRILL",       "ROUTE",          "COMPONENT",
                      "COATINGCOND", "COATINGNONCOND", "DIELBASE",
                      "DIELCORE",    "DIELPREG",       "DIELADHV",
                      "SOLDERBUMP",  "RESISTIVE",      "CAPACITIVE",
                      "LEGEND",      "CONDUCTOR",      "PLANE",
                      "EMBEDDED_COMPONENT", "CONDUCTIVE_ADHESIVE", "GLUE",
                      "HOLEFILL",    "PROBE",          "REWORK",
                      "FIXTURE",     "EDGE_PAINTING",  "ASSEMBLY",
                      "COURTYARD",   "GRAPHIC",        "DRAWING",
                      "LANDPATTERN", "COMPONENT_TOP",  "COMPONENT_BOTTOM"},
                     1, layerFunction, "OTHER");
}

std::string LayerSideText(int side) {
    return tableText({"TOP", "BOTTOM", "BOTH", "INTERNAL", "ALL", "NOTAPPLICABLE"}, 1, side, "NONE");
}

std::string LayerContextText(int context) {
    return tableText({"BOARD", "BOARDPANEL", "ASSEMBLY", "ASSEMBLYPALLET", "COUPON", "DOCUMENTATION", "TOOLING",
                      "MISC"},
                     1, context, "UNDEFINED");
}

std::string DrillToolTypeText(int type) {
    return tableText({"CARBIDE", "ROUTER", "LASER", "FLATNOSE", "EXTENSION"}, 1, type, "UNDEFINED");
}

std::string BitUnitText(int bitUnit) {
    return tableText({"INCHFRACTION", "WIREGAUGE", "LETTER", "MILLIMETER"}, 1, bitUnit, "CUSTOM");
}

std::string WhereMeasuredText(int whereMeasured) {
    return tableText({"LAMINATE", "METAL", "MASK"}, 1, whereMeasured, "OTHER");
}

std::string ImpedanceTypeText(int type) {
    return tableText({"MICROSTRIP", "DIFFERENTIAL_PAIR", "EMBEDDED_MICROSTRIP", "EDGE_COUPLED_STRIPLINE",
                      "DECOUPLED_EMBEDDED_MICROSTRIP", "RAMBUS", "COPLANAR_WAVEGUIDE_MICROSTRIP",
                      "COPLANAR_WAVEGUIDE_STRIPLINE", "EDGE_COUPLED_COPLANAR_WAVEGUIDE_STRIPLINE",
                      "EDGE_COUPLED_COPLANAR_WAVEGUIDE_MICROSTRIP"},
                     1, type, "UNDEFINED");
}

std::string PinTypeText(int type) { return tableText({"THRU", "BLIND"}, 1, type, "SURFACE"); }
std::string PinElectricalTypeText(int type) { return type == 2 ? "MECHANICAL" : "ELECTRICAL"; }

// Starts at 2, so 2 is SURFACE_MOUNT_PAD and 7 is HOLE. Code 1 reaches SURFACE_MOUNT_PIN only
// through the fallback, which unknown codes share.
std::string PinMountTypeText(int mountType) {
    return tableText({"SURFACE_MOUNT_PAD", "THROUGH_HOLE_PIN", "THROUGH_HOLE_HOLE", "PRESSFIT", "NONBOARD", "HOLE"},
                     2, mountType, "SURFACE_MOUNT_PIN");
}

std::string ComponentMountTypeText(int mountType) { return tableText({"SMT", "THMT"}, 1, mountType, "OTHER"); }

// Also starts at 2: CLK is 2 and POWER is 6, while 0, 1 and larger codes become UNUSED.
std::string NetClassText(int netClass) {
    return tableText({"CLK", "FIXED", "GROUND", "SIGNAL", "POWER"}, 2, netClass, "UNUSED");
}

std::string NetNodeText(int netNode) { return netNode == 2 ? "MIDDLE" : "END"; }

std::string ExposureText(int exposure) {
    return tableText({"EXPOSED", "COVERED_PRIMARY", "COVERED_SECONDARY", "COVERED"}, 1, exposure, "UNDEFINED");
}

// Codes run from 1 to 48. The words look alphabetical but are not: FINEPITCH_BGA is code 20,
// between MELF and MOLDED, and sorting it into place would renumber its neighbours.
std::string PackageTypeText(int type) {
    return tableText({"AXIAL_LEADED", "BARE_DIE", "CERAMIC_BGA", "CERAMIC_DIP", "CERAMIC_FLATPACK",
                      "CERAMIC_QUAD_FLATPACK", "CERAMIC_SIP", "CHIP", "CHIP_SCALE", "CHOKE_SWITCH_SM", "COIL",
                      "CONNECTOR_SM", "CONNECTOR_TH", "EMBEDDED", "FLIPCHIP", "HERMETIC_HYBRED",
                      "LEADLESS_CERAMIC_CHIP_CARRIER", "MCM", "MELF", "FINEPITCH_BGA", "MOLDED", "NETWORK", "PGA",
                      "PLASTIC_BGA", "PLASTIC_CHIP_CARRIER", "PLASTIC_DIP", "PLASTIC_SIP", "POWER_TRANSISTOR",
                      "RADIAL_LEADED", "RECTANGULAR_QUAD_FLATPACK", "RELAY_SM", "RELAY_TH", "SOD123", "SOIC", "SOJ",
                      "SOPIC", "SOT143", "SOT23", "SOT52", "SOT89", "SQUARE_QUAD_FLATPACK", "SSOIC", "SWITCH_TH",
                      "TANTALUM", "TO_TYPE", "TRANSFORMER", "TRIMPOT_SM", "TRIMPOT_TH"},
                     1, type, "OTHER");
}

std::string BomCategoryText(int category) {
    return tableText({"ELECTRICAL", "PROGRAMMABLE", "MECHANICAL", "MATERIAL"}, 1, category, "UNDEFINED");
}

std::string DfxCategoryText(int category) {
    return tableText({"COMPONENT", "BOARDFAB", "ASSEMBLY", "TESTING", "DATAQUALITY"}, 1, category, "UNDEFINED");
}

// The codes count through the classes from 1, UNLIMITED, to 8, BAKE; for instance 4 gives
// "168_HOURS". An unset level of 0 gives an empty text.
std::string MoistureSensitivityText(int level) {
    return tableText({"UNLIMITED", "1_YEAR", "4_WEEKS", "168_HOURS", "72_HOURS", "48_HOURS", "24_HOURS", "BAKE"}, 1,
                     level, "");
}

} // namespace IPC2581Structures
