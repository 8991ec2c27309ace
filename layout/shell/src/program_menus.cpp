/*
 * Holds the fixed tables behind the program's menu bar: captions by command id, the menus as lists
 * of ids, and the keys that run commands. The tables refer to one another only by id, so a menu
 * entry gets its wording through uiCommandText and not from the menu table. The tables are
 * function-local statics, built on the first call and handed out by const reference afterwards.
 * isCheckCommand adds a fixed yes or no about an id. Nothing here runs a command or keeps state
 * that changes.
 */
#include "pcb/shell/program_menus.h"

#include "pcb/shell/command_map.h"

#include <map>

namespace pcb {
namespace {

// Captions keep their '&' marks, which name the access key of a menu item. Ids must stay unique,
// because std::map does not specify which entry is kept when an initialiser list repeats a key.
// The values are string literals, so the pointers stay valid for the whole run. A doubled
// backslash in a literal is one backslash on the screen.
const std::map<int, const char*>& texts() {
    static const std::map<int, const char*> t = {
        // files and the program
        {ui::New, "&New"},
        {ui::Open, "&Open..."},
        {ui::Close, "&Close"},
        {ui::Save, "&Save"},
        {ui::SaveAs, "Save &As..."},
        {ui::Exit, "E&xit"},
        {ui::About, "&About NimbPCB..."},
        {ui::Help, "&Help"},
        {ui::Load, "&Load..."},
        {ui::ImportDesign, "Import PCB Design to Merge..."},
        {ui::ImportTemplate, "Import PCB Template..."},
        {ui::ImportTechnology, "Import PCB Technology..."},
        {ui::ImportStrategy, "Import Autoroute Strategy..."},
        {ui::ExportIpc2581, "Export To IPC2581..."},
        {ui::LayerStackup, "Layer Stackup..."},
        {ui::AnalyzeDesign, "Analyze Design..."},
        {ui::PriceAndOrder, "Price and Order PCBs..."},
        {ui::BackAnnotate, "Back Annotate..."},
        {ui::CloseFootprintEditor, "Close Footprint Editor"},
        // view
        {ui::ZoomAll, "Zoom &All"},
        {ui::ZoomIn, "Zoom &In"},
        {ui::ZoomOut, "Zoom &Out"},
        {ui::DesignTab, "&Design"},
        {ui::FootprintTab, "&Footprint"},
        {ui::DensityTab, "Density &Map"},
        {33054, "Density Fine"},
        {33055, "Density Medium"},
        {33056, "Density Coarse"},
        // the design view's commands
        {32832, "Part..."},
        {32833, "Free Via..."},
        {32836, "Jumper..."},
        {32837, "Test Point..."},
        {32862, "Free Via Matrix..."},
        {32834, "Free Via Matrix"},
        {32958, "Add Connection"},
        {32900, "Autoroute All"},
        {32901, "Autoroute Area"},
        {32902, "Autoroute Parts"},
        {32903, "Unroute All"},
        {32904, "Unroute Area"},
        {32905, "Unroute Part"},
        {32886, "Minimize Connections"},
        {32892, "Unplace All"},
        {32933, "Unplace Part"},
        {32896, "Fanout All"},
        {32897, "Fanout Area"},
        {32898, "Fanout Part"},
        {32869, "Calculate Statistics..."},
        {32872, "Check Design Rules..."},
        {32873, "Convert Jumpers To Parts"},
        {32874, "Delete All Jumpers"},
        {32875, "Rename Parts..."},
        {32876, "Assign Test Points to Nets"},
        {32877, "Delete All Test Points"},
        {32879, "Cleanup Design..."},
        {32880, "Delete All Violating Tracks"},
        {32881, "Delete Violating Tracks In Area"},
        {32975, "All Error Markers"},
        {32976, "Error Markers By Area"},
        {32927, "Route Traces"},
        {32964, "Add Follow"},
        {32965, "Add Shove"},
        {32967, "Suggest Vias"},
        {32968, "Don't Suggest Vias"},
        {32928, "Edit Trace"},
        {32986, "Routing Mode"},
        // the items of the views' context menus
        {32813, "End Command"},
        {ui::NoCommand, "(no command)"},
        {33289, "Add"},
        {33136, "Properties..."},
        {33003, "Copy"},
        {32790, "Delete"},
        {32806, "Select Next"},
        {32794, "Auto Select"},
        {32998, "Place"},
        {33135, "Queue For Placement"},
        {32961, "Place From Queue"},
        {32993, "Rotate Part"},
        {32994, "Move Part"},
        {33137, "Quick Place"},
        {32995, "Swap Parts"},
        {32997, "Opposite Side"},
        {32999, "Make Cluster"},
        {33000, "Break Cluster"},
        {33001, "Lock"},
        {33002, "Unlock"},
        {32894, "Autoplace Matrix"},
        {33172, "Rotate"},
        {32996, "Align"},
        {33044, "Move On\\Off"},
        {ui::Undo, "&Undo"},
        {32925, "Place by Selection"},
        {32887, "Swap Gate"},
        {32888, "Swap Pin"},
        {33149, "Toggle Copper Pour Seed"},
        {33147, "Move On\\Off"},
        {33139, "Flip"},
        {33140, "Mirror"},
        {33141, "Move On\\Off"},
        {33159, "Flip"},
        {33160, "Mirror"},
        {33025, "Finish"},
        {33029, "Segment"},
        {33144, "Vertex"},
        {33030, "Exchange Ends"},
        {33042, "Any Angle Corners"},
        {33161, "Move On\\Off"},
        {33156, "Select Next"},
        {33157, "Mark as Good DRC"},
        {33152, "Gridless dimensions"},
        {33153, "Snap To Grid"},
        {33154, "Snap To Object"},
        {33155, "Snap To Pad"},
        {33150, "Relative Dimensions"},
        {33151, "Absolute Dimensions"},
        {33026, "Unroute Segment"},
        {33027, "Unroute"},
        {33028, "Unroute Net"},
        {33112, "New"},
        {33113, "Select Next"},
        {33031, "Change Width"},
        {33032, "Add Via"},
        {33033, "Add Free Via"},
        {33034, "Add Test Point"},
        {33035, "Lock"},
        {33036, "Unlock"},
        {33037, "Tack"},
        {33188, "Tack Point"},
        {33038, "Change Via Type"},
        {33039, "Snap To Grid"},
        {33040, "Diagonal Corners"},
        {33041, "Orthogonal Corners"},
        {33043, "Arc Corners"},
        {32810, "Move Origin"},
        {33299, "Add Arc"},
        {33300, "Remove Arc"},
        {32808, "Drill Symbols"},
        {33116, "Clear"},
        {33117, "Snap To Grid"},
        {33162, "Connect Pins"},
        {33163, "Delete Connection"},
        {33164, "Disconnect Pin"},
        {33279, "New Matrix Line"},
        {33280, "Delete Matrix Line"},
        {33024, "Select All"},
        {33309, "Move Block"},
        {33310, "Rotate Block"},
        {33311, "Mirror Block"},
        {33169, "Lock Block"},
        {33312, "Move On\\Off"},
        {ui::CopyTracks, "Copy Tracks"},
    };
    return t;
}

} // namespace

// Gives the caption for an id, or an empty string when there is none. Callers have to expect the
// empty string; appendMenuItem, for one, puts a numbered text in its place.
std::string uiCommandText(int id) {
    // The layer range is tested before the table, so a table entry with an id in this range would
    // not be reached. The upper end is exclusive. The first id of the range reads "Repaint" and
    // the others count from it: ui::FirstLayerKey + 3 gives "Layer 3".
    if (id >= ui::FirstLayerKey && id < ui::FirstLayerKey + ui::LayerKeys)
        return id == ui::FirstLayerKey ? "Repaint" : "Layer " + std::to_string(id - ui::FirstLayerKey);
    const auto it = texts().find(id);
    return it == texts().end() ? std::string() : it->second;
}

// A zero is a divider between groups, not a command. The lists hold ids alone, so a new entry also
// needs a caption in texts(), or uiCommandText returns an empty string for it. Every id listed now
// has one. The order of the rows and of the ids is the order of the menus.
const std::vector<ProgramMenu>& programMenus() {
    static const std::vector<ProgramMenu> menus = {
        {"&File",
         {ui::New, ui::Open, ui::Close, 0, ui::Save, ui::SaveAs, 0, ui::Load, ui::ImportDesign,
          ui::ImportTemplate, ui::ImportTechnology, ui::ImportStrategy, 0, ui::ExportIpc2581,
          ui::BackAnnotate, 0, ui::Exit}},
        {"&Edit", {ui::Undo, 32813, 33025, 0, 32832, 32958, 32886, 32875}},
        {"&View",
         {ui::ZoomAll, ui::ZoomIn, ui::ZoomOut, 0, ui::DesignTab, ui::FootprintTab, ui::DensityTab, 0, 33054,
          33055, 33056}},
        {"&Route",
         {32927, 32964, 32965, 32967, 32968, 32928, 0, 32900, 32901, 32902, 32905, 0, 32896, 32897, 32898}},
        {"&Tools",
         {32833, 32836, 32837, 32834, 0, 32873, 32874, 32876, 32877, 0, ui::LayerStackup, ui::AnalyzeDesign,
          ui::PriceAndOrder}},
        {"&Help", {ui::Help, 0, ui::About}},
    };
    return menus;
}

// Each row gives the modifier, the key and the command; a modifier of 0 stands for the key without
// one. Letters are written as capitals. As an example, the F4 row leads to 32967, captioned
// "Suggest Vias", and the F3 row to 32968, captioned "Don't Suggest Vias".
const std::vector<ProgramKey>& programKeys() {
    using K = ProgramKey;
    static const std::vector<ProgramKey> keys = {
        {K::Ctrl, 'N', ui::New},
        {K::Ctrl, 'O', ui::Open},
        {K::Ctrl, 'S', ui::Save},
        {K::Ctrl, 'Z', ui::Undo},
        {0, K::Home, ui::ZoomAll},
        {0, K::PageUp, ui::ZoomIn},
        {0, K::PageDown, ui::ZoomOut},
        {0, K::F2, 32964},
        {0, K::F3, 32968},
        {0, K::F4, 32967},
        {0, K::F5, 32928},
    };
    return keys;
}

// Tells whether a command is of the kind that carries a check mark, not whether it is checked at
// the moment. The set is the three view tabs, 32958 and the whole first group of the Route menu,
// so a change to that group should be weighed here too. Any id not listed, 0 included, gives
// false.
bool isCheckCommand(int id) {
    switch (id) {
    case ui::DesignTab:
    case ui::FootprintTab:
    case ui::DensityTab:
    case 32958:
    case 32927:
    case 32964:
    case 32965:
    case 32967:
    case 32968:
    case 32928:
        return true;
    default:
        return false;
    }
}

} // namespace pcb
