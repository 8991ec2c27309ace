/*
 * Keeps undo and redo as two stacks of whole symbol copies. The caller calls remember before each
 * edit; undo and redo then store the present state on the opposite stack and write the newest copy
 * back into the same symbol object.
 */
#include "capture/part_editor/sym_undo.h"

#include "capture/index_entry.h"
#include "capture/symdef.h"

namespace capture {

namespace {

// The copy keeps the names of the symbol's entry too (the Definition dialog edits them).
std::unique_ptr<symdef> copyOf(const symdef& symbol) {
    auto copy = std::make_unique<symdef>("");
    if (symbol.entry()) {
        copy->entry()->forceName(symbol.entry()->name());
        copy->entry()->setAliases(symbol.entry()->aliases(), nullptr);
    }
    copy->assignFrom(symbol, symbol.library());
    return copy;
}

// assignFrom appends the pins to those the symbol has: they go first.
void restore(symdef& symbol, const symdef& copy) {
    if (!copy.isDerived() && symbol.isDerived())
        symbol.dropBase(true);
    symbol.clearPins();
    symbol.assignFrom(copy, symbol.library());
    if (symbol.entry() && copy.entry()) {
        symbol.entry()->forceName(copy.entry()->name());
        symbol.entry()->setAliases(copy.entry()->aliases(), nullptr);
    }
}

} // namespace

symUndo::symUndo() = default;
symUndo::~symUndo() = default;

void symUndo::remember(const symdef& symbol) {
    undo_.push_back(copyOf(symbol));
    // Only the oldest copy goes. Undo and redo merely move steps between the stacks, so they need
    // no such trim.
    if (undo_.size() > depth)
        undo_.erase(undo_.begin());
    redo_.clear();
}

// Drops the newest step without restoring it; redo steps cleared by remember do not come back.
void symUndo::forgetLast() {
    if (!undo_.empty())
        undo_.pop_back();
}

bool symUndo::undo(symdef& symbol) {
    if (undo_.empty())
        return false;
    // The present state is saved before restore overwrites it, or redo would have nothing to
    // return to.
    redo_.push_back(copyOf(symbol));
    restore(symbol, *undo_.back());
    undo_.pop_back();
    return true;
}

bool symUndo::redo(symdef& symbol) {
    if (redo_.empty())
        return false;
    undo_.push_back(copyOf(symbol));
    restore(symbol, *redo_.back());
    redo_.pop_back();
    return true;
}

void symUndo::clear() {
    undo_.clear();
    redo_.clear();
}

} // namespace capture
