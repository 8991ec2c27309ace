#include "pcb/shell/frame_commands.h"

#include "pcb/shell/command_texts.h"

#include "pcb/commands.h"

#include <algorithm>
#include <unordered_map>

namespace pcb {
namespace {

using R = FrameRule;
using F = FrameRun;
constexpr unsigned N = framecmd::Notify;
constexpr unsigned V = framecmd::TestsView;

constexpr int ComponentTool = tool::Component, PinTool = tool::Component2,
              GateTool = tool::ComponentFootprint, ShapeTool = tool::Obstacle, ErrorMarkerTool = tool::Error,
              AreaTool = tool::Block, OriginTool = tool::FootprintOrigin;

const std::vector<FrameCommand> theFrameCommands = {
    // ---- tools ----
    {32809, "Move Drill Chart", F::Tool, 30236, R::ToolAllowed, 0, 30236},
    {32810, "Move Origin", F::Frame, 30218, R::MoveOrigin, 0, OriginTool},
    {32793, "Block Select", F::Tool, 44038, R::ToolAllowed, 0, AreaTool},
    {32797, "Move Part", F::Tool, 34488, R::ToolAllowed, 0, ComponentTool, 0},
    {32801, "Add/Edit Free Vias", F::Tool, 34454, R::ToolAllowed, 0, ComponentTool, 1},
    {32800, "Add/Edit Jumper", F::Tool, 34470, R::JumperTool, 0, ComponentTool, 4},
    {32802, "Add/Edit Testpoints", F::Tool, 34460, R::ToolAllowed, 0, ComponentTool, 2},
    {32798, "Select Gate", F::Tool, 34358, R::ToolAllowed, 0, GateTool},
    {32803, "Add/Edit Text", F::Tool, 34384, R::ToolAllowed, 0, 34386},
    {32918, "Add/Edit Dimension", F::Tool, 30248, R::ToolAllowed, 0, 30248},
    {32831, "Placement Matrix", F::Tool, 30414, R::ToolAllowed, 0, 30414},
    {32805, "Select Error Marker", F::Tool, 34426, R::ToolAllowed, 0, ErrorMarkerTool},
    {32922, "Measure", F::Frame, 34494, R::ToolAllowed, 0, 34498},
    {33116, "Clear", F::Frame, 34496, R::None, 0, 34498},
    {33117, "Snap To Grid", F::Frame, 44016, R::None, 0, 34498},
    {32799, "Select Pin", F::Frame, 34354, R::SelectPin, 0, PinTool},
    {32972, "Move Pin Position", F::Frame, 34354, R::MovePin, 0, PinTool},
    // ---- shapes ----
    {32804, "Add/Edit Other Shapes", F::Shape, 34396, R::ShapeAllowed, 0, ShapeTool, 0},
    {33019, "Add/Edit Board Outline", F::Shape, 34396, R::ShapeAllowed, 0, ShapeTool, 1},
    {33020, "Add/Edit Copper Pour", F::Shape, 34396, R::ShapeAllowed, 0, ShapeTool, 2},
    {33021, "Add/Edit Copper", F::Shape, 34396, R::ShapeAllowed, 0, ShapeTool, 3},
    {33022, "Add/Edit Detail", F::Shape, 34396, R::ShapeAllowed, 0, ShapeTool, 4},
    {33285, "Part Keep In", F::Shape, 34396, R::ShapeAlways, 0, ShapeTool, 5},
    {33286, "Part Keep Out", F::Shape, 34396, R::ShapeAlways, 0, ShapeTool, 6},
    {33287, "Height Keep In", F::Shape, 34396, R::ShapeAlways, 0, ShapeTool, 7},
    {33288, "Height Keep Out", F::Shape, 34396, R::ShapeAlways, 0, ShapeTool, 8},
    {33282, "Trace Keep Out", F::Shape, 34396, R::ShapeAllowed, 0, ShapeTool, 9},
    {33283, "Via Keep Out", F::Shape, 34396, R::ShapeAllowed, 0, ShapeTool, 10},
    {33284, "Free Trace", F::Shape, 34396, R::ShapeAllowed, 0, ShapeTool, 11},
    {33281, "Add/Edit Copper Void", F::Shape, 34396, R::ShapeAllowed, 0, ShapeTool, 12},
    {33307, "Add/Edit Insertion Outline", F::Shape, 34396, R::ShapeAlways, 0, ShapeTool, 13},
    {33306, "Add/Edit Place Outline", F::Shape, 34396, R::ShapeAlways, 0, ShapeTool, 14},
    {32951, "Part Constraints", F::Frame, 0, R::PartGroup},
    {32952, "Height Constraints", F::Frame, 0, R::HeightGroup},
    // ---- inserting a shape of a given type ----
    {32840, "Obstacle Shape", F::Frame, 34400, R::Always},
    {32841, "Board Outline", F::Insert, 34400, R::Always, 0, 0, 4, 1},
    {32842, "Part Keep In", F::Insert, 34400, R::Always, 0, 0, 13, 5},
    {32843, "Part Keep Out", F::Insert, 34400, R::Always, 0, 0, 14, 6},
    {32844, "Height Keep In", F::Insert, 34400, R::Always, 0, 0, 8, 7},
    {32845, "Height Keep Out", F::Insert, 34400, R::Always, 0, 0, 9, 8},
    {32846, "Trace Keep In", F::Insert, 34400, R::Always, 0, 0, 22, 0},
    {32847, "Trace Keep Out", F::Insert, 34400, R::Always, 0, 0, 20, 9},
    {32848, "Via Keep In", F::Insert, 34400, R::Always, 0, 0, 22, 0},
    {32849, "Via Keep Out", F::Insert, 34400, R::Always, 0, 0, 3, 10},
    {32850, "Free Track", F::Insert, 34400, R::Always, 0, 0, 0, 11},
    {32851, "Copper Pour Obstacle", F::Insert, 34400, R::Always, 0, 0, 18, 2},
    {32852, "Copper Obstacle", F::Insert, 34400, R::Always, 0, 0, 1, 3},
    {33023, "Copper Void", F::Insert, 34400, R::Always, 0, 0, 17, 12},
    {33049, "Insertion Outline", F::Insert, 34400, R::Always, 0, 0, 11, 13},
    {33050, "Add/Edit Place Outline", F::Insert, 34400, R::Always, 0, 0, 10, 14},
    {33004, "Line", F::Insert, 34400, R::Always, 0, 0, 7, 15},
    {33289, "Add", F::Frame, 0, R::Always},
    // ---- plain engine commands ----
    {33299, "Add Arc", F::Engine, 30498, R::None},
    {33300, "Remove Arc", F::Engine, 30598, R::None},
    {33024, "Select All", F::Engine, 44040, R::SelectAll},
    {32993, "Clear Space", F::Engine, 30186, R::Parts1, N},
    {32995, "Swap Parts", F::Engine, 30156, R::Parts2, N},
    {32996, "Rotate Part", F::Engine, 30224, R::Parts1, N},
    {32997, "Opposite Side", F::Engine, 30150, R::Parts1, N},
    {32998, "Alternate Footprint", F::Engine, 30176, R::Parts1, N},
    {32999, "Make Cluster", F::Engine, 30154, R::Outside1, N},
    {33000, "Break Cluster", F::Engine, 30164, R::Inside1, N},
    {33001, "Lock", F::Engine, 34504, R::Parts1, N},
    {33002, "Fix", F::Engine, 30160, R::Parts1, N},
    {33026, "Unroute Segment", F::Engine, 30230, R::Always, N | V},
    {33027, "Unroute", F::Engine, 30260, R::Always, N | V},
    {33028, "Unroute Net", F::Engine, 30262, R::Always, N | V},
    {33112, "New", F::Engine, 31208, R::Always, N | V},
    {33113, "Select Next", F::Engine, 34442, R::None, N | V},
    {33171, "Select Next", F::Engine, 34442, R::Always, N | V},
    {33031, "Change Width", F::Engine, 30258, R::Always, N | V},
    {33032, "Add Via", F::Engine, 30252, R::Always, N | V},
    {33033, "Add Free Via", F::Engine, 34476, R::Always, N | V},
    {33034, "Add Test Point", F::Engine, 30296, R::Always, N | V},
    {33035, "Lock", F::Engine, 34504, R::Always, N | V},
    {33169, "Lock Block", F::Engine, 34504, R::Always, N | V},
    {33036, "Unlock", F::Engine, 34506, R::Always, N | V},
    {33037, "Tack", F::Engine, 30264, R::Always, N | V},
    {33038, "Change Via Type", F::Engine, 30266, R::Always, N | V},
    {33039, "Snap To Grid", F::Engine, 30432, R::Always, N | V},
    {33040, "Diagonal Corners", F::Engine, 30966, R::Always, N | V},
    {33041, "Orthogonal Corners", F::Engine, 30968, R::Always, N | V},
    {33043, "Arc Corners", F::Engine, 30470, R::Always, N | V},
    {33042, "Any Angle Corners", F::Frame, 30954, R::Always, N | V},
    {33025, "Finish", F::Engine, 30268, R::Always, N | V},
    {33320, "Complete", F::Engine, 30550, R::Always, N | V},
    {33029, "Segment", F::Engine, 30234, R::Always, N | V},
    {33030, "Exchange Ends", F::Engine, 30282, R::Always, N | V},
    {33170, "Swap", F::Engine, 30156, R::Always, N | V},
    {33172, "Rotate", F::Engine, 30224, R::Always, N | V},
    {33173, "Mirror", F::Engine, 30220, R::Always, N | V},
    {33160, "Mirror", F::Engine, 30220, R::Always, N | V},
    {33144, "Vertex", F::Engine, 30232, R::Always, N | V},
    {33159, "Flip", F::Engine, 30226, R::Always, N | V},
    {33161, "Move On\\Off", F::Engine, 30402, R::Always, N | V},
    {33141, "Move On\\Off", F::Engine, 30402, R::Store, N | V},
    {33312, "Move On\\Off", F::Engine, 30402, R::None, N | V},
    {33309, "Take Locked Parts", F::Engine, 44042, R::None, N | V},
    {33310, "Take Hidden Objects", F::Engine, 44046, R::None, N | V},
    {33311, "Keep Tracks Whole", F::Engine, 44044, R::None, N | V},
    {33162, "Connect Pins", F::Engine, 30392, R::Always, N},
    {33163, "Delete Connection", F::Engine, 30394, R::Always, N},
    {33164, "Disconnect Pin", F::Engine, 30396, R::Always, N},
    {33147, "Move On\\Off", F::Engine, 30402, R::StorePinMove, V},
    {33149, "Toggle Copper Pour Seed", F::Engine, 30188, R::StorePin, V},
    {32888, "Swap Pin", F::Engine, 30156, R::StorePin},
    {32887, "Swap Gate", F::Engine, 30156, R::StoreGate},
    {33005, "Select by Criteria...", F::Engine, 34364, R::HasComps, V},
    {33006, "New Group", F::Engine, 34366, R::Parts1, V},
    {32893, "Autoplace", F::Engine, 30174, R::Allowed},
    {32894, "Autoplace On Matrix", F::Engine, 30170, R::Allowed},
    {32791, "Find", F::Engine, 30202, R::None},
    {33150, "Relative Dimensions", F::Engine, 44026, R::DimAllowed, V},
    {33151, "Absolute Dimensions", F::Engine, 44028, R::DimAllowed, V},
    {33152, "Gridless Dimensions", F::Engine, 44024, R::DimAllowed, V},
    {33153, "Snap To Grid", F::Engine, 44018, R::DimAllowed, V},
    {33154, "Snap To Object", F::Engine, 44020, R::DimAllowed, V},
    {33155, "Snap To Pad", F::Engine, 44022, R::DimAllowed, V},
    // ---- two-step inserts ----
    {32838, "Insert Text", F::Frame, 31208, R::InsertText, 0, 34386},
    {33046, "Add Pin", F::Frame, 31208, R::None, 0, PinTool},
    {32839, "Insert Dimension", F::Frame, 31208, R::Always, 0, 30248},
    {32865, "Setup Dimensioning", F::Frame, 30038, R::DimAllowed, 0, 30248},
    // ---- tool handlers called directly ----
    {32994, "Pack Parts", F::ToolHandler, 30172, R::Parts1, N, ComponentTool},
    {33139, "Flip", F::ToolHandler, 30226, R::Store, N | V, 34386},
    {33140, "Mirror", F::ToolHandler, 30220, R::Store, N | V, 34386},
    {33314, "Copy Tracks", F::ToolHandler, 31208, R::Always, V, 30422},
    {33156, "Select Next", F::ToolHandler, 34442, R::ErrorTool, V, ErrorMarkerTool},
    {33157, "Mark as Good DRC", F::ToolHandler, 31122, R::ErrorTool, N | V, ErrorMarkerTool},
    // ---- edit commands ----
    {32813, "End Command", F::Frame, 30026, R::None},
    {32790, "Delete", F::Frame, 31210, R::Store},
    {33280, "Delete Matrix Line", F::Frame, 31210, R::Store},
    {33003, "Copy", F::Frame, 31208, R::Copy},
    {33279, "New Matrix Line", F::Frame, 31208, R::Copy},
    {57637, "Paste", F::Frame, 31208, R::Paste},
    {57643, "Undo", F::Frame, 30254, R::Always},
    {32818, "Clear Screen", F::Frame, 30044, R::Always},
    {32819, "Redraw", F::Frame, 30324, R::Always},
    {32916, "Quick Edit", F::Frame, 0, R::Always},
    {32794, "Auto Select", F::Frame, 0, R::AutoSelect},
    {33188, "Tack Point", F::Frame, 30015, R::Always},
    {33044, "Move On\\Off", F::Frame, 30402, R::Parts1, N},
    // ---- set-up dialogs ----
    {32856, "Design Rules", F::Frame, 0, R::None},
    {32824, "Zoom...", F::Frame, 0, R::None},
    {33321, "Print Layers...", F::Frame, 0, R::None},
    {32860, "Plane Connections", F::Frame, 0, R::Always},
    {32863, "Testpoints", F::Frame, 0, R::Always},
    {32808, "Drill Symbols", F::Frame, 0, R::Always},
    {32866, "User Options", F::Frame, 0, R::Always},
    {33317, "Display Options", F::Frame, 0, R::Always},
    {33318, "Design Editing Options", F::Frame, 0, R::Always},
    {33319, "Copper Pour Options", F::Frame, 0, R::Always},
    {32858, "Autoplacement", F::Frame, 0, R::None},
    {32859, "Routing", F::Frame, 0, R::None},
    {32864, "Setup Renumbering", F::Frame, 0, R::Always},
    {32861, "Jumpers", F::Frame, 0, R::NoFootprint},
    {32977, "Create Reports", F::Frame, 0, R::Always},
    {32895, "Circular Part Array", F::Engine, 30148, R::Always},
    {32788, "System Settings", F::Frame, 0, R::Always},
    // ---- layouts of the tab view ----
    {32786, "Footprint Libraries", F::Frame, 0, R::FootprintTab},
    {33313, "Footprint Libraries Pane", F::Frame, 0, R::FootprintTab},
    {33048, "Close Footprint Editor", F::Frame, 0, R::InFootprint},
    {33274, "Footprint Libraries", F::Frame, 0, R::InFootprint},
    {33047, "Footprint Wizard", F::NotBuilt, 0, R::InFootprint},
    {32815, "Density Graph", F::Frame, 0, R::DensityTab},
    {32814, "Design View", F::Frame, 0, R::DesignTab},
    // ---- panes ----
    {33176, "View Layers Pane", F::Frame, 0, R::None},
    {33177, "View Padstacks Pane", F::Frame, 0, R::None},
    {33178, "View Footprints Pane", F::Frame, 0, R::None},
    {33179, "View Packages Pane", F::Frame, 0, R::None},
    {33180, "View Parts Pane", F::Frame, 0, R::None},
    {33181, "View Shapes Pane", F::Frame, 0, R::None},
    {33182, "View Text Pane", F::Frame, 0, R::None},
    {33183, "View Nets Pane", F::Frame, 0, R::None},
    {33184, "View Errors Pane", F::Frame, 0, R::None},
    {33272, "View Display Pane", F::Frame, 0, R::None},
    {32789, "View Properties Pane", F::Frame, 0, R::Always},
    {33136, "Properties...", F::Frame, 30204, R::Store},
    {33133, "Conceal unused layers", F::Frame, 0, R::Conceal},
    {33134, "Conceal all except PCB layers", F::Frame, 0, R::Conceal},
    // ---- status and ribbon controls ----
    {32988, "Active Layer", F::Frame, 0, R::Always},
    {32984, "DRC Mode", F::Frame, 0, R::Always},
    {32987, "Route Corners", F::Frame, 0, R::Always},
    {33276, "Turn DRC On\\Off", F::Frame, 0, R::Always},
    {32936, "Display Nets", F::Frame, 0, R::Reconnect},
    {33011, "View Clusters", F::Frame, 0, R::Clusters},
    {32817, "High Contrast", F::Frame, 0, R::HighContrast},
    // ---- placement queue ----
    {32857, "Place by Criteria", F::Frame, 34442, R::HasComps, 0, ComponentTool},
    {32962, "Place Next", F::Frame, 34442, R::Queue, 0, ComponentTool},
    {32806, "Select Next", F::Frame, 34442, R::NoFootprint, 0, ComponentTool},
    {33135, "Queue For Placement", F::Frame, 30166, R::NoFootprint, 0, ComponentTool},
    {32961, "Place From Queue", F::Frame, 30168, R::NoFootprint, N, ComponentTool},
    {33137, "Quick Place", F::Frame, 30158, R::Parts1, 0, ComponentTool},
    {32925, "Place by Selection", F::Frame, 34442, R::Parts1, 0, ComponentTool},
    {33118, "Place Queued Part", F::Frame, 30054, R::Queue, 0, ComponentTool},
    {32963, "Placement Queue", F::Empty, 0, R::Queue},
    // ---- file exchange and tools ----
    {33264, "Import DXF", F::Frame, 0, R::None},
    {33268, "Export DXF", F::Frame, 0, R::None},
    {33265, "Import IDF", F::Frame, 0, R::None},
    {33269, "Export IDF", F::Frame, 0, R::None},
    {32959, "Move Stackup", F::Frame, 34488, R::Allowed, 0, ComponentTool, 0},
    {33308, "New", F::Frame, 0, R::None},
    {32943, "Check For Updates", F::Frame, 0, R::None},
    {32868, "Regenerate All", F::Frame, 30216, R::None},
    {32878, "Repour Copper", F::Frame, 30026, R::None},
    {33271, "Forward Annotate", F::Empty, 0, R::Disabled},
    // ---- the application looks ----
    {33301, "Blue", F::Frame, 0, R::Look},
    {33302, "Silver", F::Frame, 0, R::Look},
    {33303, "Black", F::Frame, 0, R::Look},
    // ---- group buttons whose drop-down holds the commands ----
    {32921, "Regenerate Data", F::Empty, 0, R::None},
    {32926, "Unplace Part", F::Empty, 0, R::None},
    {32929, "Unroute Trace", F::Empty, 0, R::None},
    {32934, "Panes", F::Empty, 0, R::None},
    {32935, "Layer Pane", F::Empty, 0, R::None},
    {32945, "Pricing", F::Empty, 0, R::None},
    {32953, "Routes", F::Empty, 0, R::None},
    {32954, "Vias", F::Empty, 0, R::None},
    {32955, "Testpoints", F::Empty, 0, R::None},
    {32966, "Heads Up", F::Empty, 0, R::None},
    {33009, "Group", F::Empty, 0, R::None},
    {33010, "Clusters", F::Empty, 0, R::None},
    // Its Autoplace places the whole board and needs no selection: the drop-down opens whatever
    // is selected, and its items follow the view's allowed commands.
    {33012, "Automatic Placement", F::Empty, 0, R::None},
    {33013, "Fanout", F::Empty, 0, R::None},
    {33014, "Automatic Routing", F::Empty, 0, R::None},
    {33015, "Jumpers", F::Empty, 0, R::None},
    {33016, "Testpoints", F::Empty, 0, R::None},
    {33017, "Delete Errors", F::Empty, 0, R::None},
    {33174, "Import", F::Empty, 0, R::None},
    {33175, "Export", F::Empty, 0, R::None},
};

const std::unordered_map<int, size_t>& rowIndex() {
    static const std::unordered_map<int, size_t> index = [] {
        std::unordered_map<int, size_t> m;
        for (size_t i = 0; i < theFrameCommands.size(); ++i)
            m.emplace(theFrameCommands[i].id, i);
        return m;
    }();
    return index;
}

using K = FrameKey;
constexpr int S = K::Shift, C = K::Ctrl, CS = K::Ctrl | K::Shift;

const std::vector<FrameKey> theFrameKeys = [] {
    std::vector<FrameKey> keys = {
        // files, the program and the views (the framework's and the views' keys)
        {C, 'N', 33308},
        {C, 'O', 57601},
        {C, 'S', 57603},
        {C, 'Z', 57643},
        {0, K::Home, 32823},
        {0, K::PageUp, 32825},
        {0, K::PageDown, 32826},
        {0, K::F2, 32964},
        {0, K::F3, 32968},
        {0, K::F4, 32967},
        {0, K::F5, 32928},
        // the frame's accelerators
        {0, 'M', 32797},
        {S, 'Z', 32801},
        {S, 'N', 32802},
        {C, 'R', 32831},
        {C, 'A', 33024},
        {S, 'S', 32993},
        {0, 'Z', 32997},
        {S, K::Tab, 32998},
        {S, 'B', 32999},
        {0, 'B', 33000},
        {C, 'L', 33001},
        {S, 'F', 33002},
        {0, K::Backspace, 33026},
        {S, K::Backspace, 33027},
        {C, K::Backspace, 33028},
        {0, 'W', 33031},
        {0, 'V', 33032},
        {S, 'V', 33033},
        {0, 'T', 33034},
        {0, 'L', 33035},
        {0, 'U', 33036},
        {S, 'T', 33037},
        {S, 'V', 33038},
        {0, 'G', 33039},
        {0, 'D', 33040},
        {0, 'O', 33041},
        {0, 'C', 33043},
        {0, 'Y', 33042},
        {0, K::Space, 33025},
        {0, 'J', 33320},
        {0, 'S', 33029},
        {0, K::End, 33030},
        {0, 'R', 33172},
        {0, 'A', 33144},
        {S, 'X', 33163},
        {0, 'X', 33164},
        {S, 'G', 32888},
        {CS, 'G', 32887},
        {CS, 'M', 32894},
        {C, 'F', 32791},
        {C, 'H', 33150},
        {0, 'H', 33151},
        {C, 'G', 33152},
        {S, 'O', 33154},
        {S, 'P', 33155},
        {C, 'P', 57607}, // Print/Plot
        {0, K::Tab, 33046},
        {CS, 'E', 32865},
        {S, 'A', 32994},
        {S, 'E', 33140},
        {C, 'E', 33157},
        {0, K::Escape, 32813},
        {S, K::Delete, 32790},
        {S, 'D', 33280},
        {C, 'C', 33003},
        {C, 'D', 33279},
        {C, 'V', 57637},
        {S, 'R', 32819},
        {0, K::Enter, 32916},
        {C, 'T', 33188},
        {S, 'M', 33044},
        {S, K::Insert, 33289},
        {CS, 'R', 32856},
        {CS, 'X', 32860},
        {CS, 'T', 32863},
        {CS, 'D', 32808},
        {CS, 'I', 32866},
        {CS, 'P', 32858},
        {CS, 'O', 32859},
        {CS, 'J', 32861},
        {CS, 'S', 32788},
        {CS, 'Z', 32786},
        {CS, 'W', 33047},
        {C, K::Enter, 32789},
        {S, 'C', 32936},
        {C, K::Tab, 32806},
        {0, 'Q', 33135},
        {S, 'Q', 33137},
        {0, 'E', 32925},
        {CS, 'U', 32943},
        {C, K::Home, 32868},
        // the density view's grids
        {C, 'I', 33054},
        {0, 'I', 33055},
        {S, 'I', 33056},
    };
    // The layer keys: 0-9, Ctrl+0-9 and Shift+0-9 (the design view's, through the general map).
    for (int mods : {0, C, S})
        for (int d = 0; d < 10; ++d)
            keys.push_back({mods, '0' + d, 33189 + (mods == 0 ? 0 : mods == C ? 10 : 20) + d});
    return keys;
}();

bool toolCurrent(const FrameCommand& c, const FrameFacts& f) {
    if (f.tool != c.tool)
        return false;
    if (c.param < 0)
        return true;
    return c.param == 0 ? f.kinds == 0 : (f.kinds & c.param) != 0;
}

bool allowed(int id, const FrameFacts& f) {
    return f.allowed && f.allowed->count(id) != 0;
}

bool pinsMayMove(const FrameFacts& f) {
    return f.footprintEdit || f.ALLOW_COMP_EDITS == 1;
}

} // namespace

const std::vector<FrameCommand>& frameCommandTable() {
    return theFrameCommands;
}

const FrameCommand* findFrameCommand(int id) {
    const auto it = rowIndex().find(id);
    return it == rowIndex().end() ? nullptr : &theFrameCommands[it->second];
}

std::string frameCommandText(int id) {
    if (const FrameCommand* c = findFrameCommand(id))
        return c->text;
    return uiCommandText(id);
}

const std::vector<FrameKey>& frameKeys() {
    return theFrameKeys;
}

int frameCommandOfKey(int modifiers, int key) {
    for (const FrameKey& k : theFrameKeys)
        if (k.modifiers == modifiers && k.key == key)
            return k.id;
    return 0;
}

std::string frameKeyText(int id) {
    for (const FrameKey& k : theFrameKeys) {
        if (k.id != id)
            continue;
        std::string text = (k.modifiers & K::Ctrl ? "Ctrl+" : "");
        text += k.modifiers & K::Shift ? "Shift+" : "";
        switch (k.key) {
        case K::Escape:
            return text + "Esc";
        case K::Enter:
            return text + "Enter";
        case K::Tab:
            return text + "Tab";
        case K::Space:
            return text + "Space";
        case K::Backspace:
            return text + "Backspace";
        case K::Delete:
            return text + "Delete";
        case K::Insert:
            return text + "Insert";
        case K::Home:
            return text + "Home";
        case K::End:
            return text + "End";
        case K::PageUp:
            return text + "Page Up";
        case K::PageDown:
            return text + "Page Down";
        default:
            if (k.key >= K::F2 && k.key <= K::F5)
                return text + "F" + std::to_string(k.key - 0x100);
            return text + char(k.key);
        }
    }
    return {};
}

bool isCheckCommand(int id) {
    switch (id) {
    case 32927: // the design view's routing tools and the connection tool
    case 32964:
    case 32965:
    case 32967:
    case 32968:
    case 32928:
    case 32958:
    case 32834:
        return true;
    default:
        break;
    }
    const FrameCommand* c = findFrameCommand(id);
    if (!c)
        return false;
    switch (c->rule) {
    case R::ToolAllowed:
    case R::MoveOrigin:
    case R::JumperTool:
    case R::ShapeAllowed:
    case R::ShapeAlways:
    case R::PartGroup:
    case R::HeightGroup:
    case R::AutoSelect:
    case R::SelectPin:
    case R::MovePin:
    case R::FootprintTab:
    case R::DensityTab:
    case R::DesignTab:
    case R::Look:
    case R::Reconnect:
    case R::Clusters:
    case R::HighContrast:
    case R::Conceal:
        return true;
    default:
        return false;
    }
}

bool ruleReadsStore(FrameRule rule) {
    switch (rule) {
    case R::Parts1:
    case R::Parts2:
    case R::Outside1:
    case R::Inside1:
        return true;
    default:
        return false;
    }
}

FrameState frameCommandState(const FrameCommand& c, const FrameFacts& f) {
    FrameState s;
    const bool store = f.storeCount > 0;
    switch (c.rule) {
    case R::None:
    case R::Always:
        s.enabled = true;
        break;
    case R::Allowed:
        s.enabled = allowed(c.id, f);
        break;
    case R::ToolAllowed:
        s.enabled = allowed(c.id, f);
        s.checked = toolCurrent(c, f);
        break;
    case R::MoveOrigin:
        s.enabled = true;
        s.checked = f.tool == OriginTool && !f.footprintEdit;
        break;
    case R::JumperTool:
        s.enabled = allowed(c.id, f) && f.jumperLayer;
        s.checked = toolCurrent(c, f);
        break;
    case R::ShapeAllowed:
        s.enabled = allowed(c.id, f);
        s.checked = f.tool == ShapeTool && f.shapeKind == c.param;
        break;
    case R::ShapeAlways:
        s.enabled = true;
        s.checked = f.tool == ShapeTool && f.shapeKind == c.param;
        break;
    case R::PartGroup:
        s.enabled = true;
        s.checked = f.tool == ShapeTool && (f.shapeKind == 5 || f.shapeKind == 6);
        break;
    case R::HeightGroup:
        s.enabled = true;
        s.checked = f.tool == ShapeTool && (f.shapeKind == 7 || f.shapeKind == 8);
        break;
    case R::Parts1:
        s.enabled = f.parts >= 1;
        break;
    case R::Parts2:
        s.enabled = f.parts >= 2;
        break;
    case R::Outside1:
        s.enabled = f.partsOutsideCluster >= 1;
        break;
    case R::Inside1:
        s.enabled = f.partsInCluster >= 1;
        break;
    case R::Store:
        s.enabled = store;
        break;
    case R::StorePinMove:
        s.enabled = store && f.tool == PinTool && pinsMayMove(f);
        break;
    case R::StorePin:
        s.enabled = store && f.tool == PinTool;
        break;
    case R::StoreGate:
        s.enabled = store && f.tool == GateTool;
        break;
    case R::ErrorTool:
        s.enabled = f.tool == ErrorMarkerTool;
        break;
    case R::DimAllowed:
        s.enabled = allowed(32918, f);
        break;
    case R::HasComps:
        s.enabled = f.components > 0 && !f.footprintEdit;
        break;
    case R::NoFootprint:
        s.enabled = !f.footprintEdit;
        break;
    case R::Queue:
        s.enabled = !f.footprintEdit && f.queued > 0;
        break;
    case R::SelectAll:
        s.enabled = f.tool == AreaTool && !store && allowed(c.id, f);
        break;
    case R::InsertText:
        s.enabled = f.mode != 30856;
        break;
    case R::AutoSelect:
        s.enabled = allowed(c.id, f) && f.SELECTION_FILTER == 0;
        s.checked = f.AUTOTOOL != 0;
        break;
    case R::SelectPin:
        s.enabled = allowed(c.id, f);
        s.checked = f.tool == PinTool && f.ALLOW_COMP_EDITS != 1;
        break;
    case R::MovePin:
        s.enabled = allowed(c.id, f);
        s.checked = f.tool == PinTool && f.ALLOW_COMP_EDITS == 1;
        break;
    case R::Copy:
        s.enabled = store && !(f.tool == PinTool && f.dragging && pinsMayMove(f));
        break;
    case R::Paste:
        s.enabled = f.toolCallback;
        break;
    case R::FootprintTab:
        s.enabled = true;
        s.checked = f.tab == 1;
        break;
    case R::InFootprint:
        s.enabled = f.tab == 1;
        break;
    case R::DensityTab:
        s.enabled = f.tab != 1;
        s.checked = f.tab == 2;
        break;
    case R::DesignTab:
        s.enabled = f.tab != 1;
        s.checked = f.tab == 0;
        break;
    case R::Look:
        s.enabled = true;
        s.radio = true;
        s.checked = c.id == f.appLook;
        break;
    case R::Reconnect:
        s.enabled = true;
        s.checked = f.INSTANTANEOUS_RECONN_MODE != 0;
        s.text = std::string("Reconnection ") + (s.checked ? "On" : "Off");
        break;
    case R::Clusters:
        s.enabled = true;
        s.checked = f.INSTANTANEOUS_RECONN_MODE != 0;
        break;
    case R::HighContrast:
        s.enabled = f.mode != 30836;
        s.checked = f.highContrast;
        s.text = std::string("High Contrast ") + (f.highContrast ? "On" : "Off");
        break;
    case R::Conceal:
        s.enabled = true;
        s.checked = c.id == 33133 ? f.concealUnused : f.concealNonPcb;
        break;
    case R::Disabled:
        break;
    }
    return s;
}

std::string notBuiltMessage(int id) {
    std::string text = frameCommandText(id);
    if (text.empty())
        text = "command " + std::to_string(id);
    return "\"" + text + "\" is not available in this version.";
}

} // namespace pcb
