// The Part menu (new, get, copy, remove, save to library), the Edit menu and the drawing
// tools of the part editor.
#include "capture/part_editor/sym_commands.h"

#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/gprim.h"
#include "capture/lib_messages.h"
#include "capture/name_stepping.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/part_editor/sym_state.h"
#include "capture/picture.h"
#include "capture/pindef.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/text.h"
#include "platform/held_file_lock.h"
#include "platform/message_box.h"
#include "sym_store.h"

#include <cstring>
#include <filesystem>
#include <iterator>
#include <strings.h>

namespace capture {

namespace fs = std::filesystem;

namespace {

// Only an explicit Yes replaces; every other answer counts as No.
bool confirmReplace() {
    return askBox(resText(symmsg::duplicateName), symmsg::duplicateNameCaption, platform::MbButtons::YesNo,
                  platform::MbResult::No) == platform::MbResult::Yes;
}

// A copy of a library's symbol for editing: the library keeps its own until a store.
std::unique_ptr<symdef> editableCopy(symlib& library, const std::string& name, int& err) {
    symdef* found = nullptr;
    // Callers go by the returned pointer, not by err: a symbol that was found is copied even when
    // an error code came with it.
    err = library.findSymbol(name.c_str(), &found);
    if (!found)
        return nullptr;
    auto copy = std::make_unique<symdef>(found->name());
    copy->assignFrom(*found, &library);
    // The contents are copied with the library at hand, and only then is the copy cut loose from
    // it. The aliases are carried over separately, from entry to entry.
    copy->setLibrary(nullptr);
    if (found->entry())
        copy->entry()->setAliases(found->entry()->aliases(), nullptr);
    copy->state = defState::read;
    return copy;
}

// The drawing's (0,0) corner in symbol coordinates. Drawing adds the origin, so an origin of
// (100,50) gives (-100,-50) as the lowest position an item may take.
zpoint lowerBound(const symState& state) {
    return {-state.origin.x, -state.origin.y};
}

// Items a turn or a mirror left in place because they would leave the drawing are said:
// 1 when there were any, else 0.
int reportRefused(int refused, int oneItem, int someItems) {
    if (refused <= 0)
        return 0;
    symmsg::registerPartEditorStrings();
    errorReporter::showError(refused == 1 ? oneItem : someItems, 0, nullptr);
    return 1;
}

} // namespace

// Opens a change that endEdit closes. Commands make their refusals before calling it, so that a
// refused command leaves no undo step behind.
void symCommands::beginEdit(symState& state) {
    state.remember();
}

// Closes what beginEdit opened: the symbol is marked modified before the title is updated, so the
// title is built from the new state.
void symCommands::endEdit(symState& state) {
    if (state.symbol)
        state.symbol->markModified();
    updateTitle(state);
    host_.redraw();
}

namespace {

// The status line of an opened part: for an alias, whose drawing it shows and where that is
// edited (its pin and graphics commands are off); empty for a part of its own.
std::string aliasHint(const symdef& symbol, const std::string& name) {
    if (!symbol.isDerived())
        return {};
    // The name of the attached base comes first; the base name kept in the entry serves when no
    // base is attached.
    std::string base;
    if (symbol.base() && symbol.base()->getName())
        base = symbol.base()->getName();
    else if (symbol.entry() && symbol.entry()->baseName())
        base = *symbol.entry()->baseName();
    return name + " is an alias of " + base + ": its pins and graphics are " + base + "'s. Open " + base +
           " to edit them; here only " + name + "'s properties change.";
}

} // namespace

// ---- Part menu ----

int symCommands::newSymbol(symState& state) {
    // A non-zero answer stops the command with the present symbol still in the editor.
    if (askSaveSymbol(state, false))
        return 1;
    state.startEmptySymbol();
    updateTitle(state);
    host_.redraw();
    return 0;
}

int symCommands::editSymbol(symState& state, const std::string& given) {
    // Saving is settled before a name is asked for, so the symbol in the editor may already have
    // been stored when the user then dismisses the list.
    if (!state.library || askSaveSymbol(state, false))
        return 1;
    std::string name = given;
    if (name.empty()) {
        const auto chosen = host_.chooseName("Get Part", state.library->listNames(false));
        if (!chosen || chosen->empty())
            return 1;
        name = *chosen;
    }
    takeLibraryReports();
    int err = 0;
    auto copy = editableCopy(*state.library, name, err);
    if (!copy) {
        // Code 3220 is shown as the part editor's own message, other codes as they are. A failed
        // open leaves an empty symbol in the editor, not the former one, which was offered for
        // saving above.
        errorReporter::showError(err == 3220 ? symmsg::noSymbolNamed : err, 0, name.c_str());
        state.startEmptySymbol();
        updateTitle(state);
        host_.redraw();
        return 1;
    }
    state.setSymbol(std::move(copy));
    updateTitle(state);
    // Set for parts of their own too: their empty hint replaces one left by an alias opened
    // earlier.
    host_.setPrompt(aliasHint(*state.symbol, name));
    host_.redraw();
    return 0;
}

// The new part exists only in the editor at first: it is marked fresh and modified, and the
// library's index is read here but not changed.
int symCommands::copySymbol(symState& state, const std::string& sourceText, const std::string& newName,
                            bool replaceConfirmed) {
    if (!state.library || askSaveSymbol(state, false))
        return 1;
    if (const int err = checkLibraryName(newName.c_str())) {
        errorReporter::showError(err, 0, (" " + newName).c_str());
        return 1;
    }
    // The question is asked only when the name is taken and the caller has not already confirmed
    // the replacement.
    if (!replaceConfirmed && state.library->index().find(newName.c_str()) && !confirmReplace())
        return 1;
    // The source is named up to its first blank: a list row may carry a description after it.
    const std::string source = sourceText.substr(0, sourceText.find(' '));
    int err = 0;
    // For a row "AND2 two inputs" this looks up "AND2". A text without a blank is used whole,
    // because find then gives npos.
    auto found = editableCopy(*state.library, source, err);
    auto copy = std::make_unique<symdef>(newName.c_str());
    // A source that is not found is no error here: the editor then gets a new symbol of the new
    // name with nothing copied into it.
    if (found) {
        copy->clearPins();
        copy->assignFrom(*found, state.library.get());
        copy->setLibrary(nullptr);
    }
    copy->state = defState::fresh;
    state.setSymbol(std::move(copy));
    state.symbol->markModified();
    updateTitle(state);
    host_.redraw();
    return 0;
}

int symCommands::removeSymbol(symState& state, const std::string& given) {
    if (!state.library)
        return 1;
    std::string name = given;
    if (name.empty()) {
        const auto chosen = host_.chooseName("Remove Part", state.library->listNames(false));
        if (!chosen || chosen->empty())
            return 1;
        name = *chosen;
    }
    if (!state.library->index().find(name.c_str())) {
        errorReporter::showError(symmsg::noSymbolNamed, 0, name.c_str());
        return 1;
    }
    // The entry goes from the library in memory; the modified flag set next marks that the file
    // still has to be written.
    state.library->deleteEntry(name.c_str());
    state.library->modified = true;
    // The removed part also leaves the editor, or a later store would bring it back. The names are
    // compared without regard to case.
    if (strcasecmp(state.symbolName().c_str(), name.c_str()) == 0)
        state.startEmptySymbol();
    updateTitle(state);
    host_.redraw();
    return 0;
}

int symCommands::saveToLibrary(symState& state, const std::string& given) {
    if (!state.symbol || !state.library)
        return 1;
    std::string path = given;
    if (path.empty()) {
        path = host_.chooseOpenFile(resText(symmsg::openTitle), resText(symmsg::libraryFilter), "");
        if (path.empty())
            return 1;
    }
    // The open library goes the usual way of saving. Loading its file again as the target below
    // would miss the changes held in memory.
    if (fs::path(path) == fs::path(state.libraryPath()))
        return saveLibraries(state);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        errorReporter::showError(symmsg::cannotOpenLibrary, 0, path.c_str());
        return symmsg::cannotOpenLibrary;
    }
    // The lock object lives until the function returns, so it spans loading, changing and writing
    // the target. A result of 0 from lock is taken as the library being in use by another.
    platform::HeldFileLock held;
    if (held.lock(path, false) == 0) {
        errorReporter::showError(symmsg::libraryInUse, 0, path.c_str());
        return symmsg::libraryInUse;
    }
    // The symbol is named and checked as for a save of its own library.
    std::string name = state.symbolName();
    // An unnamed or changed symbol is first stored through storeEditedSymbol, and a failure there
    // ends the command before the target is loaded. The name is read again afterwards because
    // storing can settle it.
    if (name.empty() || state.symbolModified()) {
        if (const int err = storeEditedSymbol(state))
            return err;
        name = state.symbolName();
    }
    symlib target;
    zpath targetPath;
    targetPath.constructFromString(path);
    takeLibraryReports();
    if (const int err = target.load(targetPath)) {
        errorReporter::showError(err, 0, (" " + path).c_str());
        return err;
    }
    // Answering No leaves the target file as it was, but a store made above stays. On Yes the old
    // entry must go before the copy of the same name is adopted.
    if (target.index().find(name.c_str())) {
        if (!confirmReplace())
            return 1;
        target.deleteEntry(name.c_str());
    }
    auto copy = std::make_unique<symdef>(name.c_str());
    copy->assignFrom(*state.symbol, &target);
    // The target takes ownership of the copy, so the pointer is good only as long as the target
    // lives, which is to the end of this function.
    symdef* stored = static_cast<symdef*>(target.adoptDefinition(std::move(copy)));
    stored->markModified();
    // The definition is stored first and the file is written only if that succeeded.
    // libraryWritten is called after both, so its listeners never hear of a failed save.
    int err = stored->store(nullptr, nullptr, nullptr);
    if (!err)
        err = target.save();
    if (err)
        errorReporter::showError(err, 0, (" " + path).c_str());
    else if (libraryWritten)
        libraryWritten(path);
    return err;
}

