#pragma once
// The schematic view's command table: every command number the view answers, its menu text
// (or the title of its tooltip where no menu item carries it), whether it becomes the command
// that Repeat runs again, the rule that enables and checks it, and the menu it sits in; the
// key table of the schematic windows; and the view's own handlers. The editing commands are run
// by the window's editor (its action handler) and are enabled only in a window that has one;
// the main frame runs its own (files, panes, the switches, the flows that start programs).

#include <optional>
#include <string>
#include <vector>

namespace capture {

class schView;

enum class updateRule {
    always,
    none,
    empty,
    window,
    state,
    notInstance,
    undo,
    redo,
    copy,
    cut,
    paste,
    deleteEntries,
    attrs,
    align,
    area,
    label,
    model,
    stimulus,
    symbol,
    views,
    block,
    rotate,
    flip,
    graphics,
    open,
    repeat,
    prevPage,
    nextPage,
    push,
    pop,
    top,
    instance,
    definition,
    prevView,
    sheet,
    snapBox,
    stretchBox,
    angleBox,
    snapToggle,    // S; checked while stayOnGrid is on (the snap box shows the same)
    stretchToggle, // S; checked while rubberband is on (the stretch box shows the same)
    ortho,
    anyAngle,
    grid,
    layer15,
    layer24,
    biasState,
    biasV,
    biasI,
    layer33,
    layer32,
    layout,
    layoutCmd,
    pkgDef,
    optParams,
    pageSize,
    recentParts // the recently placed parts list holds a part
};

// Where a command sits in the menu bar; `none` for the toolbar's and the status bar's
// commands, which keys and buttons reach.
enum class viewMenu {
    none,
    file,
    edit,
    draw,
    navigate,
    zoom,
    view,
    options,
    pageSize,
    analysis,
    bias,
    tools,
    markers
};

// Who carries a command out.
enum class commandRunner {
    none,   // nothing runs it: the row stays disabled and says so when run anyway
    view,   // the view
    editor, // the window's editor, through its action handler (windowInputHandler::runCommand)
    frame   // the main frame (files, windows, panes, the switches, the status bar's boxes)
};

struct viewCommand {
    int id;
    const char* text;
    bool repeat;
    updateRule rule;
    viewMenu menu;
    commandRunner runner;
    char pageSize = 0;              // the size letter of the page-size family
    const char* menuText = nullptr; // the menu item's text where `text` is a tooltip's title
};

const std::vector<viewCommand>& viewCommandTable();
const viewCommand* findViewCommand(int id);

// Key table 129 of the schematic windows. Modifier bits as below; the key is an upper-case
// letter, a digit or one of `viewKey`.
namespace keymod {
inline constexpr int shift = 1;
inline constexpr int ctrl = 2;
inline constexpr int alt = 4;
} // namespace keymod
namespace viewKey {
inline constexpr int space = ' ';
// Function key n is 0x100 + n.
inline constexpr int f1 = 0x101, f2 = 0x102, f3 = 0x103, f4 = 0x104, f5 = 0x105, f6 = 0x106, f7 = 0x107,
                     f8 = 0x108, f9 = 0x109, f10 = 0x10a, f11 = 0x10b, f12 = 0x10c;
inline constexpr int del = 0x120, home = 0x121, pageUp = 0x122, pageDown = 0x123, enter = 0x124,
                     escape = 0x125;
inline constexpr int keypadPlus = 0x126;
} // namespace viewKey
struct viewAccelerator {
    int modifiers;
    int key;
    int command;
};
const std::vector<viewAccelerator>& viewAccelerators();
// The command of a key in the schematic windows, or 0.
int viewCommandOfKey(int modifiers, int key);

// What the editor knows of the selection and of the running action, which the rules read.
// Without the editor every count is 0, the view is idle and the editing commands are off.
struct selectionFacts {
    bool editor = false; // the window has an editor, which runs the editing commands
    int items = 0;       // selected items
    int entries = 0;     // selected items and attribute entries
    bool idle = true;
    bool instanceMode = false;
    bool namedConnector = false;
    bool hasModel = false;
    bool hasSignalType = false;
    bool hasSymbol = false; // a selected item other than a block has a symbol
    bool partInHand = false;
    bool hasViews = false; // a block, or a symbol naming a view other than "*"
    bool canPush = false;  // as hasViews, of the parts whose texts or pins are picked too
    bool isBlock = false;
    bool canRotate = false;
    bool canFlip = false;
    char graphicKind = 0; // 'g' when every selected item is a graphic, 't' when text, else 0
    bool hasFileAttribute = false;
    bool areaSelected = false;
    bool clipboardFilled = false;
    bool lastRepeatable = false;
    bool hasEditLevel = false;
    int editDepth = 0;
    bool differsFromRoot = false;
    bool voltagesSelected = false; // every attribute of the layer in the selection is shown
    bool currentsSelected = false;
};

// What a command's menu item shows.
struct commandState {
    bool enabled = false;
    bool checked = false;
    std::optional<std::string> text; // a text replacing the menu text
};

// Enabling and checking by the command's rule, for a view (null without one) on a window
// (`hasWindow`) with a status bar (`hasStatusBar`). A command that is not built is disabled, and
// so is an editing command where the facts come from no editor.
commandState viewCommandState(int id, const schView* view, const selectionFacts& selection,
                              bool hasWindow = true, bool hasStatusBar = false);

enum class commandResult { done, notBuilt, disabled, unknown, editor };
// Runs a command of the view's own (pages, zoom, the display switches, page sizes); `notBuilt`
// for a command whose target is not here, or an editing command with no editor in the window
// (the caller says so), `disabled` when its rule refuses it, `editor` for an enabled editing
// command (the caller hands it to the window's editor), `unknown` for a number that is not
// the view's.
commandResult runViewCommand(schView& view, int id, const selectionFacts& selection = {});
// The Options dialog's page that a command opens, or -1; running it on the view's window (the
// dialog's answer: OK or Cancel).
int optionsPageOfCommand(int id);
int runOptionsCommand(schView& view, int page);
// Editor Configuration on the view's schematic; changed libraries are loaded again.
void runEditorConfiguration(schView& view);

// What the user is told when a command is not available: names the command by its text.
std::string notBuiltMessage(int id);

} // namespace capture
