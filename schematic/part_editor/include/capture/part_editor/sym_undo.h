#pragma once
// The part editor's undo history: whole copies of the edited symbol taken before each edit.
// A symbol is small (tens of items), so copies cost little and cannot miss a field an edit
// touched. Undo puts the copy back and keeps the current symbol for redo; a new edit clears
// what redo held. The history belongs to one symbol and is dropped when another is loaded.

#include <cstddef>
#include <memory>
#include <vector>

namespace capture {

class symdef;

class symUndo {
public:
    symUndo();
    ~symUndo();
    // A copy of the symbol before an edit; clears the redo side.
    void remember(const symdef& symbol);
    // The symbol takes the last remembered copy's content; its current content goes to redo.
    bool undo(symdef& symbol);
    bool redo(symdef& symbol);
    void clear();
    // Drops the last copy remembered (an edit that was cancelled after all).
    void forgetLast();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The oldest copies go once the history holds this many.
    static constexpr size_t depth = 100;

private:
    std::vector<std::unique_ptr<symdef>> undo_;
    std::vector<std::unique_ptr<symdef>> redo_;
};

} // namespace capture
