#include "capture/part_editor/sym_state.h"

#include "capture/cfg_keys.h"
#include "capture/gprim.h"
#include "capture/pindef.h"
#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "platform/held_file_lock.h"

namespace capture {

symState::symState() : lock(std::make_unique<platform::HeldFileLock>()) {
    // The part editor places its texts on a text grid of its own, from then on for the
    // program; the setting is saved with the others.
    cfg::TEXTGRIDSIZE.setValue(kPartEditorTextGrid);
}

symState::~symState() { releaseLibraries(); }

zpoint symState::extent() const {
    zpoint e{0, 0};
    if (symbol) {
        e.x = origin.x + symbol->width + 40;
        e.y = origin.y + symbol->height + 40;
    }
    if (e.x < 2)
        e.x = origin.x + 100;
    if (e.y < 2)
        e.y = origin.y + 100;
    return e;
}

scrollSpan symState::scrolling() const {
    return scrollSpan{extent(), {0, 0}, static_cast<int32_t>(cfg::symFinePanDelta.value),
                      static_cast<int32_t>(cfg::symCoarsePanDelta.value)};
}

void symState::releaseLibraries() {
    // The work is let go (saved or declined): its autosave copies go with it.
    removeAutosaveCopies(*this);
    resetEditor();
    symbol.reset();
    library.reset();
    packages.reset();
    if (lock)
        lock->release();
}

void symState::resetEditor() {
    selection.clear();
    deleted.clear();
    history.clear();
    gesture.reset();
    floatingPin.reset();
    reshaped = nullptr;
    lastGraphic = nullptr;
    lastPin = nullptr;
    rubberShown = false;
    dragMovesOrigin = false;
    mode = symMode::select;
    nextPinName = "pin0";
    nextPinNumber = "0";
}

// The edited symbol stands apart from the library (no library of its own), so that its edits
// mark the symbol modified, not the library, until it is stored.
void symState::startEmptySymbol() {
    setSymbol(std::make_unique<symdef>(""));
    unnamed = true;
}

void symState::setSymbol(std::unique_ptr<symdef> s) {
    resetEditor();
    unnamed = false;
    renamedFrom.clear();
    symbol = std::move(s);
    if (symbol && symbol->isNew() && symbol->graphics.empty() && symbol->pins.empty()) {
        symbol->width = 40;
        symbol->height = 20;
    }
}

std::string symState::symbolName() const {
    if (!symbol || unnamed || !symbol->name())
        return {};
    return symbol->name();
}

bool symState::editable() const { return symbol && !symbol->isDerived(); }

bool symState::symbolModified() const { return symbol && symbol->isModified(); }

bool symState::libraryDirty() const {
    return (library && library->state == libState::changed) || (library && library->modified) ||
           (packages && (packages->state == libState::changed || packages->modified));
}

std::string symState::libraryPath() const {
    if (!library || library->getPath().fullPath().empty())
        return {};
    return library->getPath().nativePath().string();
}

void symState::remember() {
    ++changes;
    if (symbol)
        history.remember(*symbol);
}

bool symState::undo() {
    if (!symbol)
        return false;
    ++changes;
    selection.clear();
    lastGraphic = nullptr;
    lastPin = nullptr;
    if (!history.undo(*symbol))
        return false;
    symbol->markModified();
    return true;
}

bool symState::redo() {
    if (!symbol)
        return false;
    ++changes;
    selection.clear();
    lastGraphic = nullptr;
    lastPin = nullptr;
    if (!history.redo(*symbol))
        return false;
    symbol->markModified();
    return true;
}

} // namespace capture
