#include "capture/part_editor/sym_undo.h"

#include "capture/symdef.h"

namespace capture {

namespace {

std::unique_ptr<symdef> copyOf(const symdef& symbol) {
    auto copy = std::make_unique<symdef>("");
    copy->assignFrom(symbol, symbol.library());
    return copy;
}

// assignFrom appends the pins to those the symbol has: they go first.
void restore(symdef& symbol, const symdef& copy) {
    symbol.clearPins();
    symbol.assignFrom(copy, symbol.library());
}

} // namespace

symUndo::symUndo() = default;
symUndo::~symUndo() = default;

void symUndo::remember(const symdef& symbol) {
    undo_.push_back(copyOf(symbol));
    if (undo_.size() > depth)
        undo_.erase(undo_.begin());
    redo_.clear();
}

bool symUndo::undo(symdef& symbol) {
    if (undo_.empty())
        return false;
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
