#pragma once
// One part editor window without its widgets: the state, the command object, the action
// handler, and the command table the window's menus and keys are built from (id, menu, menu
// text, when it is enabled). The window turns clicks and keys into runCommand and the action
// handler's events; its close asks mayClose.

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

namespace symcmd {
inline constexpr int newLibrary = 4097;
inline constexpr int openLibrary = 4098;
inline constexpr int close = 57602;
inline constexpr int save = 57603;
inline constexpr int saveAs = 57604;
inline constexpr int exportDxf = 33051;
inline constexpr int print = 57607;
inline constexpr int undo = 57643;
inline constexpr int redo = 57644;
inline constexpr int cut = 57635;
inline constexpr int copy = 57634;
inline constexpr int paste = 57637;
inline constexpr int remove = 4358;
inline constexpr int rotate = 4363;
inline constexpr int flip = 4364;
inline constexpr int alignHorizontal = 4365;
inline constexpr int alignVertical = 4366;
inline constexpr int selectAll = 57642;
inline constexpr int undelete = 32887;
inline constexpr int bringToFront = 33070;
inline constexpr int sendToBack = 33069;
inline constexpr int pinType = 32898;
inline constexpr int change = 32897;
inline constexpr int arc = 33054;
inline constexpr int box = 4618;
inline constexpr int circle = 4617;
inline constexpr int polyline = 4619;
inline constexpr int pin = 32912;
inline constexpr int text = 4611;
inline constexpr int boundingBox = 32914;
inline constexpr int origin = 32915;
inline constexpr int repeat = 4609;
inline constexpr int cancel = 32768;
inline constexpr int newPart = 32920;
inline constexpr int copyPart = 32921;
inline constexpr int getPart = 32922;
inline constexpr int removePart = 32923;
inline constexpr int saveToLibrary = 32924;
inline constexpr int definition = 32926;
inline constexpr int getSymbolGraphics = 32928;
inline constexpr int exportParts = 32929;
inline constexpr int importPart = 32930;
inline constexpr int newPackage = 32931;
inline constexpr int copyPackage = 32932;
inline constexpr int getPackage = 32933;
inline constexpr int removePackage = 32934;
inline constexpr int exportPackages = 32937;
inline constexpr int importPackage = 32938;
inline constexpr int zoomIn = 5122;
inline constexpr int zoomOut = 5123;
inline constexpr int zoomArea = 5124;
inline constexpr int zoomAll = 5126;
inline constexpr int zoomFit = 5121;
inline constexpr int zoomPrevious = 5125;
inline constexpr int attributes = 32925;
inline constexpr int partWizard = 33035;   // the ribbon's "Part Wizard"
inline constexpr int pan = 5129;
inline constexpr int packageDefinition = 33142;
inline constexpr int editPackage = 33141;
inline constexpr int configurePackageTypes = 33140;
inline constexpr int pinList = 33139;
inline constexpr int pinErc = 32935;
inline constexpr int pinShapeFirst = 33155; // 33155-33166: the twelve pin shapes
inline constexpr int pinShapeLast = 33166;
inline constexpr int model = 32899;
inline constexpr int stimulus = 32900;
inline constexpr int push = 32901;
inline constexpr int setSchematic = 32902;
inline constexpr int checkSchematic = 32917;
inline constexpr int graphicsProperties = 33048;
inline constexpr int viewMessages = 32919;
inline constexpr int displayOptions = 32947;
inline constexpr int autoRepeat = 32948;
inline constexpr int insertPicture = 33063;
inline constexpr int redraw = 32945;
inline constexpr int format = 33167;
inline constexpr int optionsGrid = 5377;
inline constexpr int optionsGridRibbon = 33204; // the same page, as the ribbon names it
inline constexpr int optionsWires = 33148;
inline constexpr int optionsPanZoom = 5388;
inline constexpr int newSchematicWindow = 32951;
} // namespace symcmd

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
// The Symbol Wizard over a new symbol of the window's library (0: the wizard built it).
// The Part Wizard is the part dialog runner of symcmd::partWizard (0: a part was created).
std::function<int(symEditor&)>& symbolWizardRunner();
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
    // While a wizard builds a symbol the window shows it, redrawn at each call, with the pins
    // given selected; null shows the edited symbol again (with nothing selected).
    void showWizardSymbol(const symdef* symbol, const std::vector<const pindef*>& selected);

    symState state;
    symCommands commands;
    symAct act;
    // The page-by-page symbol creation wizard over a new symbol of the window. No command starts
    // it: the Part menu's Symbol Wizard is the one-dialog Part Wizard.
    int symbolWizard();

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
