#pragma once
// The main frame's command table: every UI command id the frame answers (the ribbon's, the
// backstage's, the context menus' and the keys'), its text, how it reaches the engine and the
// rule that enables and checks it; the key table of the frame; and the facts the rules read.
// The active view and the document see each command first (views.h, document.h); what they
// leave comes here. Commands whose targets are not part of the program yet say so in the
// status line and change nothing; their rule is kept, so they light up as their targets do.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pcb {

// How the frame carries a command out.
enum class FrameRun : unsigned char {
    Tool,        // starts `tool` with the command `engine` unless it is current (`kinds`: see below)
    Shape,       // the shape tool with the shape kind `param`
    Insert,      // presets the obstacle type `param` in the new-shape sheet, shape kind `param2`
    Engine,      // uigraph_initMenu(engine)
    ToolHandler, // the handler of tool `tool` called with `engine`
    Frame,       // a handler of the frame's own (frame.cpp, frame_handlers.cpp)
    NotBuilt,    // the target is not part of the program yet
    Empty,       // a group button whose drop-down holds the real commands
};

// The update rules: what enables and what checks a command.
enum class FrameRule : unsigned char {
    None,         // no update entry: enabled, never checked
    Always,       // enabled
    Allowed,      // the id is in the active view's set of allowed commands
    ToolAllowed,  // allowed; checked while its tool (and kinds) is current
    MoveOrigin,   // enabled; checked while tool 30218 is current and no footprint is edited
    JumperTool,   // as ToolAllowed, and some layer of the design is a jumper layer
    ShapeAllowed, // allowed; checked while the shape tool edits the command's kind
    ShapeAlways,  // enabled; checked as ShapeAllowed
    PartGroup,    // enabled; checked while the shape tool edits part keep in or out
    HeightGroup,  // enabled; checked while the shape tool edits height keep in or out
    Parts1,       // at least one part selected
    Parts2,       // at least two parts selected
    Outside1,     // a selected part outside a cluster
    Inside1,      // a selected part inside a cluster
    Store,        // the edit store holds objects
    StorePinMove, // store, pin tool current, and pins may move (footprint edited or pin edits allowed)
    StorePin,     // store and the pin tool current
    StoreGate,    // store and the gate tool current
    ErrorTool,    // the error-marker tool current
    DimAllowed,   // the dimension tool (32918) allowed
    HasComps,     // the design has components and no footprint is edited
    NoFootprint,  // no footprint is edited
    Queue,        // no footprint is edited and the placement queue lists a part
    SelectAll,    // the area tool current, the store empty, the id allowed
    InsertText,   // the current mode is not 30856
    AutoSelect,   // allowed and no selection filter; checked by AUTOTOOL
    SelectPin,    // allowed; checked while the pin tool selects (pin edits not allowed)
    MovePin,      // allowed; checked while the pin tool moves (pin edits allowed)
    Copy,         // store, unless a pin hangs on the cursor where pins may move
    Paste,        // a tool call-back is installed
    FootprintTab, // enabled; checked while the footprint tab is active
    InFootprint,  // enabled while the footprint tab is active
    DensityTab,   // enabled unless the footprint tab is active; checked while the density tab is
    DesignTab,    // enabled unless the footprint tab is active; checked while the design tab is
    Look,         // enabled; radio mark on the current application look
    Reconnect,    // enabled; checked by the reconnection mode; text "Reconnection On/Off"
    Clusters,     // enabled; checked by the reconnection mode
    HighContrast, // enabled unless the density graph shows; checked by the bit; its text
    Conceal,      // enabled; checked by the display bar's filter of the command
    Disabled,     // a button with no command behind it: shown greyed
};

// Flags of a row.
namespace framecmd {
inline constexpr unsigned Notify = 1;    // redraw the views afterwards (the panes follow what it stored)
inline constexpr unsigned TestsView = 2; // does nothing without an active view
} // namespace framecmd

struct FrameCommand {
    int id;
    const char* text;
    FrameRun run;
    int engine; // engine command number, 0 none
    FrameRule rule;
    unsigned flags = 0;
    int tool = 0;   // the tool a Tool row starts and checks, or a ToolHandler row calls
    int param = -1; // Tool rows: -1 any kinds, 0 kinds 0, else the kind bit that must be set;
                    // Shape rows: the shape kind; Insert rows: the obstacle type
    int param2 = 0; // Insert rows: the shape kind
};

const std::vector<FrameCommand>& frameCommandTable();
const FrameCommand* findFrameCommand(int id);
// The command's text, from the frame's table, else the program's UI texts; empty when unknown.
std::string frameCommandText(int id);

// The keys of the frame. Modifier bits 1 Shift, 2 Ctrl; the key is an upper-case letter, a digit
// or one of FrameKey's named keys. A key runs its command only while the command is enabled,
// and never while the keyboard is in an edit box.
struct FrameKey {
    static constexpr int Shift = 1, Ctrl = 2;
    static constexpr int Escape = 0x125, Enter = 0x124, Tab = 0x126, Space = ' ', Backspace = 0x127,
                         Delete = 0x120, Insert = 0x128, Home = 0x121, End = 0x129, PageUp = 0x122,
                         PageDown = 0x123, F2 = 0x102, F3 = 0x103, F4 = 0x104, F5 = 0x105;
    int modifiers;
    int key;
    int id;
};
const std::vector<FrameKey>& frameKeys();
// The command of a key, 0 when none (the first entry of the table wins).
int frameCommandOfKey(int modifiers, int key);
// How the key reads in a tooltip: "Ctrl+Shift+R".
std::string frameKeyText(int id);

// What the rules read, gathered from the active view's engine window, the engine's switches and
// the design (CMainFrame::commandFacts).
struct FrameFacts {
    bool view = false;       // an active view exists
    bool designOpen = false; // a design is loaded
    int tool = 0;            // the active view's current tool
    int kinds = 0;           // the component tool's selection kinds
    int mode = 0;            // the active view's mode
    bool dragging = false;   // an object hangs on the cursor
    bool highContrast = false;
    const std::set<int>* allowed = nullptr;                     // the active view's allowed commands
    int storeCount = 0;                                         // objects in the edit store
    int parts = 0, partsInCluster = 0, partsOutsideCluster = 0; // selected parts
    int components = 0;                                         // components of the design
    bool jumperLayer = false;                                   // some layer is a jumper layer
    bool footprintEdit = false;
    bool toolCallback = false;
    int tab = 0;       // 0 design, 1 footprint, 2 density
    int shapeKind = 0; // the frame's m_shapeKind
    int queued = 0;    // parts listed by the placement queue
    int appLook = 33303;
    bool concealUnused = false, concealNonPcb = false;
    // The engine's switches.
    int AUTOTOOL = 0, SELECTION_FILTER = 0, ALLOW_COMP_EDITS = 0, INSTANTANEOUS_RECONN_MODE = 0;
};

// What a command's elements show.
struct FrameState {
    bool enabled = false;
    bool checked = false;
    bool radio = false;              // the check is a radio mark
    std::optional<std::string> text; // a text replacing the element's label
};

// The rule of a row applied to the facts.
FrameState frameCommandState(const FrameCommand& command, const FrameFacts& facts);
// What the status line says when a command's target is not built.
std::string notBuiltMessage(int id);

// Whether a command's elements carry a check mark (its rule checks, or it is one of the design
// view's tool commands).
bool isCheckCommand(int id);

// The rules that read the edit store (a pass over it): the frame gathers those facts only then.
bool ruleReadsStore(FrameRule rule);

} // namespace pcb
