#pragma once
// The schematic view's command table: every command number the view answers, its menu text
// (or the title of its tooltip where no menu item carries it), whether it becomes the command
// that Repeat runs again, the rule that enables and checks it, and the menu it sits in; the
// key table of the schematic windows; and the view's own handlers. Commands whose targets are
// not built here answer `notBuilt` and stay disabled.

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
    pageSize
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

struct viewCommand {
    int id;
    const char* text;
    bool repeat;
    updateRule rule;
    viewMenu menu;
    bool built;        // false: the command's target is not part of this program yet
    char pageSize = 0; // the size letter of the page-size family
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
inline constexpr int f1 = 0x101, f6 = 0x106, f10 = 0x10a, f11 = 0x10b, f12 = 0x10c;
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
// Without the editor every count is 0 and the view is idle.
struct selectionFacts {
    int items = 0;   // selected items
    int entries = 0; // selected items and attribute entries
    bool idle = true;
    bool instanceMode = false;
    bool namedConnector = false;
    bool hasModel = false;
    bool hasSignalType = false;
    bool hasSymbol = false; // a selected item other than a block has a symbol
    bool partInHand = false;
    bool hasViews = false; // a block, or a symbol naming a view other than "*"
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
// (`hasWindow`) with a status bar (`hasStatusBar`). A command that is not built is disabled.
commandState viewCommandState(int id, const schView* view, const selectionFacts& selection,
                              bool hasWindow = true, bool hasStatusBar = false);

enum class commandResult { done, notBuilt, disabled, unknown };
// Runs a command of the view's own (pages, zoom, the display switches, page sizes); `notBuilt`
// for a command whose target is not here (the caller says so), `disabled` when its rule
// refuses it, `unknown` for a number that is not the view's.
commandResult runViewCommand(schView& view, int id, const selectionFacts& selection = {});
// What the user is told when a command is not available: names the command by its text.
std::string notBuiltMessage(int id);

} // namespace capture
