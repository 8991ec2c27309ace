#pragma once
// One part editor window without its widgets: the state, the command object, the action
// handler, and the command table the window's menus and keys are built from (id, menu, menu
// text, when it is enabled). The window turns clicks and keys into runCommand and the action
// handler's events; its close asks mayClose.

#include "capture/commands.h"
#include "capture/part_editor/sym_act.h"
#include "capture/part_editor/sym_commands.h"
#include "capture/part_editor/sym_state.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class CAddPinListButton;
class pindef;
class symHost;

// When a command is enabled.
enum class symRule {
    always,
    state,
    part,
    editable,
    selection,
    selectionEditable,
    twoSelected,
    clipboard,
    rotatable,
    // editable, and the selection holds a pin or a graphic that can be mirrored
    mirrorable,
    undo,
    redo,
    lastCommand,
    undelete,
    graphicsSelected,
    views,
    // the part has a schematic assigned (a view other than "*")
    assignedSchematic,
    // editable, and the selection is only shapes or only texts of the symbol
    uniformGraphics
};

struct symCommandRow {
    int id;
    // "File", "Edit", "Part", "Draw", "View", "Options", "Pin Type"; null: no menu item (a
    // command the ribbon names, reached by its id)
    const char* menu;
    const char* text;
    symRule rule;
};

const std::vector<symCommandRow>& symCommandTable();
class symEditor;
// The Package Definition command's window, installed by the program; without one the command
// does nothing.
std::function<int(symEditor&)>& packageDefinitionRunner();
// The same for the legacy Edit Package dialog and for Configure Package Types.
std::function<int(symEditor&)>& editPackageRunner();
std::function<int(symEditor&)>& configurePackageTypesRunner();
std::function<int(symEditor&)>& pinListRunner();
// Change on a pin (the Change Pin dialog), installed by the program; without it the editor
// asks for the name and number.
std::function<int(symEditor&, pindef&)>& changePinRunner();
// The Part Wizard is the part dialog runner of symcmd::partWizard (0: a part was created).
// The library dialogs' commands (Definition, Copy, Remove, Export, Import, Export DXF), by
// command id, installed by the program; an id without one runs the editor's own prompts.
std::function<int(symEditor&)>& partDialogRunner(int id);
// The shape letters of the pin shape commands, in command order.
inline constexpr char pinShapeLetters[] = "nbckoipzrtsu";

class symEditor {
public:
    explicit symEditor(symHost& host);
    ~symEditor();

    // Opens the library (a new one without a path) and, when named, the symbol in it.
    int open(const std::string& libraryPath, const std::string& symbolName);
    // Takes a library and a symbol asked for while the editor is open: the library unless it is
    // the one edited already, then the symbol unless it is the one edited; each after its save
    // question. An empty path or name keeps what the editor has.
    int take(const std::string& libraryPath, const std::string& symbolName);
    bool enabled(int id) const;
    // Runs the command (a disabled one does nothing): 0 done, else the command's answer.
    int runCommand(int id);
    // The close question; true when the window may close.
    bool mayClose();
    // Add Pin of the pin palette: `entry` (palette order; -1 keeps the last choice) chooses the
    // shape of the pins placed from now on, then a pin follows the pointer as Draw > Pin does.
    int addPinFromPalette(int entry);
    const CAddPinListButton& pinPalette() const { return *pinPalette_; }

    symState state;
    symCommands commands;
    symAct act;

private:
    std::unique_ptr<CAddPinListButton> pinPalette_;
    // The text placed last: the next Add Text opens on it.
    std::string placedText_;
    int text();
    // Change on the selection: pins (Change Pin), free texts (Change Text), the symbol's
    // attributes (Change Attribute); a pin's texts and attributes change their pin.
    int change();
    int changePin(pindef& pin);
    // A double click on the selection: Graphics Properties for shapes, else Change.
    int properties();
    int repeat();
    int partWizard();
};

} // namespace capture