// ---- Edit menu ----

int symCommands::undo(symState& state) {
    // An empty history is told on the prompt line, not in an error box, and nothing is redrawn.
    if (!state.undo()) {
        host_.setPrompt(resText(symmsg::undoEmpty));
        return 1;
    }
    updateTitle(state);
    host_.redraw();
    return 0;
}

int symCommands::redo(symState& state) {
    if (!state.redo()) {
        host_.setPrompt(resText(symmsg::redoEmpty));
        return 1;
    }
    updateTitle(state);
    host_.redraw();
    return 0;
}

int symCommands::copy(symState& state) {
    if (!state.symbol || state.selection.empty())
        return 1;
    // The derived flag goes along here as in paste and delete, because an alias does not own its
    // pins and graphics.
    symClipboard::part().copyFrom(state.selection, state.symbol->isDerived());
    return 0;
}

int symCommands::cut(symState& state) {
    // Copying comes first and refuses an empty selection, so nothing is deleted that has not
    // reached the clipboard.
    if (copy(state))
        return 1;
    return deleteSelection(state);
}

int symCommands::paste(symState& state, const zpoint& offset) {
    // Tested before beginEdit, so pasting from an empty clipboard adds no undo step.
    if (!state.symbol || symClipboard::part().empty())
        return 1;
    beginEdit(state);
    symClipboard::part().pasteInto(*state.symbol, state.selection, offset, state.symbol->isDerived());
    endEdit(state);
    return 0;
}

