/*
 * Supplies the wording of dialog messages by their catalogue number. A lookup asks engineText
 * first and turns to the local table only when the answer starts with "Msg #", so a real catalogue
 * text wins over the local one. A number found in neither place comes back as that "Msg #" text.
 * textWith builds on the same lookup and fills one placeholder in the result.
 */
#include "pcb/dialogs/print_plot.h"

#include "field_text.h"

#include "pcb/messages.h"

#include <map>

namespace pcb::dialogs {

namespace {

// Our wording of the catalogue messages the dialogs show, for a catalogue that lacks them.
const std::map<int, const char*>& ownTexts() {
    // Built on the first call and not changed afterwards. The values point at string literals, so
    // they stay valid for the whole run. If a number is listed twice, std::map keeps the first
    // entry and drops the second without a warning, so check for the number before adding one. A
    // wording here may hold one %s or %d at most, because textWith replaces just one.
    static const std::map<int, const char*> texts = {
        {MsgScaleRange, "The scale ratio must be a whole number from 1 to 10."},
        {MsgShiftX, "The X shift is not a valid length."},
        {MsgShiftY, "The Y shift is not a valid length."},
        {MsgDxfUnits,
         "The UNITS of the DXF section of NimbPCB.ini must be inches, centimetres or millimetres."},
        {54571, "Trace to trace spacing is not a valid length."},
        {54572, "Trace to via spacing is not a valid length."},
        {54573, "Trace to pad spacing is not a valid length."},
        {54574, "Via to via spacing is not a valid length."},
        {54575, "Via to pad spacing is not a valid length."},
        {54576, "Pad to pad spacing is not a valid length."},
        {1196, "Parameter changes detected. Run Design Analyzer?"},
        {1206, "Connection width must be between min and max"},
        {57523, "The width is below the net's minimum width. Make it the net's new minimum?"},
        {57524, "The width is above the net's maximum width. Make it the net's new maximum?"},
        {57545, "The minimum width must not exceed the use width, nor the use width the maximum width."},
        {57247, "The layers held for jumper setup must start with a jumper layer."},
        {57297, "A jumper length is not a valid length."},
        // The shape property sheet.
        {54362, "%d shapes selected"},
        {57602, "Only free traces and copper shapes can be assigned to a net."},
        {57604, "The shape is attached to a pin. Assign it to the net instead?"},
        {57605, "A %s must lie on a layer, not on the global layer."},
        {57609, "The clearance is not a valid length."},
        {62576, "The clearance is below the minimum clearance of layer %s. Use it?"},
        {57621, "The group is not a whole number."},
        {57634, "A placement matrix cannot change its type, and no other shape can become one."},
        {57637, "The height is not a valid length."},
        {57642, "A free trace needs a width above zero."},
        {57643, "A detail needs a width above zero."},
        {57663, "The group must be a whole number from 1 to 100."},
        {57678, "A board outline cannot be made in the footprint editor."},
        {57680, "Only free traces and copper shapes can be attached to a pin."},
        {57681, "A %s cannot be assigned to a net."},
        {57682, "The fill clearance is not a valid length."},
        {57683, "The hatch angle must be a whole number from 0 to 180."},
        {57685, "There is no part with that reference designator."},
        {57686, "Enter the reference designator of the part whose pin the shape is attached to."},
        {57687, "Enter the name of the pin the shape is attached to."},
        {57688, "The part has no pin of that name."},
        {57689, "The shape is assigned to a net, which attaching it to a pin takes away. Continue?"},
        {57692, "Fill properties apply to copper areas and copper pours only."},
        {57694, "The width is not a valid length."},
        {57696, "The layer is not one of the design's layers."},
        {57697, "Another shape already has that name."},
        {57699, "There is no net of that name."},
        // The part and free via dialogs.
        {51826, "There is no part with that reference designator."},
        {51879, "Enter the reference designator of the part to attach the text to."},
        // Add/Edit Text.
        {51834, "The text height must be a length above 0."},
        {51835, "The X location is not a valid coordinate."},
        {51836, "The Y location is not a valid coordinate."},
        {51839, "The line width must be a length above 0."},
        {51841, "The rotation is not a valid angle."},
        {51842, "The character rotation is not a valid angle."},
        {51843, "A text of this type belongs to a part. Attach it to a part first."},
        {51844, "The character aspect must be a whole number from 1 to 1000."},
        {51849, "The radius is not a valid length."},
        {51856, "Text Location"},
        {51858, "A text holds at most 100 characters."},
        {51859, "Enter the text."},
        {51860, "Text Properties"},
        {51862, "Properties of %d Texts"},
        {51896, "There is no such layer."},
        {57480, "Choose a footprint for the new part with the browser."},
        {57483, "The X coordinate is not a valid length."},
        {57484, "The Y coordinate is not a valid length."},
        {57486, "There is no part with that reference designator to be the cluster's master."},
        {57487, "Another part already has that reference designator."},
        {57488, "%s is fixed and cannot be moved."},
        {57489, "%s is locked. Move it all the same?"},
        {57492, "%d parts selected"},
        {57493, "Part %s"},
        {62547, "The z order must be a whole number from -32767 to 32767."},
    };
    return texts;
}

} // namespace

// The result is a copy the caller may alter, which textWith does. For 57493, an engine answer
// starting "Msg #" is replaced by "Part %s" with its mark still in place, so a message with a mark
// has to go through textWith before it is shown.
std::string dialogText(int id) {
    std::string text = engineText(id);
    // rfind with position 0 matches at the start of the text only, so a message that mentions "Msg
    // #" further on still counts as a real one.
    if (text.rfind("Msg #", 0) == 0) {
        // find is used because the table is const, and because a number without an entry has to
        // fall through to the engine's text.
        const auto it = ownTexts().find(id);
        if (it != ownTexts().end())
            return it->second;
    }
    // Reached with a real catalogue text, or with the "Msg #" text of a number that has no local
    // wording either.
    return text;
}

// With the local wordings, textWith(57493, "U7") gives "Part U7" and textWith(54362, "3") gives "3
// shapes selected". A count has to be turned into text by the caller, as the argument is a string
// for both marks.
std::string textWith(int id, const std::string& argument) {
    std::string text = dialogText(id);
    // %s is looked for in the whole text before %d, so in a text holding both it is the %s that is
    // replaced, wherever it stands. The argument is pasted in as it is and not scanned again, so a
    // part name containing "%d" stays intact.
    for (const char* mark : {"%s", "%d"})
        if (const size_t at = text.find(mark); at != std::string::npos)
            return text.replace(at, 2, argument);
    // A text without a mark is returned unchanged and the argument is dropped.
    return text;
}

} // namespace pcb::dialogs
