#include "interchange/messages.h"

#include <map>

namespace interchange {

// Returns the raw text with its placeholders unfilled, so a caller has to know which marks its
// number carries. A new string is returned, and changing it leaves the table as it was.
std::string messageText(unsigned number) {
    // Built on the first call and read from then on. The map keeps one entry per key, so a number
    // must be listed once, while the same text may stand under several numbers, as "Texts: %d"
    // does.
    static const std::map<unsigned, const char*> texts{
        {43001, "An integer value is expected here"},
        {43002, "This keyword is not allowed here"},
        {43003, "The value must be greater than zero"},
        {43004, "The value must not be negative"},
        {43005, "A flag value (YES or NO) is expected here"},
        {43006, "A value is missing"},
        {43007, "A name or a number is expected here"},
        {43008, "Layer name not found"},
        {43009, "Padstack or footprint not found in the design or the libraries"},
        {43010, "An arc direction comes before the first corner"},
        {43011, "A name is expected here"},
        {43102, "A keyword is expected in the file's prefix"},
        {43104, "Layers: %d"},
        {43105, "Format version: %d"},
        {43106, "Via padstacks: %d"},
        {43110, "A keyword is expected in the header"},
        {43112, "The inch factor must be a real number"},
        {43116, "More layers than the prefix declares"},
        {43140, "Too many nets"},
        {43141, "Too many obstacles"},
        {43142, "Too many texts"},
        {43144, "Nets: %d"},
        {43146, "Connections: %d"},
        {43148, "A connection has only two ends"},
        {43149, "Component not found"},
        {43150, "Net not found"},
        {43151, "A corner flag comes before the first corner"},
        {43152, "A via comes before the first corner"},
        {43153, "The component's footprint has no pin of that name or number"},
        {43156, "Footprint not found"},
        {43158, "Component not found"},
        {43160, "Net not found"},
        {43161, "Segments: %d"},
        {43162, "A pin is named before the obstacle's owner"},
        {43163, "Obstacles: %d"},
        {43164, "The owner's footprint has no pin of that name or number"},
        {43165, "Texts: %d"},
        {43166, "Texts: %d"},
        {43171, "Too many reports"},
        {43172, "Report: %d"},
        {43173, "Number in the file: %d"},
        {43176, "Too many error markers"},
        {43178, "Error markers: %d"},
        {43179, "Extension records: %d"},
        {43180, "A section keyword is expected here"},
        {43182, "A note text is expected here"},
        {43184, "Connections: %d"},
        {43185, "Obstacles: %d"},
        {43188, "Cannot open the file %s"},
        {43189, "Reading %s"},
        {43190, "The strategy file %s was not found"},
        {43197, "Saving library %s"},
        {43198, "The library could not be saved"},
        {43211, "Unknown keyword"},
        {43230, "The file could not be read"},
        {43231, "The file ends before its data"},
        {43232, "The file ends inside its MIN list"},
        {43233, "The file ends inside an open list"},
        {43241, "Error: %s"},
        {43242, "in "},
        {43243, "in "},
        {43244, "at "},
        {43245, " (line %d)"},
        {43251, "A character outside ASCII was skipped"},
        {43253, "A quoted text is not closed on its line"},
        {43254, "A quoted text is too long and was shortened"},
        {43255, "A name is too long and was shortened"},
        {43258, "A number is too long and was shortened"},
        {43259, "Unexpected character"},
        {43274, "The value must lie between %d and %d"},
        {43275, "Times the user divisor, the value must lie between %d and %d"},
        {43276, "The component's pins would lie beyond what the board can hold"},
        {43286, "Lists are nested more than 9 deep"},
        {43351, "DIAG takes OFF, ON or MAX"},
        {43353, "A direction is UP, DOWN, LEFT, RIGHT or NEXT"},
        {43370, "The colour rule's layer number is missing"},
        {43371, "The colour rule's layer must be a number"},
        {43372, "The colour rule's group number is missing"},
        {43373, "The colour rule's group must be a number"},
        {43374, "The colour rule's colour value is missing"},
        {43375, "The colour rule's colour value must be a number"},
        {43376, "Unknown obstacle kind in a colour rule"},
        {43377, "Unknown text kind in a colour rule"},
        {43419, "Too many padstacks"},
        {43420, "Padstacks: %d"},
        {43424, "Too many footprints"},
        {43425, "Footprints: %d"},
        {43426, "Too many pads or pins"},
        {43433, "Too many components"},
        {43436, "Components: %d"},
        {43439, "No footprint found for the component; footprint 1 taken"},
        {43474, "Too many packages"},
    };
    // find is used rather than operator[], which a const map does not offer and which would insert
    // an empty entry for an unknown number.
    const auto it = texts.find(number);
    // An unlisted number still gives something printable: 50000 becomes "Msg 50000". The second
    // branch is a std::string, so the table's char pointer is converted to one as well.
    return it != texts.end() ? it->second : "Msg " + std::to_string(number);
}

// The first %d takes a and the second takes b: 43274 with 1 and 32 gives "The value must lie
// between 1 and 32". With one mark b goes unused, and a text without marks comes back unchanged.
std::string messageWithInts(unsigned number, int a, int b) {
    const std::string f = messageText(number);
    std::string out;
    int which = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        // The length test comes before the look at the next character, so a percent sign ending
        // the text is copied like any other character.
        if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == 'd') {
            // which moves on only when a mark is replaced. From the second mark on the value is b,
            // so a third %d would repeat it.
            out += std::to_string(which++ == 0 ? a : b);
            // Steps over the 'd'; the loop's own increment steps over the percent sign.
            ++i;
        } else {
            out += f[i];
        }
    }
    return out;
}

} // namespace interchange
