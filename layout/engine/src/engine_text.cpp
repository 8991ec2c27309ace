/*
 * Turns a message number into its wording. The language catalogue is asked first, then a built-in
 * English table, and a number found in neither yields a visible placeholder, so a caller gets a
 * text in every case. The result is the raw wording: conversions such as %s are left in it for the
 * caller to fill, as the file commands do with 31966. Some entries are pieces of a longer line, so
 * their leading blanks matter; 31921 follows a file name directly.
 */
#include "pcb/messages.h"

#include "boarddb/lang.h"

#include <cstdio>
#include <map>

namespace pcb {

namespace {

// The engine's own wording of the catalogue messages it shows, for a catalogue that lacks them.
const std::map<int, const char*>& ownTexts() {
    // Built once, on the first call, and shared by later ones; the literals it points to last as
    // long as the program. Each number may appear once: a map keeps a single entry per key, so a
    // second wording for the same number would be dropped without an error. When a wording
    // changes, keep its conversions in kind and order, since 56672 holds a %.3f for a fraction and
    // 56684 a %d for a whole number.
    static const std::map<int, const char*> texts = {
        {34774, "Your preferences have been saved."},
        {50835, "Only digits, a minus sign, a point, a blank and an apostrophe may be used in an angle."},
        {50886, "The angle must lie between -360 and 360 degrees."},
        {50887, "The minutes of an angle must not be more than 60."},
        {50888, "An angle in minutes must not be more than 21600."},
        // Colour-rule names.
        {55120, "Background"}, {55112, "Default"}, {55154, "Traces"}, {55114, "Via"},
        {55156, "Free Via"}, {55132, "Pads"}, {55126, "Display Grid"}, {55122, "DRC Errors"},
        {55152, "DRC Boundary"}, {55124, "Datum"}, {55150, "Highlight"}, {51615, "Free Trace"},
        {51620, "Copper"}, {55180, "Copper Pour"}, {51625, "Board Outline"}, {51635, "Avoid"},
        {51630, "Via Keep Out"}, {51640, "Trace/Via Keep Out"}, {51690, "Trace Keep Out"},
        {51650, "Detail"}, {51655, "Height Keep In"}, {51660, "Height Keep Out"},
        {51698, "Parts Keep In"}, {51693, "Parts Keep Out"}, {51665, "Place Outline"},
        {51670, "Insertion Outline"}, {51675, "Matrix"}, {55125, "Copper Void"}, {51623, "Text"},
        {51680, "Reference Designator"}, {51682, "Footprint Name"}, {51684, "Package Name"},
        {51686, "Pin Name"}, {51633, "Part Detail"}, {51688, "Part Value"}, {51643, "Footprint Detail"},
        {55164, "Unknown Obstacle"},
        // Error marker descriptions.
        {55413, "Text \"%s\""}, {55415, "a text that no longer exists"}, {55424, "Unconnected"},
        {55426, " to "}, {55427, "unconnected"}, {55428, " on net \"%s\""}, {55446, "Obstacle \"%s\""},
        {55480, "a component that no longer exists"}, {55481, "a connection that no longer exists"},
        {55482, "an obstacle that no longer exists"},
        // Statistics rows.
        {54660, "Board area"}, {54664, "Equivalent ICs"}, {54665, "Square cm per equivalent IC"},
        {54666, "Square inches per equivalent IC"}, {54662, "Pins"}, {54624, "Layers"},
        {54681, "DRC errors"}, {54689, "Design time (hours:minutes)"}, {54622, "Components placed"},
        {54621, "Placed"}, {54623, "Off board"}, {54625, "Hidden"}, {54627, "In clusters"},
        {54682, "Connections complete"}, {54684, "Complete"}, {54685, "Connections unrouted"},
        {54686, "Unrouted"}, {54687, "Connections remaining"}, {54688, "Remaining"}, {54693, "Vias"},
        {54639, "Test points"}, {54695, "Vias per connection"}, {54668, "Routed segments"},
        {54678, "Connections"}, {54676, "Nets"}, {54674, "Components"}, {54672, "Footprints"},
        {54670, "Padstacks"}, {54680, "Obstacles"}, {54690, "Connection length"},
        {54691, "Routed length"}, {54692, "Unrouted length"},
        // The command spine: dispatcher, file commands, batch runs and net connection edits.
        {56002, "Choose a tool first."}, {56019, "The view did not refresh after the edit."},
        {56092, "Nothing to undo."}, {50501, "Nothing to undo."}, {50101, "Batch run completed."}, {53541, "The strategy has no pass to run."},
        {10051, "No design is open."}, {31916, "Untitled"}, {31917, "untitled.qel"},
        {31920, "Design saved."}, {31921, " has changed. Save the changes?"},
        {31930, "The design could not be opened."}, {31933, "There is no design to save."},
        {31944, "The design could not be saved."}, {31959, "There is no design whose strategy could be saved."},
        {31961, "The strategy could not be saved."},
        {31966, "The design was updated from the netlist %s.\nChanges saved on the board do not reach that "
                "netlist or its schematic until they are back annotated. Go on with the board?"}, {31972, "The template DEFAULT.QEL was not found."},
        {31981, "The design named on the command line could not be loaded."},
        {31983, "The file could not be merged into the design."},
        {31986, "The strategy named on the command line could not be loaded."},
        {31735, "The program could not be started:"}, {38025, "The libraries are busy. Try again later."},
        {63301, "Pick a pin to connect."}, {63302, "Pick a connection to delete."},
        {63303, "Pick a pin to disconnect."}, {63321, "A pin cannot be connected to itself."},
        {50344, "Nets reconnected:"}, {31307, "Five dialogs are open: close one first."},
        {31340, "OK"}, {31342, "Cancel"}, {31344, "Help"},
        {57972, "The resolution is not a valid length."}, {50321, "The routing grid must be at least 1."},
        {50367, "The routing grid is larger than one inch. Use it?"},
        {50351, "The via grid must not be negative."}, {50356, "The via grid is larger than one inch. Use it?"},
        {50331, "The display grid must not be negative."}, {50332, "The placement grid must not be negative."},
        {50334, "The shape grid must not be negative."},
        {63368, "Deleting this connection splits its net in two."}, {63371, "Name the net of the side at"},
        {24250, "The small annular over-drill must be at least 1."},
        {24252, "The small isolation width must be at least 1."},
        {24254, "The small spoke width must be at least 1."},
        {24256, "The large annular over-drill must be at least 1."},
        {24258, "The large isolation width must be at least 1."},
        {24260, "The large spoke width must be at least 1."},
        // The status line's parts.
        {56644, "  Pin %s"}, {56645, "  dx %s dy %s d %s"}, {56672, "  Ratsnest change %.3f"},
        {56673, "  Ratsnest %.3f"}, {56682, "  Sweep %s"}, {56684, "  Pass %d"}, {56686, "  %d s"},
        {56687, "  Unrouted %d"},
    };
    return texts;
}

} // namespace

// The order of the three sources is the rule here: a catalogue wording wins over the built-in one,
// so a translated catalogue shows through wherever it has the message. With 10051, a catalogue
// that lacks it leads to "No design is open." from the table. The text is returned as a string of
// its own, so it outlives the local buffer and later calls do not change it.
std::string engineText(int id) {
    char buffer[512];
    // Numbers of zero or less skip the catalogue, and as the table holds only positive keys they
    // end at the placeholder. The buffer starts uninitialised, so it is read only after LangTest
    // returns 1; its size is passed along as the limit.
    if (id > 0 && LangTest(id, int32_t(sizeof buffer), buffer) == 1)
        return buffer;
    // find is used because the table is const and a lookup must not add an entry for an unknown
    // number.
    if (const auto it = ownTexts().find(id); it != ownTexts().end())
        return it->second;
    // The number is printed so that an unknown message can be traced to its call: 7 gives "Msg #7
    // (undefined)" when no source has it. The cast matches %u, so a negative number shows as a
    // large positive one.
    std::snprintf(buffer, sizeof buffer, "Msg #%u (undefined)", unsigned(id));
    return buffer;
}

} // namespace pcb
