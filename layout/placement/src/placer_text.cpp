/*
 * Looks up the placer's messages by number and fills in their arguments. placerText asks the
 * engine's message table first and turns to the texts held here only when the engine answers with
 * its numbered placeholder. placerFormat takes the text found that way as a printf format, so the
 * wording from either source has to suit the arguments of the call.
 */
#include "pcb/placement/placer_text.h"

#include "pcb/messages.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace pcb::placement {

namespace {

// The map is built on the first call and kept for the rest of the run. The order of the entries
// does not matter, as the map sorts them by number, but a number entered twice would keep its
// first text. Placeholders are part of the contract with the callers: 52673 needs four strings in
// the order shown, and 60605 needs an int, its %% printing one percent sign.
const std::map<int, const char*>& ownTexts() {
    static const std::map<int, const char*> texts = {
        // The interactive placement tools' (layout/placement/interactive).
        {30070, "Copying the component..."},
        {30071, "Deleting the selection..."},
        {52001, "The components cannot be placed there: they break the routing rules."},
        {52104, "Select one or more components first."},
        {52106, "Drop the new component first."},
        {52108, "There is no free space for the selection near its place."},
        {52110, "The new component cannot be placed there."},
        {52571, "Component %s is fixed and cannot be moved."},
        {52572, "Component %s is locked.  Override?"},
        {52900, "The selection cannot go there: it would leave the workspace."},
        {52901, "Pins of different gates or different nets cannot be swapped."},
        {52902, "The circle is too small for the parts: they would overlap."},
        {52606, "Drop or cancel the held pin first."},
        {52103, "Pick the component to swap with."},
        {52141, "Component %s is fixed and cannot be swapped."},
        {52142, "Component %s is locked.  Swap it anyway?"},
        {52903, "Only components of the same footprint can be swapped."},
        {57307, "Pick the pin to swap with."},
        {52918, "Finish the matrix first: click its corners, then a corner of its sample cell."},
        {52972, "Columns %s wide, rows %s high: %s columns and %s rows."},
        {52976, "There is no placement matrix: draw one with the matrix tool first."},
        {52990, "The matrix edit was dropped: the edit levels were not as expected."},
        {57371, "Gates can be swapped only between parts that have a package."},
        {57372, "These gates cannot be swapped: their gate swap groups differ or are 0."},
        {57373, "These gates cannot be swapped: their pins do not match one to one by name."},
        {57381, "The two parts have different packages.  Swap the gates anyway?"},
        {57083, "No component matches the filter."},
        {52671, "Pads of a placed part can be edited only with ALLOW_COMP_EDITS set to 1."},
        {52672, "Pads are edited with the pin tool."},
        {52673, "Pin %s.%s  %s  Padstack %s"},
        {52674, "A footprint holds at most 3200 pads."},
        {52679, "Component %s"},
        {52604, "Pin properties are shown with the pin tool or the gate tool."},
        {52600, "Pick a pad of the part first: pads are added after a picked pad."},
        {52645, "Some of the pads touch other pads of the footprint.  Keep them there?"},
        {52605, "Pads are added and deleted with the pin tool, in the footprint editor or with "
                "ALLOW_COMP_EDITS set to 1."},
        {59459, "Pin 1"},
        {59460, "Circle Radius is not a length."},
        {59461, "Enter an angle."},
        {59462, "Circle Center X is not a length."},
        {59463, "Circle Center Y is not a length."},
        {59464, "Relative Start X is not a length."},
        {59465, "Relative Start Y is not a length."},
        {59466, "Enter the number of parts."},
        {59467, "The parts would take more than one turn of the circle."},
        {59468, "A component named %s exists already."},
        {59469, "Enter the first reference designator."},
        {59470, "Enter a group number."},
        {59471, "There is no footprint named \"%s\"."},
        {59472, "Centre of Pads"},
        {59473, "Origin"},
        {59474, "Reference Point"},
        {57378, "The part has no package, so the equivalence of its pins is not known.  Swap them anyway?"},
        {57379, "These pins are not equivalent (another gate or swap group).  Swap them anyway?"},
        // The batch placer's.
        {52701, "Automatic placement started."},
        {52702, "Automatic placement stopped."},
        {52722, "Saving %s"},
        {52730, "Automatic placement took %d hours, %d minutes and %d seconds."},
        {52751, "Assigning components to clusters..."},
        {52752, "Placing clusters..."},
        {52753, "Classifying footprints..."},
        {52754, "Placing components..."},
        {52756, "Swapping components..."},
        {52757, "Swapping pins..."},
        {52758, "Placing memory components..."},
        {52759, "Aligning components..."},
        {52769, "Renaming components..."},
        {52781, "No placement pass is pending: enable a pass of the placement strategy."},
        {60605, "Placing components: %d%% done"},
    };
    return texts;
}

} // namespace

std::string placerText(int id) {
    const std::string text = engineText(id);
    // An answer starting with "Msg #" is taken to mean that the engine has no text for the number.
    // Any other answer wins over the entry here, so editing an entry has no effect while the
    // engine supplies that number. When neither side knows the number, the "Msg #" string itself
    // is returned, so the user still sees which message was meant.
    if (text.rfind("Msg #", 0) != 0)
        return text;
    const auto it = ownTexts().find(id);
    return it != ownTexts().end() ? it->second : text;
}

// The format is known only at run time, so the compiler cannot check the arguments: their number,
// types and order must match the placeholders, and a %s needs a C string, not a std::string. For
// example, placerFormat(52730, 1, 5, 9) with the text held here gives "Automatic placement took 1
// hours, 5 minutes and 9 seconds."
std::string placerFormat(int id, ...) {
    const std::string format = placerText(id);
    // A longer result is cut to 1023 characters.
    char buffer[1024];
    va_list args;
    va_start(args, id);
    std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
    va_end(args);
    return buffer;
}

} // namespace pcb::placement
