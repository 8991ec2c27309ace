/*
 * Turns command ids into actions on one part editor window. A table gives each command its menu
 * text and the rule that enables it; runCommand checks that rule, ends a running gesture, then
 * calls a registered dialog runner or the matching case of its switch. The work is mostly done by
 * the commands object on the shared state, which holds the library, symbol, selection, mode and
 * last command. Dialogs are plugged in through runner functions that stay empty until something
 * assigns them. Int results follow one convention: 0 means done, anything else means cancelled,
 * refused or failed.
 */
#include "capture/part_editor/sym_editor.h"

#include "capture/capture_controls/pin_shape_palette.h"

#include "capture/app_options/options_dialog.h"
#include "capture/cfg_keys.h"
#include "capture/commands.h"
#include "capture/gprim.h"
#include "capture/option_dialogs/text_naming.h"
#include "capture/part_editor/sym_editors.h"
#include "capture/part_editor/sym_host.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/text.h"

#include <algorithm>
#include <map>
#include <string>
#include <strings.h>

namespace capture {

// Every id that runCommand is to accept needs a row here, because enabled() answers false for an
// id it can't find. A row holds the id, the menu it belongs to, its label and its rule. In a
// label, & marks the access key and the text after \t is the shortcut shown beside it.
const std::vector<symCommandRow>& symCommandTable() {
    using R = symRule;
    // Built once, on the first call, and handed out by const reference afterwards, so pointers to
    // rows, such as the one enabled() keeps while it works, stay valid.
    static const std::vector<symCommandRow> rows = {
        {symcmd::newLibrary, "File", "&New Library", R::always},
        {symcmd::openLibrary, "File", "&Open Library...", R::always},
        {symcmd::save, "File", "&Save\tCtrl+S", R::state},
        {symcmd::saveAs, "File", "Save &As...", R::state},
        {symcmd::exportDxf, "File", "&Export DXF...", R::part},
        {symcmd::print, "File", "&Print...\tCtrl+P", R::part},
        {symcmd::close, "File", "&Close", R::always},
        {symcmd::newSchematicWindow, "File", "&New Schematic Window", R::always},
        {symcmd::undo, "Edit", "&Undo\tCtrl+Z", R::undo},
        {symcmd::redo, "Edit", "&Redo\tCtrl+Y", R::redo},
        {symcmd::cut, "Edit", "Cu&t\tCtrl+X", R::selectionEditable},
        {symcmd::copy, "Edit", "&Copy\tCtrl+C", R::selectionEditable},
        {symcmd::paste, "Edit", "&Paste\tCtrl+V", R::clipboard},
        {symcmd::remove, "Edit", "&Delete\tDel", R::selectionEditable},
        {symcmd::rotate, "Edit", "R&otate\tCtrl+R", R::rotatable},
        {symcmd::flip, "Edit", "&Flip\tCtrl+F", R::mirrorable},
        {symcmd::alignHorizontal, "Edit", "Align &Horizontal", R::twoSelected},
        {symcmd::alignVertical, "Edit", "Align &Vertical", R::twoSelected},
        {symcmd::selectAll, "Edit", "Select All", R::part},
        {symcmd::undelete, "Edit", "&Undelete\tCtrl+U", R::undelete},
        {symcmd::change, "Edit", "C&hange...\tCtrl+H", R::selection},
        {symcmd::graphicsProperties, "Edit", "&Graphics Properties...", R::uniformGraphics},
        {symcmd::format, "Edit", "Format", R::uniformGraphics},
        {symcmd::bringToFront, "Edit", "Bring to Front", R::graphicsSelected},
        {symcmd::sendToBack, "Edit", "Send to &Back", R::graphicsSelected},
        {symcmd::pinType, "Edit", "Pin T&ype\tCtrl+T", R::state},
        {symcmd::pinList, "Edit", "Pin &List...", R::part},
        {symcmd::pinErc, "Edit", "Pin &ERC...", R::part},
        {symcmd::newPart, "Part", "&New...", R::state},
        {symcmd::copyPart, "Part", "&Copy...", R::state},
        {symcmd::getPart, "Part", "&Get...\tCtrl+G", R::state},
        {symcmd::removePart, "Part", "&Remove...", R::state},
        {symcmd::saveToLibrary, "Part", "Save to &Library...", R::state},
        {symcmd::definition, "Part", "&Definition...\tCtrl+D", R::part},
        {symcmd::attributes, "Part", "&Attributes...", R::part},
        {symcmd::partWizard, "Part", "Symbol &Wizard...", R::state},
        {symcmd::getSymbolGraphics, "Part", "Get &Symbol Graphics...", R::editable},
        {symcmd::exportParts, "Part", "&Export...", R::state},
        {symcmd::importPart, "Part", "&Import...", R::state},
        {symcmd::model, "Part", "&Model...", R::part},
        {symcmd::stimulus, "Part", "St&imulus", R::part},
        {symcmd::push, "Part", "Pu&sh...", R::state},
        {symcmd::setSchematic, "Part", "S&et Schematic...", R::state},
        {symcmd::checkSchematic, "Part", "Chec&k Schematic", R::assignedSchematic},
        {symcmd::packageDefinition, "Packaging", "&Package Definition...", R::state},
        {symcmd::newPackage, "Packaging", "&New Package...", R::state},
        {symcmd::getPackage, "Packaging", "&Get Package...", R::state},
        {symcmd::editPackage, "Packaging", "&Edit Package...", R::part},
        {symcmd::configurePackageTypes, "Packaging", "&Configure Package Types...", R::always},
        {symcmd::copyPackage, "Packaging", "C&opy Package...", R::state},
        {symcmd::removePackage, "Packaging", "&Remove Package...", R::state},
        {symcmd::exportPackages, "Packaging", "E&xport Package...", R::state},
        {symcmd::importPackage, "Packaging", "&Import Package...", R::state},
        {symcmd::arc, "Draw", "&Arc", R::editable},
        {symcmd::box, "Draw", "Bo&x", R::editable},
        {symcmd::circle, "Draw", "&Circle", R::editable},
        {symcmd::polyline, "Draw", "P&olyline", R::editable},
        {symcmd::pin, "Draw", "&Pin", R::editable},
        {symcmd::text, "Draw", "&Text...", R::editable},
        {symcmd::insertPicture, "Draw", "&Insert Picture...", R::editable},
        {symcmd::boundingBox, "Draw", "BBo&x", R::part},
        {symcmd::origin, "Draw", "O&rigin", R::part},
        {symcmd::repeat, "Draw", "R&epeat\tSpace", R::lastCommand},
        {symcmd::cancel, "Draw", "Cancel\tEsc", R::always},
        {symcmd::zoomIn, "View", "&In\tCtrl+I", R::state},
        {symcmd::zoomOut, "View", "&Out\tCtrl+O", R::state},
        {symcmd::zoomArea, "View", "&Area\tCtrl+A", R::state},
        {symcmd::zoomFit, "View", "&Fit\tCtrl+Home", R::state},
        {symcmd::zoomAll, "View", "&Entire Page\tHome", R::part},
        {symcmd::zoomPrevious, "View", "&Previous\tShift+PgUp", R::views},
        {symcmd::pan, "View", "Pan to New &Center", R::state},
        {symcmd::redraw, "View", "&Redraw\tCtrl+L", R::state},
        {symcmd::viewMessages, "View", "&View Messages\tF10", R::state},
        {symcmd::displayOptions, "Options", "&Display Options...", R::state},
        {symcmd::autoRepeat, "Options", "Auto-&Repeat...", R::state},
        {symcmd::optionsGrid, "Options", "&Grid...", R::state},
        {symcmd::optionsWires, "Options", "&Wires...", R::state},
        {symcmd::optionsPanZoom, "Options", "&Pan and Zoom...", R::state},
        {symcmd::optionsGridRibbon, nullptr, "Grid Settings", R::state},
        {symcmd::pinNormal, "Pin Type", "Normal", R::part},
        {symcmd::pinBubble, "Pin Type", "Bubble", R::part},
        {symcmd::pinClock, "Pin Type", "Clock", R::part},
        {symcmd::pinBubbleClock, "Pin Type", "Bubble Clock", R::part},
        {symcmd::pinAnsiOut, "Pin Type", "ANSI Out", R::part},
        {symcmd::pinAnsiIn, "Pin Type", "ANSI In", R::part},
        {symcmd::pinAnsiInvertedClock, "Pin Type", "ANSI Inverted Clock", R::part},
        {symcmd::pinZeroLength, "Pin Type", "Zero Length", R::part},
        {symcmd::pinNormalLong, "Pin Type", "Normal Long", R::part},
        {symcmd::pinBubbleLong, "Pin Type", "Bubble Long", R::part},
        {symcmd::pinClockLong, "Pin Type", "Clock Long", R::part},
        {symcmd::pinBubbleClockLong, "Pin Type", "Bubble Clock Long", R::part},
    };
    return rows;
}

// Returned by non-const reference, so the same call serves to install the dialog and to run it.
// The function-local static is built on first use, which lets code that runs during static
// initialisation assign it without depending on the order of source files. While it is empty, the
// command returns 1.
std::function<int(symEditor&)>& packageDefinitionRunner() {
    static std::function<int(symEditor&)> runner;
    return runner;
}

std::function<int(symEditor&)>& editPackageRunner() {
    static std::function<int(symEditor&)> runner;
    return runner;
}

std::function<int(symEditor&)>& configurePackageTypesRunner() {
    static std::function<int(symEditor&)> runner;
    return runner;
}

std::function<int(symEditor&)>& pinListRunner() {
    static std::function<int(symEditor&)> runner;
    return runner;
}

// Unlike the other runners, this one has a fallback: while it is empty, changePin asks for the
// name and the number with two plain prompts.
std::function<int(symEditor&, pindef&)>& changePinRunner() {
    static std::function<int(symEditor&, pindef&)> runner;
    return runner;
}

// The Part Wizard: the library is offered for saving first, then a new symbol (without the
// Definition dialog) is built by the wizard, whose "Create Part" opens the part's library in the
// window and saves it with the part; the view fits it afterwards.
int symEditor::partWizard() {
    // The reference stays good even if other runners are looked up meanwhile, because a std::map
    // doesn't move its elements on insertion.
    const auto& runner = partDialogRunner(symcmd::partWizard);
    // Tested before anything else, so that without a wizard the user isn't asked about saving and
    // the current symbol stays as it is.
    if (!runner)
        return 1;
    // The save question has to come before newSymbol, which changes the state the question is
    // about. A nonzero answer stops here with the state not yet given a new symbol.
    if (commands.askSaveLibrary(state, false))
        return 1;
    if (const int err = commands.newSymbol(state))
        return err;
    // From here on the new symbol exists, so the title and the redraw below are done even if the
    // wizard fails or is cancelled; only the zoom depends on success.
    const int result = runner(*this);
    if (result == 0)
        commands.zoomFit(state);
    commands.updateTitle(state);
    commands.host().redraw();
    return result;
}

// The index operator creates an empty function for an id seen for the first time. Callers can
// therefore both assign to the result and test it, and runCommand may ask for any id without
// checking first.
std::function<int(symEditor&)>& partDialogRunner(int id) {
    static std::map<int, std::function<int(symEditor&)>> runners;
    return runners[id];
}

// Members are initialised in the order the class declares them, not in the order of this list; act
// is given state and commands, so keep that in mind when moving declarations.
symEditor::symEditor(symHost& host)
    : commands(host), act(state, commands), pinPalette_(std::make_unique<CAddPinListButton>()) {
    // The lambda holds this, and so does the list of open editors below, so an editor must stay at
    // one address for its whole life.
    act.propertiesCommand = [this] { return properties(); };
    // Listed last, so that a search through the open editors doesn't meet one whose constructor is
    // still setting things up.
    detail::listPartEditor(this);
}

symEditor::~symEditor() {
    // Runs before the members are destroyed, so the list doesn't keep a pointer to a
    // half-destroyed editor.
    detail::unlistPartEditor(this);
}

int symEditor::addPinFromPalette(int entry) {
    // Checked here as well as in runCommand, since the palette choice and state.pinShape would
    // otherwise change even though no pin can be placed.
    if (!enabled(symcmd::pin))
        return 1;
    // An entry outside the palette leaves its current choice alone and still goes on to place a
    // pin. With 12 entries, for example, 0 to 11 select a shape, while -1 or 12 reuse the one
    // already chosen.
    if (entry >= 0 && entry < static_cast<int>(pinShapeEntries().size()))
        pinPalette_->choose(entry);
    state.pinShape = addPinShape(pinPalette_.get(), state.pinShape);
    return runCommand(symcmd::pin);
}

// An empty path starts a new library instead of opening one. The symbol is looked up only after
// the library step has succeeded, and an empty symbol name leaves whatever that step set up.
int symEditor::open(const std::string& libraryPath, const std::string& symbolName) {
    const int err = libraryPath.empty() ? commands.newSymbolLibrary(state, false)
                                        : commands.openOrStartSymbolLibrary(state, libraryPath);
    if (err)
        return err;
    if (!symbolName.empty())
        return commands.editSymbol(state, symbolName);
    return 0;
}

// Points a window that is already open at a library and symbol, skipping whatever it already
// shows. Reopening the same library or symbol would load it again over the current state.
int symEditor::take(const std::string& libraryPath, const std::string& symbolName) {
    if (!libraryPath.empty() && findPartEditorForFile(libraryPath) != this)
        if (const int err = commands.openSymbolLibrary(state, libraryPath))
            return err;
    // state.symbolName() is read after the library step, so the comparison is with the symbol now
    // in the window. Case is ignored: asking for "lm741" while "LM741" is shown changes nothing.
    if (!symbolName.empty() && strcasecmp(symbolName.c_str(), state.symbolName().c_str()) != 0)
        return commands.editSymbol(state, symbolName);
    return 0;
}

// Looks up the command's rule and tests it against the current state. It changes nothing, so it
// can be called as often as needed, for instance to grey out menu items.
bool symEditor::enabled(int id) const {
    const symCommandRow* row = nullptr;
    for (const symCommandRow& r : symCommandTable())
        if (r.id == id)
            row = &r;
    if (!row)
        return false;
    // The switch in runCommand relies on these two tests: commands with the state rule may use
    // state.library, and those with the part rule state.symbol, without a null check of their own.
    const bool hasState = state.library != nullptr;
    const bool part = state.symbol != nullptr;
    const bool editable = state.editable();
    const int selected = state.selection.count();
    switch (row->rule) {
    case symRule::always:
        return true;
    case symRule::state:
        return hasState;
    case symRule::part:
        return part;
    case symRule::editable:
        return editable;
    // A selection is enough here, even when the part can't be edited; the change command uses this
    // rule, which is why changePin tests editable() itself before prompting.
    case symRule::selection:
        return selected > 0;
    // Cut, copy and delete share this rule, so copying also needs an editable part.
    case symRule::selectionEditable:
        return selected > 0 && editable;
    case symRule::twoSelected:
        return selected > 1;
    case symRule::clipboard:
        return editable && !symClipboard::part().empty();
    // A pin still being placed isn't in the selection, so it is tested separately; this is what
    // lets the user turn it before putting it down.
    case symRule::rotatable:
        return editable && (state.selection.hasRotatable() ||
                            (state.mode == symMode::pinPlacing && state.floatingPin != nullptr));
    case symRule::mirrorable:
        return editable && state.selection.hasMirrorable();
    case symRule::undo:
        return state.history.canUndo();
    case symRule::redo:
        return state.history.canRedo();
    // Zero stands for no command to repeat yet, so runCommand(0) isn't tried from repeat().
    case symRule::lastCommand:
        return state.lastCommand != 0;
    case symRule::undelete:
        return !state.deleted.empty();
    case symRule::views:
        return !state.views.empty();
    case symRule::graphicsSelected:
        return editable && !state.selection.graphics.empty();
    // The test of part must come first, as it guards the call through state.symbol.
    case symRule::assignedSchematic:
        return part && state.symbol->hasNamedViews();
    case symRule::uniformGraphics:
        return editable && state.selection.fillState() != 0;
    }
    // Reached only by a rule value with no case above: a new rule leaves its commands disabled
    // until it is handled in the switch.
    return false;
}

// The dialog opens with the text placed last time. That text is replaced only after the new one
// has been accepted, so Cancel or a rejected text keeps the old one for the next call.
int symEditor::text() {
    mgrAddTx ask(placedText_.c_str());
    if (ask.run() != dlgid::ok)
        return 1;
    // An empty text, or one longer than a text holds, places nothing.
    char typed[1024];
    if (ask.resultText(typed, sizeof typed) != 0)
        return 1;
    placedText_ = typed;
    return commands.placeText(state, placedText_);
}

// Change Pin on one pin: without the program's dialog, its name, then its number (Cancel keeps
// the pin as it is).
int symEditor::changePin(pindef& pin) {
    // An installed dialog takes over completely; the editable test, the prompts and the selection
    // handling below belong to the fallback alone.
    if (changePinRunner())
        return changePinRunner()(*this, pin);
    if (!state.editable())
        return 1;
    const auto name = commands.host().askText("Change Pin", "Pin name:", pin.getName());
    // Only a missing answer counts as Cancel. An empty name is still an answer and is passed on.
    if (!name)
        return 1;
    // A pin may have no number, and a std::string must not be built from a null pointer, so the
    // prompt then starts empty.
    const auto number =
        commands.host().askText("Change Pin", "Pin number:", pin.getPinNumber() ? pin.getPinNumber() : "");
    if (!number)
        return 1;
    // commands.changePin isn't told which pin to change; it works from the selection. The pin is
    // therefore selected alone for the call, and the user's selection is put back afterwards
    // whether the change succeeded or not.
    const symSelection kept = state.selection;
    state.selection.clear();
    state.selection.addPin(&pin);
    const int result = commands.changePin(state, *name, *number, 0);
    state.selection = kept;
    return result;
}

// Each selected item is changed in its own dialog. A pin whose name text or one of whose
// attributes is selected too is changed once, through that text or attribute.
int symEditor::change() {
    if (!state.symbol || state.selection.empty())
        return 1;
    // The dialogs may change the selection (a pin dialog selects its pin): work on a copy.
    const symSelection selected = state.selection;
    // Pins already offered to the user. A pin can turn up in all three loops below, as a pin, as
    // the owner of a graphic and as the owner of several texts; once() returns true only the first
    // time.
    std::vector<const pindef*> done;
    const auto once = [&done](const pindef* pin) {
        if (std::find(done.begin(), done.end(), pin) != done.end())
            return false;
        done.push_back(pin);
        return true;
    };
    int changed = 0;
    const auto count = [&changed](int result) { changed += result == 0 ? 1 : 0; };
    // Pins with a selected text are left for the last loop. With pin A and its name both selected,
    // A is skipped here and changed once there.
    for (pindef* pin : selected.pins)
        if (!selected.isPinTextSelected(pin) && once(pin))
            count(changePin(*pin));
    for (const auto& g : selected.graphics) {
        if (g.pin) {
            const bool attributeSelected = std::any_of(selected.texts.begin(), selected.texts.end(),
                                                       [&g](const auto& t) { return t.pin == g.pin; });
            if (!attributeSelected && once(g.pin))
                count(changePin(*g.pin));
        } else if (auto* t = dynamic_cast<capture::text*>(g.item)) {
            // The cast spells out capture::text because plain text would mean the method text()
            // inside this class. Graphics that are neither text nor part of a pin have no dialog
            // here and are passed over.
            count(commands.changeText(state, *t));
        }
    }
    for (const auto& t : selected.texts) {
        if (t.pin) {
            if (once(t.pin))
                count(changePin(*t.pin));
        } else {
            count(commands.changeAttribute(state, *t.item));
        }
    }
    // One successful change makes the whole command succeed: with three items, of which two are
    // cancelled, the result is still 0. It is 1 if nothing was changed.
    return changed > 0 ? 0 : 1;
}

int symEditor::properties() {
    std::vector<gprim*> graphics;
    for (const auto& g : state.selection.graphics)
        graphics.push_back(g.item);
    // Shapes only (fill state 0): their graphics properties; anything else changes item by item.
    if (commonFillState(graphics) == 0)
        return commands.graphicsProperties(state);
    // Goes through runCommand rather than calling change() directly, so that the rule check, the
    // end of a running gesture, the title and the redraw apply here too.
    return runCommand(symcmd::change);
}

// Repeat: with auto-repeat on, a drawing command places a copy of its last item at the offset
// at once; otherwise the last command starts again.
int symEditor::repeat() {
    const int last = state.lastCommand;
    // Pin is kept out of this list because repeatLastItem has to be told whether the last item was
    // a pin.
    const bool drawing = last == symcmd::arc || last == symcmd::box || last == symcmd::circle ||
                         last == symcmd::polyline || last == symcmd::text || last == symcmd::insertPicture;
    // If no copy can be placed, the command falls through and starts again as if auto-repeat were
    // off. After a box, for example, a successful copy returns 0 without starting the box command,
    // while a failed one leads to runCommand(box).
    if (cfg::symAutoRpt.value && (drawing || last == symcmd::pin) &&
        commands.repeatLastItem(state, last == symcmd::pin) == 0)
        return 0;
    return runCommand(last);
}

// The usual entry for menu, key and palette commands. It may be entered again from within, through
// repeat() or properties(), and each level then checks the rule of its own command.
int symEditor::runCommand(int id) {
    if (!enabled(id))
        return 1;
    // A running gesture ends before another command starts, except for those that act on it.
    const bool actsOnGesture = id == symcmd::rotate || id == symcmd::flip || id == symcmd::cancel ||
                               id == symcmd::pinType || id == symcmd::redraw ||
                               (id >= symcmd::pinShapeFirst && id <= symcmd::pinShapeLast);
    // Must happen before the switch: the zoom and pan cases set state.mode themselves, and a
    // cancel after them would end the mode they had just started.
    if (!actsOnGesture && state.mode != symMode::select)
        act.doAction(symevent::cancel, state.origin);
    // The distance from the first shape id is the index into pinShapeLetters, so the third shape
    // id uses index 2. The ids must stay consecutive and in the same order as the letters.
    if (id >= symcmd::pinShapeFirst && id <= symcmd::pinShapeLast)
        return commands.setPinShape(state, pinShapeLetters[id - symcmd::pinShapeFirst]);
    // Starts as failure, so an id that is enabled but has no case below returns 1.
    int result = 1;
    bool repeatable = false;
    // A registered dialog wins over the case for the same id. It returns from here, so such a
    // command doesn't become the last command for Repeat.
    if (const auto& dialogCommand = partDialogRunner(id)) {
        result = dialogCommand(*this);
        commands.updateTitle(state);
        commands.host().redraw();
        return result;
    }
    switch (id) {
    case symcmd::newLibrary:
        result = commands.newSymbolLibrary(state, true);
        break;
    case symcmd::openLibrary:
        result = commands.openSymbolLibrary(state, "");
        break;
    case symcmd::save:
        result = commands.saveLibraries(state);
        break;
    case symcmd::saveAs:
        result = commands.saveSymbolLibraryAs(state, true, "");
        break;
    case symcmd::exportDxf:
        result = commands.exportDxf(state, "");
        break;
    case symcmd::print:
        result = commands.print(state, "");
        break;
    case symcmd::undo:
        result = commands.undo(state);
        break;
    case symcmd::redo:
        result = commands.redo(state);
        break;
    case symcmd::cut:
        result = commands.cut(state);
        break;
    case symcmd::copy:
        result = commands.copy(state);
        break;
    case symcmd::paste:
        result = commands.paste(state, zpoint{10, 10});
        break;
    case symcmd::remove:
        result = commands.deleteSelection(state);
        break;
    case symcmd::rotate:
        result = commands.rotate(state);
        break;
    case symcmd::flip:
        result = commands.flip(state);
        break;
    case symcmd::alignHorizontal:
        result = commands.alignHorizontal(state);
        break;
    case symcmd::alignVertical:
        result = commands.alignVertical(state);
        break;
    case symcmd::selectAll:
        result = commands.selectAll(state);
        break;
    case symcmd::undelete:
        result = commands.undelete(state);
        break;
    case symcmd::change:
        result = change();
        break;
    case symcmd::graphicsProperties:
        result = commands.graphicsProperties(state);
        break;
    case symcmd::format:
        result = commands.format(state);
        break;
    case symcmd::model:
        result = commands.model(state);
        break;
    case symcmd::stimulus:
        result = commands.editStimulus(state);
        break;
    case symcmd::push:
        result = commands.push(state);
        break;
    case symcmd::pinErc:
        result = commands.editPinErc(state);
        break;
    case symcmd::setSchematic:
        result = commands.setSchematic(state);
        break;
    case symcmd::checkSchematic:
        result = commands.checkSchematic(state);
        break;
    case symcmd::viewMessages:
        result = commands.viewMessages(state);
        break;
    case symcmd::displayOptions:
        result = commands.displayOptions(state);
        break;
    case symcmd::autoRepeat:
        result = commands.autoRepeat(state);
        break;
    case symcmd::redraw:
        result = commands.redraw(state);
        break;
    case symcmd::optionsGrid:
    case symcmd::optionsGridRibbon:
        result = commands.options(state, optpage::grid);
        break;
    case symcmd::optionsWires:
        result = commands.options(state, optpage::wires);
        break;
    case symcmd::optionsPanZoom:
        result = commands.panZoom(state);
        break;
    case symcmd::newSchematicWindow:
        result = commands.newSchematicWindow(state);
        break;
    case symcmd::insertPicture:
        result = commands.insertPicture(state, ""), repeatable = true;
        break;
    case symcmd::bringToFront:
        result = commands.bringToFront(state);
        break;
    case symcmd::sendToBack:
        result = commands.sendToBack(state);
        break;
    case symcmd::pinType:
        result = commands.pinType(state);
        break;
    case symcmd::newPart:
        // If the dialog below runs, its result becomes that of the command, though the new symbol
        // is already in the state by then.
        result = commands.newSymbol(state);
        // A new part is named and typed in the Definition dialog straight away.
        if (result == 0 && partDialogRunner(symcmd::definition))
            result = partDialogRunner(symcmd::definition)(*this);
        break;
    case symcmd::copyPart: {
        // Cancelling the first prompt skips the second, and *source is read only when a name was
        // given, which implies a chosen source. A cancelled or empty name gives 1 and copies
        // nothing.
        const auto source = commands.host().chooseName("Copy Part", state.library->listNames(false));
        const auto name = source ? commands.host().askText("Copy Part", "New part name:", "") : std::nullopt;
        result = name && !name->empty() ? commands.copySymbol(state, *source, *name) : 1;
        break;
    }
    case symcmd::getPart:
        result = commands.editSymbol(state, "");
        break;
    case symcmd::removePart:
        result = commands.removeSymbol(state, "");
        break;
    case symcmd::saveToLibrary:
        result = commands.saveToLibrary(state, "");
        break;
    case symcmd::packageDefinition:
        result = packageDefinitionRunner() ? packageDefinitionRunner()(*this) : 1;
        break;
    case symcmd::editPackage:
        result = editPackageRunner() ? editPackageRunner()(*this) : 1;
        break;
    case symcmd::pinList:
        result = pinListRunner() ? pinListRunner()(*this) : 1;
        break;
    case symcmd::configurePackageTypes:
        result = configurePackageTypesRunner() ? configurePackageTypesRunner()(*this) : 1;
        break;
    case symcmd::arc:
        // This flag only marks the command as one that Repeat may start again; it takes effect
        // after the switch, and only if the result is 0.
        result = commands.drawArc(state), repeatable = true;
        break;
    case symcmd::box:
        result = commands.drawBox(state), repeatable = true;
        break;
    case symcmd::circle:
        result = commands.drawCircle(state), repeatable = true;
        break;
    case symcmd::polyline:
        result = commands.drawPolyline(state), repeatable = true;
        break;
    case symcmd::pin:
        result = commands.placePin(state), repeatable = true;
        break;
    case symcmd::text:
        result = text(), repeatable = true;
        break;
    case symcmd::boundingBox:
        result = commands.editBoundingBox(state);
        break;
    case symcmd::origin:
        result = commands.moveOrigin(state);
        break;
    case symcmd::repeat:
        result = repeat();
        break;
    case symcmd::cancel:
        result = act.doAction(symevent::cancel, state.origin);
        break;
    case symcmd::zoomIn:
        // Only the mode is set; no view is changed yet. The same goes for zooming out and panning.
        state.mode = symMode::zoomIn, result = 0;
        break;
    case symcmd::zoomOut:
        state.mode = symMode::zoomOut, result = 0;
        break;
    case symcmd::pan:
        state.mode = symMode::pan, result = 0;
        break;
    case symcmd::zoomArea:
        state.mode = symMode::zoomAreaFirst;
        commands.host().setPrompt("Drag the mouse to select the area to zoom");
        result = 0;
        break;
    case symcmd::zoomFit:
        result = commands.zoomFit(state);
        break;
    case symcmd::zoomPrevious:
        result = commands.zoomPrevious(state);
        break;
    case symcmd::partWizard:
        result = partWizard();
        break;
    case symcmd::zoomAll:
        // The symbol's box with its origin and a margin.
        commands.pushView(state);
        // The current view is pushed first so that Previous can return to it. A symbol 40 wide and
        // 30 high with its origin at (5, 0) gives the area from (0, 0) to (55, 50).
        commands.host().zoomToArea(
            {0, 0, state.symbol->width + state.origin.x + 10, state.symbol->height + state.origin.y + 20});
        result = 0;
        break;
    case symcmd::close:
        // Only asks whether the editor may close and reports 0 for yes; nothing is closed here, so
        // the caller has to act on the result.
        result = mayClose() ? 0 : 1;
        break;
    default:
        break;
    }
    // A command that was cancelled or failed doesn't replace the last one: after a circle, a
    // cancelled text dialog leaves Repeat on the circle.
    if (result == 0 && repeatable)
        state.lastCommand = id;
    // Done after failures too, since a command may have changed part of the state before it gave
    // up.
    commands.updateTitle(state);
    commands.host().redraw();
    return result;
}

bool symEditor::mayClose() {
    // Only 1 means yes; any other value from commands.mayClose keeps the window open.
    return commands.mayClose(state) == 1;
}

} // namespace capture