int symCommands::deleteSelection(symState& state) {
    if (!state.symbol || state.selection.empty())
        return 1;
    beginEdit(state);
    // These point at items of the symbol that may be about to go. Left set, they would let
    // repeatLastItem clone an item that no longer exists.
    state.lastGraphic = nullptr;
    state.lastPin = nullptr;
    // Copied before the deletion, while the items still exist, and into a store apart from the
    // clipboard, so that deleting does not replace what the user has copied.
    state.deleted.copyFrom(state.selection, state.symbol->isDerived());
    state.selection.deleteFromSymbol(*state.symbol, state.symbol->isDerived());
    endEdit(state);
    return 0;
}

int symCommands::undelete(symState& state) {
    if (!state.symbol || state.deleted.empty())
        return 1;
    beginEdit(state);
    // The zero offset puts the items back where they were. The store is cleared afterwards, so one
    // deletion can be undeleted once.
    state.deleted.pasteInto(*state.symbol, state.selection, zpoint{0, 0}, state.symbol->isDerived());
    state.deleted.clear();
    endEdit(state);
    return 0;
}

namespace {

// Moves the selected graphics of the symbol to the front or the back of its list, in order.
int restack(symState& state, bool front) {
    // Takes the selected graphics out in list order and puts them back together at one end. From A
    // B C D with B and D selected, front gives A C B D and back gives B D A C.
    auto& list = state.symbol->graphics;
    std::vector<std::unique_ptr<gprim>> picked;
    for (auto it = list.begin(); it != list.end();) {
        if (state.selection.containsGraphic(it->get())) {
            // Ownership passes to picked, and the emptied slot is erased at once so that no null
            // stays in the list. The objects themselves do not move in memory, so the selection's
            // pointers remain good.
            picked.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    const int n = static_cast<int>(picked.size());
    list.insert(front ? list.end() : list.begin(), std::make_move_iterator(picked.begin()),
                std::make_move_iterator(picked.end()));
    return n;
}

} // namespace

int symCommands::bringToFront(symState& state) {
    if (!state.editable() || state.selection.graphics.empty())
        return 1;
    beginEdit(state);
    restack(state, true);
    endEdit(state);
    return 0;
}

int symCommands::sendToBack(symState& state) {
    if (!state.editable() || state.selection.graphics.empty())
        return 1;
    beginEdit(state);
    restack(state, false);
    endEdit(state);
    return 0;
}

int symCommands::pinType(symState& state) {
    if (!state.symbol || state.symbol->isDerived() || !state.floatingPin)
        return 1;
    static constexpr char cycle[] = "nbckoipzrtsu";
    const char* at = std::strchr(cycle, state.pinShape);
    // The step goes to the next letter: 'n' becomes 'b', and 'u' at the end wraps round to 'n'. A
    // letter that is not in the cycle also starts again at 'n'.
    const char next = at && at[1] ? at[1] : 'n';
    state.pinShape = at ? next : 'n';
    state.floatingPin->setPinType(state.pinShape, true);
    host_.redraw();
    return 0;
}

int symCommands::rotate(symState& state) {
    if (!state.symbol)
        return 1;
    // A pin still being placed turns about its own position. It is not part of the symbol yet, so
    // there is no undo step and no bound to check.
    if (state.mode == symMode::pinPlacing && state.floatingPin) {
        state.floatingPin->rotate90Simple(state.floatingPin->pos);
        host_.redraw();
        return 0;
    }
    if (state.selection.empty() || !state.selection.hasRotatable())
        return 1;
    beginEdit(state);
    int refused = 0;
    state.selection.rotate(nullptr, lowerBound(state), state.symbol->isDerived(), &refused);
    endEdit(state);
    // A result of 1 does not mean that nothing happened: the items that could turn have turned,
    // and the edit is already closed. The same holds for flip.
    return reportRefused(refused, symmsg::rotateItemOffPage, symmsg::rotateItemsOffPage);
}

int symCommands::flip(symState& state) {
    // A selection of text boxes and pictures only has nothing to mirror: no undo step, no change.
    if (!state.symbol || state.selection.empty() || !state.selection.hasMirrorable())
        return 1;
    beginEdit(state);
    int refused = 0;
    state.selection.mirror(nullptr, lowerBound(state), state.symbol->isDerived(), &refused);
    endEdit(state);
    return reportRefused(refused, symmsg::flipItemOffPage, symmsg::flipItemsOffPage);
}

int symCommands::alignHorizontal(symState& state) {
    zpoint target;
    // One item has nothing to align with, and alignTarget may find no target either. Both are
    // settled before beginEdit, so the undo history stays as it is.
    if (!state.symbol || state.selection.count() < 2 ||
        !state.selection.alignTarget('h', state.symbol->isDerived(), target))
        return 1;
    beginEdit(state);
    state.selection.align('h', target);
    endEdit(state);
    return 0;
}

int symCommands::alignVertical(symState& state) {
    zpoint target;
    if (!state.symbol || state.selection.count() < 2 ||
        !state.selection.alignTarget('v', state.symbol->isDerived(), target))
        return 1;
    beginEdit(state);
    state.selection.align('v', target);
    endEdit(state);
    return 0;
}

int symCommands::setPinShape(symState& state, char shape) {
    if (!isPinTypeLetter(shape) || (state.symbol && state.symbol->isDerived()))
        return 1;
    // The shape applies to later pins first, then to the pin on the cursor, then to selected ones.
    // Only the last changes the symbol and needs an undo step.
    state.pinShape = shape;
    if (state.floatingPin)
        state.floatingPin->setPinType(shape, true);
    // Returning 0 here is success: the shape for new pins has been set, and there was just nothing
    // in the selection to change.
    if (!state.symbol || state.selection.commonPinShape(0) == 0)
        return 0;
    beginEdit(state);
    state.selection.applyPinShape(shape);
    endEdit(state);
    return 0;
}

int symCommands::selectAll(symState& state) {
    if (!state.symbol)
        return 1;
    // Cleared first, so that items already selected are not added a second time. Selecting changes
    // no symbol data and takes no undo step.
    state.selection.clear();
    for (attribute* a : state.symbol->attrs)
        state.selection.addText(a);
    for (const auto& g : state.symbol->graphics)
        state.selection.addGraphic(g.get());
    for (const auto& p : state.symbol->pins)
        state.selection.addPin(p.get());
    host_.redraw();
    return 0;
}

int symCommands::changePin(symState& state, const std::string& name, const std::string& number, char shape) {
    if (!state.editable() || state.selection.pins.empty())
        return 1;
    // The name is checked before the edit opens, and only for a lone pin, since it is ignored when
    // several are selected.
    if (!name.empty() && state.selection.pins.size() == 1) {
        if (const int err = checkLibraryName(name.c_str())) {
            errorReporter::showError(err, 0, (" " + name).c_str());
            return 1;
        }
    }
    beginEdit(state);
    // An empty name or number, or a zero shape, leaves that property alone. The shape goes to
    // every selected pin, while name and number need a single one, or several pins would end up
    // with the same.
    for (pindef* p : state.selection.pins) {
        if (!name.empty() && state.selection.pins.size() == 1)
            p->setName(name.c_str());
        if (!number.empty() && state.selection.pins.size() == 1)
            p->setPinNumber(number.c_str());
        if (shape && isPinTypeLetter(shape))
            p->setPinType(shape, true);
    }
    endEdit(state);
    return 0;
}

// ---- drawing tools ----

namespace {

// Drops whatever the former tool was holding before the mode changes. Callers that put something
// on the cursor must therefore do so after this call, as placePin and placeText do.
int startTool(symState& state, symMode mode) {
    if (!state.editable())
        return 1;
    state.selection.clear();
    state.gesture.reset();
    state.floatingPin.reset();
    state.mode = mode;
    return 0;
}

} // namespace

int symCommands::drawPolyline(symState& state) {
    return startTool(state, symMode::polylineFirst);
}
int symCommands::drawArc(symState& state) {
    return startTool(state, symMode::arcFirst);
}
int symCommands::drawBox(symState& state) {
    return startTool(state, symMode::rectFirst);
}
int symCommands::drawCircle(symState& state) {
    return startTool(state, symMode::circleCentre);
}

int symCommands::placePin(symState& state) {
    if (startTool(state, symMode::pinPlacing))
        return 1;
    // The new pin continues from the symbol's highest pin number; the first pin is pin1.
    std::string name, number;
    // The fallback replaces name and number together, even if just one of them is missing, so the
    // two stay a matching pair.
    if (!state.symbol || state.symbol->highestPinNumber(name, &number) != 0 || name.empty() ||
        number.empty()) {
        name = "pin1";
        number = "1";
    }
    state.nextPinName = name;
    state.nextPinNumber = number;
    state.floatingPin = std::make_unique<pindef>(name.c_str(), state.pinShape, number.c_str());
    return 0;
}

int symCommands::placeText(symState& state, const std::string& str) {
    // The empty text is refused before startTool runs, so the tool in use and the selection are
    // kept.
    if (str.empty() || startTool(state, symMode::newText))
        return 1;
    auto t = std::make_unique<text>(str.c_str());
    state.gesture = std::move(t);
    return 0;
}

int symCommands::insertPicture(symState& state, const std::string& given) {
    if (!state.editable())
        return 1;
    std::string path = given;
    if (path.empty()) {
        path = host_.chooseOpenFile(resText(symmsg::insertPictureTitle), resText(symmsg::pictureFilter), "");
        if (path.empty())
            return 1;
    }
    resolvePictureFile(path);
    // The picture is loaded before the tool starts, so an unreadable file leaves the present tool
    // and selection alone. It shares the mode of new texts: both wait in gesture to be placed.
    std::unique_ptr<zPicture> picture = makePicture(path, LAYER_SYMBOLS);
    if (!picture || startTool(state, symMode::newText))
        return 1;
    state.gesture = std::move(picture);
    return 0;
}

int symCommands::repeatLastItem(symState& state, bool pin) {
    if (!state.editable())
        return 1;
    const zpoint offset{static_cast<int32_t>(cfg::symAutoRptX.value),
                        static_cast<int32_t>(cfg::symAutoRptY.value)};
    if (pin) {
        if (!state.lastPin)
            return 1;
        std::unique_ptr<pindef> copy = state.lastPin->clone();
        // The buffers start zeroed and at most 100 characters are copied, so they stay terminated;
        // a longer name is cut. incrementName then changes them in place within the given size.
        char name[101] = {};
        char number[101] = {};
        std::strncpy(name, state.lastPin->getName() ? state.lastPin->getName() : "", sizeof name - 1);
        std::strncpy(number, state.lastPin->getPinNumber() ? state.lastPin->getPinNumber() : "",
                     sizeof number - 1);
        incrementName(name, sizeof name);
        incrementName(number, sizeof number);
        copy->setName(name);
        copy->setPinNumber(number);
        copy->moveBy(offset);
        beginEdit(state);
        // The copy becomes the next one to repeat, so repeats walk on: with an offset of (10,0), a
        // pin at (0,0) is followed by pins at (10,0) and (20,0).
        state.lastPin = state.symbol->appendPinDef(std::move(copy));
        state.nextPinName = name;
        state.nextPinNumber = number;
        state.selection.clear();
        state.selection.addPin(state.lastPin);
        endEdit(state);
        return 0;
    }
    if (!state.lastGraphic)
        return 1;
    // The copy is moved while it is still outside the symbol. addGraphic then takes ownership and
    // returns the pointer by which lastGraphic and the selection know it.
    std::unique_ptr<gprim> copy(state.lastGraphic->clone());
    copy->moveBy(offset);
    beginEdit(state);
    state.lastGraphic = state.symbol->addGraphic(std::move(copy));
    state.selection.clear();
    state.selection.addGraphic(state.lastGraphic);
    endEdit(state);
    return 0;
}

int symCommands::editBoundingBox(symState& state) {
    // Only a symbol is required here, not an editable one as startTool demands.
    if (!state.symbol)
        return 1;
    state.selection.clear();
    state.mode = symMode::boxFirst;
    return 0;
}

int symCommands::moveOrigin(symState& state) {
    if (!state.symbol)
        return 1;
    state.selection.clear();
    // This only arms the mode: the symbol is unchanged so far, so neither beginEdit nor endEdit is
    // called.
    state.mode = symMode::originFirst;
    return 0;
}

} // namespace capture
