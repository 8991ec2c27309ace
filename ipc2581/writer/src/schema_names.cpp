// The attributes that the revision A schema types as qualified names, and that pattern.

#include "schema_names.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace IPC2581ExportModule {

namespace {

// Tells whether an attribute has the schema's qualified name type and whether a value fits the
// pattern of that type. The first answer comes from a binary search in a constant table ordered by
// element and then attribute, the second from one pass over the characters. The two functions keep
// no state and do not call each other, so a caller has to combine them.
struct NameAttribute {
    std::string_view element;
    std::string_view attribute;
};

// Every (element, attribute) of type qualifiedNameType in the schema, sorted.
constexpr NameAttribute kNameAttributes[] = {
    {"Avl", "name"},
    {"AvlItem", "OEMDesignNumber"},
    {"AvlMpn", "name"},
    {"AvlRef", "name"},
    {"Bom", "name"},
    {"BomHeader", "assembly"},
    {"BomItem", "OEMDesignNumberRef"},
    {"BomItem", "packageRef"},
    {"BomRef", "name"},
    {"ColorRef", "id"},
    {"Component", "layerRef"},
    {"Component", "packageRef"},
    {"Component", "refDes"},
    {"DfxMeasurementList", "name"},
    {"Ecad", "name"},
    {"EntryColor", "id"},
    {"EntryFirmware", "id"},
    {"EntryFont", "id"},
    {"EntryLineDesc", "id"},
    {"EntryStandard", "id"},
    {"EntryUser", "id"},
    {"FeatureDescription", "layerRef"},
    {"Firmware", "progName"},
    {"Firmware", "progVersion"},
    {"FirmwareRef", "id"},
    {"FontRef", "id"},
    {"Hole", "name"},
    {"Layer", "name"},
    {"LayerFeature", "layerRef"},
    {"LayerHole", "name"},
    {"LayerPad", "layerRef"},
    {"LayerRef", "name"},
    {"LineDescRef", "id"},
    {"LogicalNet", "name"},
    {"Package", "name"},
    {"PadStack", "net"},
    {"PhyNet", "name"},
    {"PhyNetGroup", "name"},
    {"PhyNetPoint", "layerRef"},
    {"Pin", "name"},
    {"Pin", "number"},
    {"PinRef", "componentRef"},
    {"RefDes", "name"},
    {"Route", "net"},
    {"Set", "net"},
    {"Slot", "name"},
    {"Span", "fromLayer"},
    {"Span", "toLayer"},
    {"Spec", "name"},
    {"StackupGroup", "name"},
    {"StackupLayer", "layerOrGroupRef"},
    {"StandardPrimitiveRef", "id"},
    {"Step", "name"},
    {"StepRef", "name"},
    {"StepRepeat", "stepRef"},
    {"SurfaceFinish", "layerRef"},
    {"Tuning", "value"},
    {"UserPrimitiveRef", "id"},
    {"VplComponent", "bomItemRef"},
    {"VplComponent", "componentRef"},
    {"VplComponent", "vplPackageRef"},
    {"VplPackage", "name"},
};

// The element decides and the attribute breaks ties, so Pin name comes before Pin number.
// Comparison is by character code, with capitals before small letters and a prefix before the
// longer name, as with PhyNet and PhyNetGroup. New rows must follow this order.
constexpr bool operator<(const NameAttribute& a, const NameAttribute& b) {
    return a.element != b.element ? a.element < b.element : a.attribute < b.attribute;
}

// Plain ASCII ranges do not depend on the locale, so accented letters are refused.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsSchemaNameAttribute(std::string_view element, std::string_view attribute) {
    // Binary search needs a sorted table; a misplaced row stops the build instead of making
    // lookups miss.
    static_assert(std::is_sorted(std::begin(kNameAttributes), std::end(kNameAttributes)));
    return std::binary_search(std::begin(kNameAttributes), std::end(kNameAttributes),
                              NameAttribute{element, attribute});
}

// The flag is true at the start and after each colon, where only a letter may follow. "U1:pin_2"
// fits, "1A" fails at its first character, and "A::B" fails at the second colon.
bool FitsSchemaNamePattern(std::string_view value) {
    // ([a-zA-Z][a-zA-Z0-9_\-]*)(:[a-zA-Z][a-zA-Z0-9_\-]*)*
    bool segmentStart = true;
    for (char c : value) {
        if (segmentStart) {
            if (!isLetter(c))
                return false;
            segmentStart = false;
        } else if (c == ':') {
            segmentStart = true;
        } else if (!isLetter(c) && !isDigit(c) && c != '_' && c != '-') {
            return false;
        }
    }
    // Still true at the end for an empty value or one that ends in a colon, such as "A:", and both
    // are refused.
    return !segmentStart;
}

} // namespace IPC2581ExportModule
