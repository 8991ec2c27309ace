// The texts of the ECO messages, descriptions and report lines.
#include "capture/eco/eco_obj.h"
#include "capture/string_table.h"

namespace capture {
namespace {

// The numbers are keys shared with the callers, and writeReport() uses 31256 to 31263 as literals,
// so renumbering must be done in both places. Placeholders are filled from left to right, so
// rewording a text must keep their order. Where a net name is followed by a second %s, nothing
// separates the two, so any blank or bracket has to come with the second value.
const resString ecoStrings[] = {
    {1066, "Invalid ECO command: "},
    {1083, "Error processing ECO file: no ECO command."},
    {1084, "Error processing ECO file: no time stamp."},
    {1085, "Error processing ECO file: no old reference designator."},
    {1086, "Error processing ECO file: no new reference designator."},
    {1087, "Error processing ECO file: no old net name."},
    {1088, "Error processing ECO file: no new net name."},
    {1089, "Error processing ECO file: no old pin number."},
    {1090, "Error processing ECO file: no new pin number."},
    {1091, "Error processing ECO file: no pin number."},
    {1092, "Error processing ECO file: no component type."},
    {1093, "Error processing ECO file: no footprint."},
    {1094, "Error processing ECO file: no reference designator."},
    {1095, "Error processing ECO file: no net name."},
    {1096, "Error processing ECO file: no attribute name."},
    {1097, "Error processing ECO file: no attribute value."},
    {1098, "Error processing ECO file: a name of 100 characters or more."},
    {ecoerr::cannotApply, "Unable to apply the forward ECO: "},
    {31235, "Rename component with ref %s to %s."},
    {31236, "Rename net %s to %s%s."},
    {31237, "Swap pin %s.%s and %s.%s."},
    {31238, "Swap gate on part %s with pin# %s and gate on part %s with pin# %s."},
    {31239, "Add component %s in a %s package and ref %s."},
    {31240, "Delete component with ref %s."},
    {31241, "Add pin %s.%s to net %s%s."},
    {31242, "Delete pin %s.%s from net %s%s."},
    {31243, "Add attribute %s=%s to net %s%s."},
    {31244, "Delete attribute %s from net %s%s."},
    {31245, "Change attribute %s=%s on net %s%s."},
    {31246, "Change packaging on the component with ref %s to %s."},
    {31247, "Change component with ref %s to %s in a %s package."},
    {31248, "Add the attribute %s=%s to the component with ref %s."},
    {31249, "Delete the attribute %s on the component with ref %s."},
    {31250, "Change the attribute %s=%s on the component with ref %s."},
    {31251, "Add a net %s."},
    {31252, "Synchronized."},
    {31253, "*Ferrisol Backward ECO Report\n"},
    {31254, "\nBackward ECO's incorporated: %s\n"},
    {31255, "Please make these changes, save the schematic and generate a layout netlist.\n"},
    {31256, "Beginning of discarded changes.\n"},
    {31257, "End of discarded changes.\n\n"},
    {31258, "Beginning of automatic changes.\n"},
    {31259, "End of automatic changes.\n\n"},
    {31260, "Beginning of manual changes required.\n"},
    {31261, "End of manual changes.\n\n"},
    {31262, "Beginning of invalid changes.\n"},
    {31263, "End of invalid changes.\n\n"},
    {31264, "*Ferrisol Forward ECO Report\n"},
    {31265, "\nForward ECO's incorporated: %s\n"},
    {31266, "Unable to apply the following forward ECO's.  \nPlease verify changes against the original "
            "schematic.\n"},
    {31301, "Line #%d in %s:  %s"},
};

} // namespace

// Fills placeholders by position: "Delete pin %s.%s from net %s%s." with U1, 3, GND and an empty
// string gives "Delete pin U1.3 from net GND." Values beyond the last placeholder are ignored, and
// null text gives an empty string.
std::string ecoFormat(const char* text, const std::vector<const char*>& values) {
    std::string out;
    size_t next = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        // Only %s and %d are placeholders, and both take a string, so numbers must be converted
        // beforehand. Any other percent sign is copied, so "%%" stays two characters.
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
            // A missing or null value leaves nothing in its place, but next still moves on, so the
            // values after it keep their positions.
            out += next < values.size() && values[next] ? values[next] : "";
            ++next;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string ecoFormat(const char* text, std::initializer_list<const char*> values) {
    return ecoFormat(text, std::vector<const char*>(values));
}

const char* ecoMessageText(int number) {
    // The static's initialiser registers the table on the first call, whatever the number, and
    // only once. Code that calls resText() directly for these texts needs such a call beforehand.
    static const bool registered = [] {
        addResStrings(ecoStrings);
        return true;
    }();
    (void)registered;
    return resText(number);
}

} // namespace capture
